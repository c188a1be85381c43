// The device's operations outside capture and identification.
#include "camera/kit/kesadevice.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "camera/kit/kesaidentifier.h"
#include "camera/kit/kesamodels.h"
#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

// Size limits for template data. kMaxTemplateSize caps templates and kMaxExtraSize caps optional
// extra blocks.
constexpr uint32_t kMaxTemplateSize = 0xAB000;
constexpr uint32_t kMaxExtraSize = 64;
// Time-outs in milliseconds set for single slow commands through ScopedCommandTimeout.
constexpr uint32_t kGalleryTimeoutMs = 300000;
constexpr uint32_t kLongDataTimeoutMs = 10000;
constexpr uint32_t kCmd1010TimeoutMs = 200000;

// The valid output channels; each is sent as its number minus 2, so channel 10 goes out as 8.
bool isChannel(int channel)
{
    return channel == 3 || channel == 4 || channel == 6 || channel == 10;
}

// Rejects a null record, a null data pointer and a negative size before the size is read as
// unsigned.
bool hasBytes(const KesaData *data, uint32_t minSize, uint32_t maxSize)
{
    return data && data->data && data->size >= 0 && static_cast<uint32_t>(data->size) >= minSize
        && static_cast<uint32_t>(data->size) <= maxSize;
}

// An optional extra block: absent, or 1 to 64 bytes.
bool isOptionalExtra(const KesaData *data)
{
    // A zero size counts as absent even when a data pointer is set.
    return !data || data->size == 0 || hasBytes(data, 1, kMaxExtraSize);
}

// Gives 0 for a missing record or data pointer, so the size announced to the camera matches what
// is sent.
uint32_t sizeOf(const KesaData *data)
{
    return data && data->data ? static_cast<uint32_t>(data->size) : 0;
}

// Sets the command time-out for one operation and back to the default after it.
class ScopedCommandTimeout
{
public:
    ScopedCommandTimeout(KesaDevice &device, uint32_t ms)
        : m_device(device)
    {
        m_device.setCommandTimeout(ms);
    }
    ~ScopedCommandTimeout() { m_device.setCommandTimeout(0); }

private:
    KesaDevice &m_device;
};

} // namespace

// Non-serial devices answer from m_productId without any exchange. On serial devices, a failed
// exchange gives 0, and the code is read from bytes 2 and 3 of the 4-byte answer.
uint16_t KesaDevice::modelCode()
{
    if (!isSerial())
        return m_productId;
    std::lock_guard lock(m_lock);
    if (exchange(0x10A0, 0, 4) != KESA_OK)
        return 0;
    return get16(payload() + 2);
}

// Returns the end offset, which callers use as the parameter length, or 0 for an invalid
// identifier. For example, offset 4 and "ab12" copy 5 bytes, NUL included, and give 9.
uint32_t KesaDevice::writeIdentifier(uint32_t offset, const char *enrolleeId)
{
    if (!isValidEnrolleeId(enrolleeId))
        return 0;
    const std::size_t length = std::strlen(enrolleeId) + 1;
    std::memcpy(parameters() + offset, enrolleeId, length);
    return offset + static_cast<uint32_t>(length);
}

// Data is handed out only on KESA_OK, so other codes always leave out empty.
void KesaDevice::deliver(int result, const KesaBuffer &buffer, uint32_t length, KesaData *out)
{
    out->size = result == KESA_OK ? static_cast<int32_t>(length) : 0;
    out->data = result == KESA_OK ? buffer.data : nullptr;
}

int KesaDevice::readDataOut(uint16_t command, uint32_t parameterLength, KesaBuffer &buffer, KesaData *out)
{
    uint32_t length = 0;
    int result = exchangeRead(command, parameterLength, 4, buffer, &length);
    deliver(result, buffer, length, out);
    return result;
}

// Two words and four bytes from the answer's payload.
int KesaDevice::unpackRecord24(int result, KesaRecord24 *out)
{
    if (result != KESA_OK)
        return result;
    std::memset(out, 0, sizeof *out);
    out->word1 = get32(payload());
    out->word2 = get32(payload() + 4);
    std::memcpy(out->bytes, payload() + 8, 4);
    return KESA_OK;
}

// On success the distance is the float in the first four payload bytes.
int KesaDevice::distanceExchange(uint16_t command, uint32_t parameterLength, const void *data,
                                 uint32_t length, float *distance)
{
    int result = exchangeWithData(command, parameterLength, 4, data, length);
    if (result == KESA_OK)
        *distance = getFloat(payload());
    return result;
}

// A nonzero value is accepted only on a dual-eye camera.
int KesaDevice::setCaptureOption(uint8_t value)
{
    if (value != 0 && !m_dualEye)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    parameters()[0] = value;
    return exchange(0x200B, 1, 0);
}

// The size word goes at 0 and the identifier from 4. Unlike enrollTemplateEx, a zero size passes
// here, and the limit is strictly below kMaxTemplateSize.
int KesaDevice::enrollTemplate(const char *enrolleeId, const KesaData *tpl)
{
    if (!tpl || !tpl->data || tpl->size < 0 || static_cast<uint32_t>(tpl->size) >= kMaxTemplateSize)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const uint32_t parameterLength = writeIdentifier(4, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    put32(parameters(), static_cast<uint32_t>(tpl->size));
    return exchangeWithData(0x3018, parameterLength, 4, tpl->data, static_cast<uint32_t>(tpl->size));
}

int KesaDevice::enrollTemplateEx(const char *enrolleeId, const KesaData *tpl)
{
    if (!hasBytes(tpl, 1, kMaxTemplateSize))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const uint32_t parameterLength = writeIdentifier(4, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    put32(parameters(), static_cast<uint32_t>(tpl->size));
    return exchangeWithData(0x301D, parameterLength, 4, tpl->data, static_cast<uint32_t>(tpl->size));
}

// A null identifier sends 0x8015 with no parameters; otherwise 0x8014 is sent with the identifier.
int KesaDevice::removeEnrollee(const char *enrolleeId)
{
    std::lock_guard lock(m_lock);
    if (!enrolleeId)
        return exchange(0x8015, 0, 0);
    const uint32_t parameterLength = writeIdentifier(0, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    return exchange(0x8014, parameterLength, 0);
}

int KesaDevice::verifyEnrollee(const char *enrolleeId, float *distance)
{
    if (!distance)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const uint32_t parameterLength = writeIdentifier(0, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    int result = exchange(0x301A, parameterLength, 4);
    if (result == KESA_OK)
        *distance = getFloat(payload());
    return result;
}

int KesaDevice::compareTemplate(const KesaData *tpl, float *distance, bool extended)
{
    if (!hasBytes(tpl, 1, kMaxTemplateSize) || !distance)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    put32(parameters(), static_cast<uint32_t>(tpl->size));
    return distanceExchange(extended ? 0x301F : 0x301B, 4, tpl->data, static_cast<uint32_t>(tpl->size),
                            distance);
}

// The duration limit applies only when the state is nonzero. Parameters: channel-2, the state byte
// and a 32-bit duration.
int KesaDevice::outputChannel(int channel, int state, uint32_t duration)
{
    if (!isChannel(channel) || (state != 0 && duration > 600000))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    parameters()[0] = static_cast<uint8_t>(channel - 2);
    parameters()[1] = static_cast<uint8_t>(state);
    put32(parameters() + 2, duration);
    return exchange(0x5001, 6, 0);
}

// The period must be 20 to 1000 when the state is nonzero. The state is sent as 0 or 1.
int KesaDevice::outputChannelPeriodic(int channel, int state, uint32_t period, uint32_t duration)
{
    if (!isChannel(channel) || (state != 0 && (period < 20 || period > 1000 || duration > 600000)))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    parameters()[0] = static_cast<uint8_t>(channel - 2);
    parameters()[1] = state != 0 ? 1 : 0;
    put32(parameters() + 2, period);
    put32(parameters() + 6, duration);
    return exchange(0x5002, 10, 0);
}

int KesaDevice::cmd4005(uint8_t a, int b)
{
    std::lock_guard lock(m_lock);
    // Outputs off first; whether the camera takes it does not matter here.
    outputChannel(4, 0, 1000);
    // m_lock is held through the wait below, so no other exchange reaches the camera while it
    // restarts.
    parameters()[0] = a;
    parameters()[1] = static_cast<uint8_t>(b);
    const int result = exchange(0x4005, 2, 0);
    if (result == KESA_OK) // the camera restarts its outputs meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return result;
}

int KesaDevice::cmd1010(int a, int b)
{
    std::lock_guard lock(m_lock);
    ScopedCommandTimeout timeout(*this, kCmd1010TimeoutMs);
    parameters()[0] = static_cast<uint8_t>(a);
    parameters()[1] = static_cast<uint8_t>(b);
    return exchange(0x1010, 2, 0);
}

// Both blocks are joined in m_bulkBuffer and sent as one. For example, sizes 1000 and 500 give a
// total of 1500, with the second block at offset 1000. The total<a check catches a sum that
// wrapped past 32 bits.
int KesaDevice::cmd100C(const KesaData *a, const KesaData *b)
{
    if (!hasBytes(a, 1, kMaxTemplateSize) || !hasBytes(b, 1, 0x7FFFFFFF))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const uint32_t total = static_cast<uint32_t>(a->size) + static_cast<uint32_t>(b->size);
    if (total < static_cast<uint32_t>(a->size) || !m_bulkBuffer.reserve(total))
        return KESA_MEMORY_ALLOCATION_FAILED;
    std::memcpy(m_bulkBuffer.data, a->data, static_cast<uint32_t>(a->size));
    std::memcpy(m_bulkBuffer.data + a->size, b->data, static_cast<uint32_t>(b->size));
    ScopedCommandTimeout timeout(*this, kLongDataTimeoutMs);
    put32(parameters(), static_cast<uint32_t>(a->size));
    put32(parameters() + 4, static_cast<uint32_t>(b->size));
    return exchangeWithData(0x100C, 8, 0, m_bulkBuffer.data, total);
}

int KesaDevice::cmd100D(const KesaData *in)
{
    if (!hasBytes(in, 1, kMaxTemplateSize))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    ScopedCommandTimeout timeout(*this, kLongDataTimeoutMs);
    put32(parameters(), static_cast<uint32_t>(in->size));
    return exchangeWithData(0x100D, 4, 0, in->data, static_cast<uint32_t>(in->size));
}

int KesaDevice::cmd100E(const KesaData *in)
{
    if (in && !hasBytes(in, 1, kMaxTemplateSize))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    // A null input announces size 0.
    put32(parameters(), sizeOf(in));
    // The camera asks for the data block only when one is announced.
    if (sizeOf(in) == 0)
        return exchange(0x100E, 4, 0);
    return exchangeWithData(0x100E, 4, 0, in->data, sizeOf(in));
}

// The data is left in m_bulkBuffer and stays valid until that buffer is next used.
int KesaDevice::cmd100F(KesaData *out)
{
    if (!out)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    return readDataOut(0x100F, 0, m_bulkBuffer, out);
}

// Needs an open device and an initialised camera.
int KesaDevice::cmd2010()
{
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    if (!m_cameraInitialised)
        return KESA_SE_NOT_INIT;
    return exchange(0x2010, 0, 0);
}

int KesaDevice::cmd3006(const KesaData *in, KesaData *out)
{
    if (!out || !isOptionalExtra(in))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    put32(parameters(), sizeOf(in));
    uint32_t length = 0;
    // The answer goes into m_templateBuffer; out gets it only on KESA_OK.
    int result = exchangeWriteRead(0x3006, 4, 4, in ? in->data : nullptr, sizeOf(in), m_templateBuffer, &length);
    deliver(result, m_templateBuffer, length, out);
    return result;
}

int KesaDevice::cmd3007(const KesaData *in, KesaRecord24 *out)
{
    // Accepts up to one byte below kMaxTemplateSize.
    if (!hasBytes(in, 1, kMaxTemplateSize - 1) || !out)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    put32(parameters(), static_cast<uint32_t>(in->size));
    return unpackRecord24(exchangeWithData(0x3007, 4, 12, in->data, static_cast<uint32_t>(in->size)), out);
}

int KesaDevice::cmd3019(const char *enrolleeId, KesaData *out)
{
    if (!out)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const uint32_t parameterLength = writeIdentifier(0, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    return readDataOut(0x3019, parameterLength, m_templateBuffer, out);
}

int KesaDevice::cmd301E(const KesaData *in, const char *enrolleeId, KesaData *out)
{
    if (!out || !isOptionalExtra(in))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    // The size word goes at 0, and the identifier starts at 4.
    const uint32_t parameterLength = writeIdentifier(4, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    put32(parameters(), sizeOf(in));
    uint32_t length = 0;
    int result = exchangeWriteRead(0x301E, parameterLength, 4, in ? in->data : nullptr, sizeOf(in),
                                   m_templateBuffer, &length);
    deliver(result, m_templateBuffer, length, out);
    return result;
}

int KesaDevice::cmd3021(const char *enrolleeId, KesaRecord24 *out)
{
    if (!out)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const uint32_t parameterLength = writeIdentifier(0, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    return unpackRecord24(exchange(0x3021, parameterLength, 12), out);
}

int KesaDevice::identifierCommand(uint16_t command, const char *enrolleeId)
{
    std::lock_guard lock(m_lock);
    const uint32_t parameterLength = writeIdentifier(0, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    return exchange(command, parameterLength, 0);
}

int KesaDevice::identifierValueCommand(uint16_t command, const char *enrolleeId, uint8_t value)
{
    std::lock_guard lock(m_lock);
    // The value byte goes at 0, and the identifier starts at 1.
    const uint32_t parameterLength = writeIdentifier(1, enrolleeId);
    if (parameterLength == 0)
        return KESA_INVALID_PARAMETER;
    parameters()[0] = value;
    return exchange(command, parameterLength, 0);
}

int KesaDevice::cmd8016()
{
    std::lock_guard lock(m_lock);
    // Uses the long gallery time-out of 300000 ms.
    ScopedCommandTimeout timeout(*this, kGalleryTimeoutMs);
    return exchange(0x8016, 0, 0);
}

// Takes no lock of its own and sends no parameters.
int KesaDevice::plainCommand(uint16_t command)
{
    return exchange(command, 0, 0);
}
