// The device's information and settings blocks.
#include "camera/kit/kesadevice.h"

#include <algorithm>
#include <cstring>

#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

// A settings answer needs at least the 20 base bytes. The 46-byte long form adds the extended
// fields.
constexpr uint32_t kShortSettingsSize = 20;
constexpr uint32_t kLongSettingsSize = 46;

// Walks a block of announced length; every step checks that it stays inside.
class BlockReader
{
public:
    // The length and position are 64-bit, so position plus a 32-bit count cannot wrap past the
    // bounds check.
    BlockReader(const uint8_t *data, uint32_t length)
        : m_data(data)
        , m_length(length)
    {
    }

    bool skip(uint64_t count)
    {
        // A step that would pass the end fails without moving; landing exactly on the end is
        // allowed.
        if (m_position + count > m_length)
            return false;
        m_position += count;
        return true;
    }
    bool word(uint32_t *value)
    {
        if (m_position + 4 > m_length)
            return false;
        *value = get32(m_data + m_position);
        m_position += 4;
        return true;
    }
    // A length word and that many bytes.
    bool counted(const uint8_t **bytes, uint32_t *count)
    {
        if (!word(count))
            return false;
        *bytes = m_data + m_position;
        return skip(*count);
    }
    bool skipCounted()
    {
        const uint8_t *bytes;
        uint32_t count;
        return counted(&bytes, &count);
    }

private:
    const uint8_t *m_data;
    uint64_t m_length;
    uint64_t m_position = 0;
};

// Flags accept only 0 and 1.
bool isFlag(uint8_t value)
{
    return value <= 1;
}

bool isOpenRange(float value, float low, float high)
{
    // Both bounds are excluded, so with 0 and 2 both 0 and 2 are rejected.
    return value > low && value < high;
}

} // namespace

int KesaDevice::deviceInfo(KesaDeviceInfo *info)
{
    if (!info)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    // The dual-eye flag comes from local state and is filled even when the exchange that follows
    // fails.
    info->isDualEye = m_dualEye ? 1 : 0;
    uint32_t length = 0;
    // Command 0x1005 must deliver at least the 4-byte length word; its block lands in the bulk
    // buffer, and length is its announced size.
    int result = exchangeRead(0x1005, 0, 4, m_bulkBuffer, &length);
    if (result != KESA_OK)
        return result;
    BlockReader block(m_bulkBuffer.data, length);
    const uint8_t *serial = nullptr;
    uint32_t serialLength = 0;
    // The block opens with a counted field that is skipped, then the counted serial number.
    if (!block.skipCounted() || !block.counted(&serial, &serialLength))
        return KESA_DEVICE_IO_DATA_INVALID;
    // At most 16 serial bytes are copied and then terminated, so a 20-byte serial keeps its first
    // 16.
    const uint32_t kept = std::min<uint32_t>(serialLength, 16);
    std::memcpy(info->serialNumber, serial, kept);
    info->serialNumber[kept] = '\0';
    uint32_t values[3];
    // The three values follow 10 fixed bytes, a counted field, 8 bytes, another counted field and
    // 8 more bytes; any step running past the block makes the answer invalid.
    if (!block.skip(2 + 8) || !block.skipCounted() || !block.skip(8) || !block.skipCounted()
        || !block.skip(8) || !block.word(&values[0]) || !block.word(&values[1]) || !block.word(&values[2]))
        return KESA_DEVICE_IO_DATA_INVALID;
    info->value1 = static_cast<int32_t>(values[0]);
    info->value2 = static_cast<int32_t>(values[1]);
    info->value3 = static_cast<int32_t>(values[2]);
    return KESA_OK;
}

int KesaDevice::getSettings(KesaDeviceSettings *settings)
{
    if (!settings)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    uint32_t length = 0;
    // 0x10C0 returns the settings as a data block announced in payload word 0.
    int result = exchangeRead(0x10C0, 0, 4, m_bulkBuffer, &length);
    if (result != KESA_OK)
        return result;
    if (length < kShortSettingsSize)
        return KESA_DEVICE_IO_DATA_INVALID;
    const uint8_t *block = m_bulkBuffer.data;
    // Zeroing first leaves at 0 every field that the block does not reach.
    std::memset(settings, 0, sizeof *settings);
    settings->setting1 = block[0];
    settings->setting2 = block[1];
    settings->setting3 = getFloat(block + 2);
    settings->setting4 = getFloat(block + 6);
    settings->setting5 = block[10];
    settings->setting6 = block[11];
    settings->setting7 = block[12];
    settings->selector = block[13];
    settings->interfaceKind = block[14];
    settings->percent = block[15];
    settings->word1 = get32(block + 16);
    // Extended fields need firmware above 0x2001B and at least 30 bytes; otherwise only the base
    // fields are filled.
    if (!hasNewerFirmware() || length < 30)
        return KESA_OK;
    settings->extFlag = block[20];
    settings->extEnable = block[21];
    settings->extValue1 = getFloat(block + 22);
    settings->extValue2 = getFloat(block + 26);
    uint32_t tails = 30;
    // Firmware from 0x40000 on adds four bytes before the tail words, which moves the tail from
    // offset 30 to 34.
    if (m_firmwareVersion >= kBusyCheckFirmware && length >= 34) {
        settings->ext2a = block[30];
        settings->ext2b = block[31];
        settings->ext2Word = get16(block + 32);
        tails = 34;
    }
    // The tail words are read only when all 12 of their bytes are present: 46 bytes with the added
    // group, 42 without it.
    if (length >= tails + 12) {
        settings->tail1 = get32(block + tails);
        settings->tail2 = get32(block + tails + 4);
        settings->tail3 = get32(block + tails + 8);
    }
    return KESA_OK;
}

int KesaDevice::setSettings(const KesaDeviceSettings *settings)
{
    if (!settings)
        return KESA_INVALID_PARAMETER;
    const KesaDeviceSettings &s = *settings;
    // The interface kind must match the transport: 6 on serial, 2 otherwise.
    const uint8_t interfaceKind = isSerial() ? 6 : 2;
    // The selector must be a single power of two from 1 to 16.
    const bool selectorValid = s.selector == 1 || s.selector == 2 || s.selector == 4 || s.selector == 8
        || s.selector == 16;
    if (!isFlag(s.setting1) || !isFlag(s.setting2) || !isOpenRange(s.setting3, 0, 2)
        || !isOpenRange(s.setting4, 0, 2) || !isFlag(s.setting5) || !isFlag(s.setting6)
        || !isFlag(s.setting7) || !selectorValid || s.interfaceKind != interfaceKind || s.percent < 1
        || s.percent > 100)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    const bool longBlock = hasNewerFirmware();
    if (longBlock) {
        // With the extension enabled, both values must lie above 0 and at most 1; a disabled
        // extension accepts any values.
        const bool extValid = s.extEnable == 0
            || (s.extValue1 > 0 && s.extValue1 <= 1 && s.extValue2 > 0 && s.extValue2 <= 1);
        if (!isFlag(s.extFlag) || !extValid)
            return KESA_INVALID_PARAMETER;
    }
    // Bytes left unset stay zero, including bytes 34 to 45 of the long block, which this write
    // never fills.
    uint8_t block[kLongSettingsSize] = {};
    block[0] = s.setting1;
    block[1] = s.setting2;
    putFloat(block + 2, s.setting3);
    putFloat(block + 6, s.setting4);
    block[10] = s.setting5;
    block[11] = s.setting6;
    block[12] = s.setting7;
    block[13] = s.selector;
    block[14] = s.interfaceKind;
    block[15] = s.percent;
    put32(block + 16, s.word1);
    if (longBlock) {
        block[20] = s.extFlag;
        block[21] = s.extEnable;
        putFloat(block + 22, s.extValue1);
        putFloat(block + 26, s.extValue2);
        block[30] = s.ext2a;
        block[31] = s.ext2b;
        put16(block + 32, s.ext2Word);
    }
    const uint32_t length = longBlock ? kLongSettingsSize : kShortSettingsSize;
    // The only parameter is the block length; the block itself goes out after the camera's first
    // answer.
    put32(parameters(), length);
    return exchangeWithData(0x10C1, 4, 0, block, length);
}
