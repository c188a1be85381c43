/*
 * Drives one camera over a serial or USB transport with a fixed-size block protocol. Each request
 * is a header followed by zero-filled parameters; the header holds the magic, the total length,
 * the command and a zero word. Each answer echoes the command and carries a status. The exchange
 * helpers build on send and receive: they can write a data block after the first answer, or read
 * an announced data block into a caller's buffer. Every step takes the re-entrant lock, so nested
 * helpers keep it for the whole exchange. prepare must run before open, and destroy undoes both.
 */
#include "camera/kit/kesadevice.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "camera/kit/ccommuart.h"
#include "camera/kit/ccommusb.h"
#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

constexpr uint32_t kMagic = 0xADDE3201;
constexpr uint32_t kHeaderSize = 12;
constexpr uint16_t kCmdFirmware = 0x10A1;
constexpr uint16_t kCmdStopCapture = 0x200A;
constexpr uint16_t kCmdCaptureOption = 0x200B;
constexpr uint16_t kCmdDeinitCamera = 0x2007;
constexpr uint16_t kCmdReset = 0x9005;
// Each reset step gets 2 s to answer, and afterwards commands wait up to 10 s.
constexpr uint32_t kResetStepTimeoutMs = 2000;
constexpr uint32_t kAfterResetTimeoutMs = 10000;
// What is left of a refused data block is dropped until the line stays quiet.
constexpr int kDrainQuietMs = 50;
constexpr int kDrainLimitMs = 5000;


// Two bytes per pixel plus 2048 spare, so 640 by 480 gives 614400 + 2048 = 616448 bytes.
uint32_t imageBufferSize(int width, int height)
{
    return static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 2 + 2048;
}

} // namespace

KesaDevice::KesaDevice() = default;

KesaDevice::~KesaDevice()
{
    destroy();
}

bool KesaDevice::prepare(const KesaSdkConfig &config)
{
    m_config = config;
    // An existing transport is kept and only closed, so the transport kind comes from the
    // configuration of the first prepare.
    if (m_transport) {
        if (m_transport->isOpen())
            m_transport->close();
    } else if (config.commStandard == KESA_COMM_SERIAL) {
        m_transport = std::make_unique<CCommUART>(config.flowControl == 1);
    } else {
        m_transport = std::make_unique<CCommUSB>();
    }
    if (!m_transport->init())
        return false;
    // The device counts as prepared only if every buffer is obtained; the chain stops at the first
    // failure and leaves the later buffers empty.
    m_prepared = m_listBuffer.reserve(kListBufferSize) && m_templateBuffer.reserve(0x7E00)
        && m_templateBuffer.reserve(kTemplateBufferSize)
        && m_frameBuffer.reserve(640 * 480 * 2 + 10) && reserveImageBuffers(640, 480)
        && m_bulkBuffer.reserve(kBulkBufferSize);
    return m_prepared;
}

bool KesaDevice::reserveImageBuffers(int width, int height)
{
    return m_imageBuffers[0].reserve(imageBufferSize(width, height))
        && m_imageBuffers[1].reserve(imageBufferSize(width, height));
}

void KesaDevice::setSlot(int slot, uint16_t productId)
{
    m_slot = slot;
    m_productId = productId;
}

int KesaDevice::open(const char *path)
{
    if (!m_transport || !path)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    int result;
    // Exceptions from the transport become KESA_UNEXPECTED_ERROR, and any failure closes a
    // transport left open so that the next open starts fresh.
    try {
        result = openLocked(path);
    } catch (const std::exception &) {
        result = KESA_UNEXPECTED_ERROR;
    }
    if (result != KESA_OK && m_transport->isOpen())
        m_transport->close();
    return result;
}

int KesaDevice::openLocked(const char *path)
{
    const uint32_t speed = static_cast<uint32_t>(m_config.baudRate);
    // Only a serial line is given the configured baud rate; USB passes null.
    int result = m_transport->open(path, isSerial() ? &speed : nullptr);
    if (result != KESA_OK)
        return result;
    // Zero keeps the transport's default time-out while the firmware version is read.
    m_commandTimeoutMs = 0;
    result = readFirmwareVersion();
    if (result != KESA_OK)
        return result;
    // From 0x10000 up the major number is the upper 16 bits, so 0x30005 gives 3 and is accepted; a
    // smaller value is taken whole, so 5 is refused.
    const uint32_t major = m_firmwareVersion >= 0x10000 ? m_firmwareVersion >> 16 : m_firmwareVersion;
    if (major < 2 || major > 4)
        return KESA_VERSION_INCOMPATIBLE;
    if (m_config.resetOnOpen) {
        // Bring a camera left mid-capture by another program to a known state;
        // whether it answers each step does not matter.
        m_commandTimeoutMs = kResetStepTimeoutMs;
        exchange(kCmdStopCapture, 0, 0);
        // The capture option command carries one parameter byte, here 0.
        parameters()[0] = 0;
        exchange(kCmdCaptureOption, 1, 0);
        exchange(kCmdReset, 0, 0);
        m_commandTimeoutMs = kAfterResetTimeoutMs;
    }
    return KESA_OK;
}

// On USB the camera's driver reports the firmware; a serial camera is asked.
int KesaDevice::readFirmwareVersion()
{
    m_firmwareVersion = 0;
    if (!isSerial())
        return static_cast<CCommUSB *>(m_transport.get())->firmwareVersion(&m_firmwareVersion);
    int result = exchange(kCmdFirmware, 0, 4);
    if (result != KESA_OK)
        return result;
    // receive has already checked that a successful answer carries at least the 4 payload bytes
    // read here.
    m_firmwareVersion = get32(payload());
    return KESA_OK;
}

int KesaDevice::close()
{
    // A running capture ends first, its thread waited for outside the lock.
    if (m_capturing.load() && isOpen())
        stopCapture();
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    if (m_cameraInitialised) {
        m_cameraInitialised = false;
        // The flag is cleared before the command, so a failed deinitialisation is not attempted
        // again.
        exchange(kCmdDeinitCamera, 0, 0);
    }
    // Output channel 4 is set to state 0 with duration 1000 before the transport closes; its
    // result is ignored.
    outputChannel(4, 0, 1000);
    return m_transport->close();
}

void KesaDevice::destroy()
{
    if (isOpen())
        close();
    // The thread ends by itself once the transport is closed: its I/O wakes.
    m_captureThread.close();
    m_frameBuffer.release();
    m_imageBuffers[0].release();
    m_imageBuffers[1].release();
    m_templateBuffer.release();
    m_listBuffer.release();
    m_bulkBuffer.release();
    if (m_transport) {
        m_transport->deinit();
        m_transport.reset();
    }
    // A slot of -1 marks the device as holding no open-device slot.
    m_slot = -1;
    m_prepared = false;
}

int KesaDevice::reset(int kind)
{
    std::lock_guard lock(m_lock);
    if (!m_transport)
        return KESA_DEVICE_NOT_OPEN;
    // Only a kind-0 reset hands the transport the bulk buffer.
    return m_transport->control(kind, 3, kind == 0 ? &m_bulkBuffer : nullptr);
}

// Firmware from 0x40000 on may still be busy with the previous command.
void KesaDevice::busyCheck()
{
    if (isSerial() || m_firmwareVersion < kBusyCheckFirmware)
        return;
    // Polls the busy word at most five times, 5 ms apart. An OK answer of 0 proceeds at once, and
    // a word of 1 polls again. Any other word gives up after the pause, so a camera busy
    // throughout delays the command by about 25 ms.
    for (int round = 0; round < 5; ++round) {
        int word = -1;
        int result = m_transport->vendorRequest(0, 0xE0, &word);
        if (result == KESA_OK && word == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (word != 1)
            return;
    }
}

int KesaDevice::send(uint16_t command, uint32_t parameterLength)
{
    std::lock_guard lock(m_lock);
    if (!m_transport)
        return KESA_DEVICE_NOT_OPEN;
    // Parameters must fit in the block after the 12-byte header.
    if (parameterLength > KESA_BLOCK_SIZE - kHeaderSize)
        return KESA_INVALID_PARAMETER;
    busyCheck();
    // Leftover input is purged so that the next answer read belongs to this request.
    m_transport->purgeInput(0, 0);
    m_transport->setCommandTimeout(m_commandTimeoutMs);
    put32(m_request, kMagic);
    // The length counts the header and the parameters, so 4 parameter bytes give 16, yet the whole
    // KESA_BLOCK_SIZE block is always written.
    put32(m_request + 4, kHeaderSize + parameterLength);
    put16(m_request + 8, command);
    put16(m_request + 10, 0);
    std::memset(parameters() + parameterLength, 0, KESA_BLOCK_SIZE - kHeaderSize - parameterLength);
    return m_transport->write(m_request, KESA_BLOCK_SIZE);
}

int KesaDevice::receive(uint16_t command, uint32_t minPayload)
{
    std::lock_guard lock(m_lock);
    if (!m_transport)
        return KESA_DEVICE_NOT_OPEN;
    int result = m_transport->read(m_response, KESA_BLOCK_SIZE);
    if (result == KESA_OK) {
        const uint32_t total = get32(m_response + 4);
        // The answer must echo the command and announce at least the header. Data-bearing statuses
        // must also carry minPayload payload bytes. Otherwise the camera's status word itself is
        // returned, error or not.
        if (get16(m_response + 8) != command || total < kHeaderSize)
            result = KESA_DEVICE_IO_DATA_INVALID;
        else if (deliversData(responseStatus()) && payloadLength() < minPayload)
            result = KESA_DEVICE_IO_DATA_INVALID;
        else
            result = responseStatus();
    }
    // Every outcome, including protocol errors found here, is recorded on the transport.
    m_transport->setLastTransferResult(result);
    return result;
}

uint32_t KesaDevice::payloadLength() const
{
    const uint32_t total = get32(m_response + 4);
    // A total below the header counts as no payload, and a total of 16 gives 4.
    return total < kHeaderSize ? 0 : total - kHeaderSize;
}

uint16_t KesaDevice::responseStatus() const
{
    return get16(m_response + 10);
}

int KesaDevice::exchange(uint16_t command, uint32_t parameterLength, uint32_t minPayload)
{
    std::lock_guard lock(m_lock);
    int result = send(command, parameterLength);
    return result != KESA_OK ? result : receive(command, minPayload);
}

int KesaDevice::exchangeWithData(uint16_t command, uint32_t parameterLength, uint32_t minPayload,
                                 const void *data, uint32_t length)
{
    std::lock_guard lock(m_lock);
    // The first answer is read with no payload minimum before the data block goes out. The second
    // answer, checked against minPayload, is the result.
    int result = send(command, parameterLength);
    if (result == KESA_OK)
        result = receive(command, 0);
    if (result == KESA_OK && length > 0)
        result = m_transport->write(data, length);
    return result != KESA_OK ? result : receive(command, minPayload);
}

int KesaDevice::exchangeRead(uint16_t command, uint32_t parameterLength, uint32_t minPayload,
                             KesaBuffer &buffer, uint32_t *length)
{
    return exchangeWriteRead(command, parameterLength, minPayload, nullptr, 0, buffer, length);
}

int KesaDevice::exchangeWriteRead(uint16_t command, uint32_t parameterLength, uint32_t minPayload,
                                  const void *data, uint32_t dataLength, KesaBuffer &buffer,
                                  uint32_t *length)
{
    std::lock_guard lock(m_lock);
    *length = 0;
    int result = dataLength > 0 ? exchangeWithData(command, parameterLength, minPayload, data, dataLength)
                                : exchange(command, parameterLength, minPayload);
    // Errors and statuses without data return before any block is read.
    if (!deliversData(result))
        return result;
    // Payload word 0 announces the block size. Zero skips the read and still reports the status
    // with length 0.
    const uint32_t announced = get32(payload());
    if (announced > 0) {
        int readResult = readDataBlock(buffer, announced);
        if (readResult != KESA_OK)
            return readResult;
    }
    *length = announced;
    // The status is returned as it came, so an answer with one eye unqualified returns that code
    // with its data read.
    return result;
}

int KesaDevice::readDataBlock(KesaBuffer &buffer, uint32_t length)
{
    std::lock_guard lock(m_lock);
    // used is reset first, so a failed or refused read leaves the buffer reporting no data.
    buffer.used = 0;
    // A size above the reserved capacity is refused rather than read, keeping writes inside the
    // block.
    if (length > buffer.capacity)
        return rejectOversized();
    int result = m_transport->read(buffer.data, length);
    if (result == KESA_OK)
        buffer.used = length;
    return result;
}

// A length that does not fit would overwrite memory: refuse it, and drop
// whatever of the block arrives so that the next command starts in step.
int KesaDevice::rejectOversized()
{
    m_transport->drainInput(kDrainQuietMs, kDrainLimitMs);
    // The refusal is recorded on the transport, in the same way receive records its results.
    m_transport->setLastTransferResult(KESA_DEVICE_IO_DATA_INVALID);
    return KESA_DEVICE_IO_DATA_INVALID;
}
