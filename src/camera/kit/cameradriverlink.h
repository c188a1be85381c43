#pragma once

#include <cstdint>

#include "camera/kit/kesawire.h"

// The driver's side of a USB camera on Linux: what the kit's USB transport
// (CCommUSB) expects of whatever drives the camera.
//
// The camera's own driver does not exist on Linux. In its place a small
// user-space bridge claims the camera's USB interface (through usbfs, e.g.
// with libusb) and serves it as a Unix stream socket in the camera folder.
// A socket rather than ioctl on a character device: a bridge needs no kernel
// module and no rights beyond the camera's USB node (one udev rule); the
// simulator serves the very same socket unprivileged, so tests run the whole
// path; and one ordered stream carries blocks and I/O controls alike, so a
// control can never overtake a block. A kernel driver could be put behind
// the same socket by a few lines of forwarding.
//
// Finding a camera: every entry of the camera folder whose name carries
// "vid_" and "pid_" with the camera maker's IDs (cameranodes.h). The folder
// takes the place of the driver's device-interface class.
//
// Opening: connect() to the entry. The bridge's first message is the greeting
// (code 0). Result 0: the camera belongs to this connection until it closes.
// A new holder starts as after a port reset, with both pipes empty and the
// default time-out: what the camera sent for a connection that ended
// mid-exchange (a killed program) is dropped, or the new holder would take it
// for the answer to its own first command and stay one answer behind.
// EBUSY (another connection holds it) or EACCES: KESA_DEVICE_ACCESS_DENIED.
// A connect that fails, or any other greeting: KESA_DEVICE_OPEN_FAILED. Then
// the kit asks for the driver version and refuses 0x30000 and below.
//
// Messages, both ways: a 16-byte header of little-endian uint32 words
// {code, tag, result, length}, then `length` bytes. The kit sends one request
// at a time; the bridge answers each with one reply of the same code and tag.
// A request's result is 0; a reply's result is 0 or a Linux errno value.
// A reply whose tag is not the awaited one (one the kit gave up on) is
// skipped.
//
//   code         request bytes              reply bytes
//   1 write      the bytes for the camera   4: how many were sent
//   2 read       4: most bytes wanted       what came, at most that many
//   I/O control  its input bytes            its output bytes
//
// A write moves a block or data block down the bulk-out pipe; a read brings
// what the camera sends up the bulk-in pipe. The bridge ends a read once it
// has every byte wanted, or when the camera has ended its transfer early
// (fewer bytes), or when the time-out passes (ETIMEDOUT and no bytes, or the
// bytes so far). The kit reads ETIMEDOUT as KESA_DEVICE_IO_TIMEOUT, any other
// error as KESA_DEVICE_IO_FAILED; it waits for a reply at most the time-out
// plus kReplyGraceMs and then answers KESA_DEVICE_IO_TIMEOUT itself.
//
// The I/O controls keep the codes and byte counts of the camera's driver:
//
//   code        in                      out                     what
//   0x5500A004  4: 0                    4: state, 0 ready       queryState
//   0x5500A00C  4: 0                    4: firmware version     read when the device opens
//   0x5500A010  none                    none                    port reset: drops what either
//                                                               pipe holds and clears halts
//   0x5500A018  4: 0                    4: driver version       must be above 0x30000
//   0x5500A01C  4: time-out in ms       4: the time-out now     reads and writes end after it;
//                (0: kDefaultTimeoutMs)     in force            honoured by the bridge
//   0x5500A020  4: value                none                    pipe 0 (bulk in, answers)
//   0x5500A024  4: value                none                    pipe 1 (bulk out, requests)
//   0x5500A028  4: value                none                    pipe 2 (accepted, no effect)
//   0x5500A02C  4: value                none                    pipe 3 (accepted, no effect)
//   0x5500A400  7: 2; 2 to read, 1 to   5: the value in the     vendor request; 0xE0 reads
//               write; request; 4: 0    first 4                 the busy word: 0 ready, 1 busy
//
// Pipe values: bit 0 aborts the pipe's transfers and drops what it holds,
// bit 1 clears a halt. The kit resets pipes 0 and 1 with 3 after a transfer
// failed, so what is left of a broken answer is never read as the next one.
// An unknown code is answered ENOTTY.
namespace cameradriverlink {

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kGreeting = 0;
constexpr uint32_t kWrite = 1;
constexpr uint32_t kRead = 2;

constexpr uint32_t kQueryState = 0x5500A004;
constexpr uint32_t kFirmwareVersion = 0x5500A00C;
constexpr uint32_t kPortReset = 0x5500A010;
constexpr uint32_t kDriverVersion = 0x5500A018;
constexpr uint32_t kSetTimeout = 0x5500A01C;
constexpr uint32_t kPipeControl = 0x5500A020; // + 4 × pipe, pipes 0 to 3
constexpr uint32_t kVendorRequest = 0x5500A400;

constexpr uint32_t kPipeAbort = 1;
constexpr uint32_t kPipeClearHalt = 2;
constexpr uint8_t kBusyRequest = 0xE0;
constexpr uint32_t kVendorRequestInSize = 7;
constexpr uint32_t kVendorRequestOutSize = 5;

constexpr uint32_t kDefaultTimeoutMs = 3000;
constexpr uint32_t kReplyGraceMs = 2000;
// A driver must report more than this.
constexpr uint32_t kMinimumDriverVersion = 0x30000;

struct Header
{
    uint32_t code = 0;
    uint32_t tag = 0;
    uint32_t result = 0;
    uint32_t length = 0;
};

inline void putHeader(uint8_t *at, const Header &header)
{
    kesawire::put32(at, header.code);
    kesawire::put32(at + 4, header.tag);
    kesawire::put32(at + 8, header.result);
    kesawire::put32(at + 12, header.length);
}

inline Header getHeader(const uint8_t *at)
{
    return {kesawire::get32(at), kesawire::get32(at + 4), kesawire::get32(at + 8), kesawire::get32(at + 12)};
}

} // namespace cameradriverlink
