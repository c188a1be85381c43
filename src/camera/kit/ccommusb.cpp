/*
 * Drives a USB camera through the bridge socket described in cameradriverlink.h. open connects,
 * then checks the greeting and the driver version. Every request goes through transact, which
 * writes one tagged message and reads replies until the one with its tag arrives. read, write and
 * ioControl build on transact, and after a failed transfer the next one first drains the camera's
 * output and resets both bulk pipes.
 */
#include "camera/kit/ccommusb.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "camera/kit/cameradriverlink.h"
#include "camera/kit/cameranodes.h"
#include "camera/kit/kesabuffer.h"

using namespace cameradriverlink;
using kesawire::get32;
using kesawire::put32;

namespace {

constexpr uint32_t kDrainReadSize = 1024;
// A camera that keeps sending is not drained for ever.
constexpr int kMostDrainReads = 4096;

bool failedTransfer(int result)
{
    return result == KESA_DEVICE_IO_FAILED || result == KESA_DEVICE_IO_TIMEOUT
        || result == KESA_DEVICE_IO_DATA_INVALID;
}

} // namespace

CCommUSB::~CCommUSB()
{
    deinit();
}

void CCommUSB::deinit()
{
    if (isOpen())
        close();
    closeWakePipe();
}

int CCommUSB::open(const char *path, const uint32_t *)
{
    if (isOpen())
        close();
    sockaddr_un address;
    int folderFd = -1;
    if (!path || !nodeSocketAddress(path, &address, &folderFd))
        return KESA_DEVICE_OPEN_FAILED;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool connected = fd >= 0
        && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // errno is saved before close() can change it.
    const int error = errno;
    if (folderFd >= 0)
        ::close(folderFd);
    if (!connected) {
        if (fd >= 0)
            ::close(fd);
        return error == EACCES || error == EPERM ? KESA_DEVICE_ACCESS_DENIED : KESA_DEVICE_OPEN_FAILED;
    }
    adoptHandle(fd, path, true);
    // Until setTimeout succeeds, reply waits assume the bridge's default time-out.
    m_driverTimeoutMs = 0;
    // A failure on an earlier connection must not set off a pipe reset on this one.
    setLastTransferResult(KESA_OK);
    int result = readGreeting();
    if (result == KESA_OK) {
        // Driver version 0x30000 itself is refused; 0x30001 is the lowest accepted.
        uint8_t in[4] = {};
        uint8_t out[4];
        if (!ioControl(kDriverVersion, in, sizeof in, out, sizeof out))
            result = KESA_DEVICE_IO_FAILED;
        else if (get32(out) <= kMinimumDriverVersion)
            result = KESA_VERSION_INCOMPATIBLE;
    }
    if (result != KESA_OK)
        close();
    return result;
}

// The bridge says at once whether the camera is ours.
int CCommUSB::readGreeting()
{
    uint8_t raw[kHeaderSize];
    // kReplyGraceMs (2000 ms) is both the idle limit and the base deadline for the greeting.
    if (readStream(raw, kHeaderSize, kReplyGraceMs) != KESA_OK)
        return KESA_DEVICE_OPEN_FAILED;
    const Header greeting = getHeader(raw);
    if (greeting.code != kGreeting || greeting.length != 0)
        return KESA_DEVICE_OPEN_FAILED;
    if (greeting.result == EBUSY || greeting.result == EACCES)
        return KESA_DEVICE_ACCESS_DENIED;
    return greeting.result == 0 ? KESA_OK : KESA_DEVICE_OPEN_FAILED;
}

uint32_t CCommUSB::replyWaitMs() const
{
    // For example 3000 + 2000 = 5000 ms with the default, or 2001 ms while draining with a 1-ms
    // time-out.
    return (m_driverTimeoutMs == 0 ? kDefaultTimeoutMs : m_driverTimeoutMs) + kReplyGraceMs;
}

int CCommUSB::transact(uint32_t code, const void *in, uint32_t inLength, void *out, uint32_t outCapacity,
                       Reply *reply)
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    // Tags keep counting across requests and opens, so a reply to an abandoned request never
    // matches a later one.
    const uint32_t tag = m_nextTag++;
    uint8_t raw[kHeaderSize];
    putHeader(raw, {code, tag, 0, inLength});
    int result = writeStream(raw, kHeaderSize, replyWaitMs());
    if (result == KESA_OK && inLength > 0)
        result = writeStream(in, inLength, replyWaitMs());
    if (result != KESA_OK)
        return result == KESA_DEVICE_IO_TIMEOUT ? result : KESA_DEVICE_IO_FAILED;
    for (;;) {
        result = readStream(raw, kHeaderSize, replyWaitMs());
        if (result != KESA_OK)
            return result == KESA_DEVICE_IO_TIMEOUT ? result : KESA_DEVICE_IO_FAILED;
        const Header header = getHeader(raw);
        const bool awaited = header.code == code && header.tag == tag;
        // The reply body is read straight into out, so it must not exceed outCapacity.
        if (awaited && header.length <= outCapacity) {
            if (header.length > 0 && readStream(out, header.length, kReplyGraceMs) != KESA_OK)
                return KESA_DEVICE_IO_FAILED;
            reply->result = header.result;
            reply->length = header.length;
            return KESA_OK;
        }
        // A late reply, or one with more than was asked for: skip its bytes.
        uint8_t scratch[4096];
        for (uint32_t left = header.length; left > 0;) {
            const uint32_t part = left < sizeof scratch ? left : sizeof scratch;
            if (readStream(scratch, part, kReplyGraceMs) != KESA_OK)
                return KESA_DEVICE_IO_FAILED;
            left -= part;
        }
        // The awaited reply was too long for out: its bytes are skipped so the next header is read
        // from the right place, but the request fails.
        if (awaited)
            return KESA_DEVICE_IO_FAILED;
    }
}

bool CCommUSB::ioControl(uint32_t code, const void *in, uint32_t inLength, void *out, uint32_t outLength)
{
    Reply reply;
    // True only when the exchange worked, the bridge reported no error and the output has exactly
    // the expected size.
    return transact(code, in, inLength, out, outLength, &reply) == KESA_OK && reply.result == 0
        && reply.length == outLength;
}

int CCommUSB::write(const void *data, uint32_t length)
{
    return transfer(false, const_cast<void *>(data), length);
}

int CCommUSB::read(void *data, uint32_t length)
{
    return transfer(true, data, length);
}

int CCommUSB::transfer(bool reading, void *data, uint32_t length)
{
    // The previous transfer's failure is handled here, before this one's request goes out.
    if (failedTransfer(lastTransferResult()))
        resetPipesAfterFailure();
    Reply reply;
    int result;
    if (reading) {
        uint8_t wanted[4];
        put32(wanted, length);
        // The read reply's bytes land in data directly; a reply longer than length is skipped and
        // fails.
        result = transact(kRead, wanted, sizeof wanted, data, length, &reply);
    } else {
        uint8_t count[4] = {};
        result = transact(kWrite, data, length, count, sizeof count, &reply);
        // The count of bytes sent replaces the reply length, so the checks below treat reads and
        // writes alike.
        if (result == KESA_OK && reply.result == 0)
            reply.length = reply.length == sizeof count ? get32(count) : 0;
    }
    // Example: a read of 512 bytes answered with 300 gives KESA_DEVICE_IO_DATA_INVALID; answered
    // with none, it gives KESA_DEVICE_IO_TIMEOUT.
    if (result == KESA_OK) {
        if (reply.result == ETIMEDOUT)
            result = KESA_DEVICE_IO_TIMEOUT;
        else if (reply.result != 0)
            result = KESA_DEVICE_IO_FAILED;
        else if (reply.length == 0 && length > 0)
            result = reading ? KESA_DEVICE_IO_TIMEOUT : KESA_DEVICE_IO_DATA_INVALID;
        else if (reply.length < length)
            result = KESA_DEVICE_IO_DATA_INVALID;
    }
    setLastTransferResult(result);
    return result;
}

// What is left of a failed exchange would otherwise be read as the next
// answer: take it with 1-ms reads, then reset both bulk pipes.
void CCommUSB::resetPipesAfterFailure()
{
    // With a 1-ms time-out, each drain read ends almost at once when the camera has nothing left.
    setTimeout(1);
    uint8_t scratch[kDrainReadSize];
    uint8_t wanted[4];
    put32(wanted, kDrainReadSize);
    // Stops at an empty reply, at an error, or after kMostDrainReads rounds.
    for (int round = 0; round < kMostDrainReads; ++round) {
        Reply reply;
        if (transact(kRead, wanted, sizeof wanted, scratch, sizeof scratch, &reply) != KESA_OK
            || reply.result != 0 || reply.length == 0)
            break;
    }
    setTimeout(timeoutMs());
    // 3 is abort plus clear halt, sent to bulk in and then bulk out.
    control(0, 3, nullptr);
    control(1, 3, nullptr);
}

int CCommUSB::queryState()
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    uint8_t in[4] = {};
    uint8_t out[4];
    return ioControl(kQueryState, in, sizeof in, out, sizeof out) ? KESA_OK : KESA_DEVICE_IO_FAILED;
}

bool CCommUSB::setTimeout(uint32_t ms)
{
    uint8_t in[4];
    uint8_t out[4];
    put32(in, ms);
    if (!ioControl(kSetTimeout, in, sizeof in, out, sizeof out))
        return false;
    m_driverTimeoutMs = ms;
    return true;
}

int CCommUSB::control(int kind, int value, KesaBuffer *drain)
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    if (kind == 4) {
        // The reset's own outcome is not reported; kind 4 always answers KESA_OK.
        ioControl(kPortReset, nullptr, 0, nullptr, 0);
        return KESA_OK;
    }
    if (kind < 0 || kind > 3)
        return KESA_INVALID_PARAMETER;
    // Before the pipe is changed, what the camera has sent is read into drain with a 1-ms
    // time-out; that read's result is not checked.
    if (drain && drain->data && setTimeout(1)) {
        drain->used = drain->capacity;
        uint8_t wanted[4];
        put32(wanted, drain->used);
        Reply reply;
        transact(kRead, wanted, sizeof wanted, drain->data, drain->used, &reply);
        setTimeout(timeoutMs());
    }
    uint8_t in[4];
    put32(in, static_cast<uint32_t>(value));
    // The kind selects the pipe's code: kind 1 gives 0x5500A024.
    return ioControl(kPipeControl + 4 * static_cast<uint32_t>(kind), in, sizeof in, nullptr, 0)
        ? KESA_OK
        : KESA_DEVICE_IO_FAILED;
}

int CCommUSB::vendorRequest(int direction, uint8_t request, int *value)
{
    if (!value)
        return KESA_INVALID_PARAMETER;
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    // The remaining bytes stay 0; direction 0 sends 2 (read), and any other value sends 1 (write).
    uint8_t in[kVendorRequestInSize] = {2, static_cast<uint8_t>(direction == 0 ? 2 : 1), request};
    uint8_t out[kVendorRequestOutSize];
    if (!ioControl(kVendorRequest, in, sizeof in, out, sizeof out))
        return KESA_DEVICE_IO_FAILED;
    *value = static_cast<int>(get32(out));
    return KESA_OK;
}

int CCommUSB::firmwareVersion(uint32_t *version)
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    uint8_t in[4] = {};
    uint8_t out[4];
    // *version is left untouched when the control fails.
    if (!ioControl(kFirmwareVersion, in, sizeof in, out, sizeof out))
        return KESA_DEVICE_IO_FAILED;
    *version = get32(out);
    return KESA_OK;
}
