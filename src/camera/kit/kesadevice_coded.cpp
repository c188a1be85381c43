// Result images as coded records (0x2014, 0x2015) and as data blocks (0x200D).
#include "camera/kit/kesadevice.h"

#include <cstring>

#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

constexpr uint16_t kCmdResultImageEx = 0x200D;
constexpr uint16_t kCmdCodedRecord = 0x2014;
constexpr uint16_t kCmdCodedRecordEx = 0x2015;
constexpr uint32_t kMaxExtraSize = 64;

// Kinds 0x1007 to 0x100A pick a coded size instead of a compression value. They need format 10 and
// are sent as kind 7.
bool isCodedSizeKind(int kind)
{
    return kind >= 0x1007 && kind <= 0x100A;
}

// Accepts a missing extra block, or one with data and a positive size. Here there is no upper
// bound.
bool isOptionalExtra(const KesaData *extra)
{
    return !extra || (extra->data && extra->size > 0);
}


} // namespace

// Record kind 1 allows only image kinds 1 and 2, and eye subtype 3 needs a dual-eye camera. Older
// firmware gets 4 parameter bytes. Newer firmware gets 18 bytes: a method byte at 3, a 32-bit
// value at 4, the eye subtype at 8 and nine 0xFF bytes. With an extra block, a 32-bit length
// follows. For example, newer firmware with a 20-byte extra block sends 22 parameter bytes.
int KesaDevice::codedRecord(int recordKind, int imageFormat, int imageKind, uint8_t compressionValue,
                            int eyeSubtype, const KesaData *extra, KesaData *out, bool withExtra)
{
    const bool kindValid = imageKind == 1 || imageKind == 2 || imageKind == 3 || imageKind == 7
        || isCodedSizeKind(imageKind);
    const bool recordValid = recordKind == 2 || (recordKind == 1 && (imageKind == 1 || imageKind == 2));
    const bool eyeValid = (eyeSubtype >= 0 && eyeSubtype <= 2) || (eyeSubtype == 3 && m_dualEye);
    if (!out || !kindValid || !recordValid || !eyeValid || (imageFormat != 2 && imageFormat != 10)
        || (imageFormat == 10 && (compressionValue < 1 || compressionValue > 100))
        || (isCodedSizeKind(imageKind) && imageFormat != 10) || (withExtra && !isOptionalExtra(extra)))
        return KESA_INVALID_PARAMETER;
    // Cleared before anything is sent, so every failure leaves an empty result.
    out->size = 0;
    out->data = nullptr;
    std::lock_guard lock(m_lock);
    uint8_t *p = parameters();
    // The parameter area is zeroed first, so bytes not written below go out as zero.
    std::memset(p, 0, KESA_BLOCK_SIZE - 12);
    p[0] = static_cast<uint8_t>(recordKind);
    p[1] = static_cast<uint8_t>(isCodedSizeKind(imageKind) ? 7 : imageKind);
    p[2] = static_cast<uint8_t>(imageFormat);
    uint32_t parameterLength = 4;
    if (hasNewerFirmware()) {
        static constexpr uint32_t codedSizes[] = {1536, 2560, 3584, 5120};
        p[3] = isCodedSizeKind(imageKind) ? 3 : 2;
        // For a coded kind the value is the size from the table. For example, kind 0x1009 selects
        // index 2, so 3584 is sent.
        put32(p + 4, isCodedSizeKind(imageKind) ? codedSizes[imageKind - 0x1007] : compressionValue);
        p[8] = static_cast<uint8_t>(eyeSubtype);
        std::memset(p + 9, 0xFF, 9);
        parameterLength = 18;
    } else {
        p[3] = compressionValue;
    }
    const uint32_t extraLength = withExtra && extra ? static_cast<uint32_t>(extra->size) : 0;
    if (withExtra) {
        put32(p + parameterLength, extraLength);
        parameterLength += 4;
    }
    uint32_t length = 0;
    const int result = exchangeWriteRead(withExtra ? kCmdCodedRecordEx : kCmdCodedRecord, parameterLength, 4,
                                         extraLength ? extra->data : nullptr, extraLength, m_bulkBuffer, &length);
    // deliversData may accept codes other than KESA_OK. The code is returned unchanged, and out
    // then points into m_bulkBuffer until that buffer is next reused.
    if (deliversData(result)) {
        out->size = static_cast<int32_t>(length);
        out->data = m_bulkBuffer.data;
    }
    return result;
}

// One entry of 0x200D: two parts, each a uint32 length and its bytes.
int KesaDevice::unpackDataEntry(uint32_t offset, uint32_t length, KesaData *entry, uint32_t *next) const
{
    // The position is kept in 64 bits, so a large length word cannot wrap past the received
    // length. For example, at offset 0 with parts of 100 and 50 bytes, the position runs 104 and
    // then 158. The entry is 158 bytes long, length words included, and the next entry starts at
    // 158.
    uint64_t at = offset;
    for (int part = 0; part < 2; ++part) {
        if (at + 4 > length)
            return KESA_DEVICE_IO_DATA_INVALID;
        at += 4 + uint64_t(get32(m_imageBuffers[0].data + at));
    }
    if (at > length)
        return KESA_DEVICE_IO_DATA_INVALID;
    entry->data = m_imageBuffers[0].data + offset;
    entry->size = static_cast<int32_t>(at - offset);
    *next = static_cast<uint32_t>(at);
    return KESA_OK;
}

// The extra block is required here, 1 to 64 bytes long. Formats 10 and 0x8A need a compression
// value from 1 to 100.
int KesaDevice::resultImagesEx(int imageKind, int imageFormat, uint8_t compressionValue, const KesaData *extra,
                               KesaData **images, int *count)
{
    const bool kindValid = imageKind == 1 || imageKind == 2 || imageKind == 3 || imageKind == 7;
    const bool formatValid = imageFormat == 2 || imageFormat == 10 || imageFormat == 0x82 || imageFormat == 0x8A;
    if (!images || !count || !kindValid || !formatValid || !extra || !extra->data || extra->size < 1
        || static_cast<uint32_t>(extra->size) > kMaxExtraSize
        || ((imageFormat == 10 || imageFormat == 0x8A) && (compressionValue < 1 || compressionValue > 100)))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    // The records are cleared and handed out before the exchange, so a failed call still leaves
    // the caller with zeroed records.
    std::memset(m_resultData, 0, sizeof m_resultData);
    *count = m_dualEye ? 2 : 1;
    *images = m_resultData;
    uint8_t *p = parameters();
    std::memset(p, 0, KESA_BLOCK_SIZE - 12);
    p[0] = static_cast<uint8_t>(imageKind);
    p[1] = static_cast<uint8_t>(imageFormat);
    uint32_t lengthOffset;
    if (hasNewerFirmware()) {
        p[2] = 2;
        put32(p + 3, compressionValue);
        // On newer firmware the compression value fills bytes 3 to 6. A dual-eye camera has one
        // more zero byte before the extra length. For example, newer firmware on a dual-eye camera
        // sends 12 parameter bytes.
        lengthOffset = m_dualEye ? 8 : 7;
    } else {
        p[2] = compressionValue;
        lengthOffset = m_dualEye ? 4 : 3;
    }
    const uint32_t extraLength = static_cast<uint32_t>(extra->size);
    put32(p + lengthOffset, extraLength);
    uint32_t length = 0;
    const int result = exchangeWriteRead(kCmdResultImageEx, lengthOffset + 4, 4, extra->data, extraLength,
                                         m_imageBuffers[0], &length);
    if (!deliversData(result))
        return result;
    uint32_t next = 0;
    int unpacked = unpackDataEntry(0, length, &m_resultData[0], &next);
    if (unpacked == KESA_OK && m_dualEye) {
        // On this code the single entry moves to the second slot and the first stays empty. Other
        // accepted codes that are not OK keep one entry in the first slot.
        if (result == KESA_SE_RIGHT_FRAME_UNQUALIFIED) {
            m_resultData[1] = m_resultData[0];
            m_resultData[0] = KesaData{};
        } else if (result == KESA_OK) {
            unpacked = unpackDataEntry(next, length, &m_resultData[1], &next);
        }
    }
    // Any bad entry clears both records, so none points into an answer that failed its checks.
    if (unpacked != KESA_OK) {
        std::memset(m_resultData, 0, sizeof m_resultData);
        return unpacked;
    }
    return result;
}
