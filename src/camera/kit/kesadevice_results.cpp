// The results of the last capture, the gallery list and identification.
#include "camera/kit/kesadevice.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

constexpr uint16_t kCmdResultImage = 0x200C;
constexpr uint16_t kCmdResultQuality = 0x2011;
constexpr uint16_t kCmdResultTemplate = 0x3005;
constexpr uint16_t kCmdIdentify = 0x3017;
constexpr uint16_t kCmdGalleryInfo = 0x8003;
constexpr uint16_t kCmdGalleryList = 0x8004;
constexpr uint32_t kGalleryTimeoutMs = 300000;
constexpr uint32_t kIdentifyTimeoutMs = 59000;
// A match record is 36 bytes, with the identifier in the first 32 and a float distance at 32.
// kMaxMatches is the number of records that fit in m_listBuffer, where identify writes them.
constexpr uint32_t kMatchSize = 36;
constexpr uint32_t kMaxMatches = KesaDevice::kListBufferSize / kMatchSize;

bool isImageKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 7;
}

bool isImageFormat(int format)
{
    return format == 2 || format == 10 || format == 0x82 || format == 0x8A;
}


} // namespace

// One entry of a result-image answer; every length is checked against what
// arrived before a record points into it.
int KesaDevice::unpackResultImage(uint32_t offset, uint32_t length, KesaImage *image, uint32_t *next) const
{
    // Each entry has a 10-byte head: kind, format and two words. When the format's low 7 bits are
    // 2 (formats 2 and 0x82), the words are width and height, and the size is their product.
    // Otherwise the first word is the byte count and width and height are 0. For example, 0x82 at
    // 600x400 gives 240000 bytes, and the next entry starts at offset+240010.
    const uint8_t *data = m_imageBuffers[0].data;
    if (uint64_t(offset) + 10 > length)
        return KESA_DEVICE_IO_DATA_INVALID;
    const uint8_t kind = data[offset];
    const uint8_t format = data[offset + 1];
    const uint32_t first = get32(data + offset + 2);
    const uint32_t second = get32(data + offset + 6);
    const bool raw = (format & 0x7F) == 2;
    const uint64_t size = raw ? uint64_t(first) * second : first;
    // The size must also fit the signed 32-bit size field.
    if (offset + 10 + size > length || size > 0x7FFFFFFF)
        return KESA_DEVICE_IO_DATA_INVALID;
    image->imageKind = kind;
    image->imageFormat = format;
    image->width = raw ? static_cast<int32_t>(first) : 0;
    image->height = raw ? static_cast<int32_t>(second) : 0;
    image->data = m_imageBuffers[0].data + offset + 10;
    image->size = static_cast<int32_t>(size);
    *next = offset + 10 + static_cast<uint32_t>(size);
    return KESA_OK;
}

int KesaDevice::resultImages(int imageKind, int imageFormat, uint8_t compressionValue, KesaImage **images,
                             int *count)
{
    // Formats 10 and 0x8A also need a compression value from 1 to 100.
    if (!images || !count || !isImageKind(imageKind) || !isImageFormat(imageFormat))
        return KESA_INVALID_PARAMETER;
    if ((imageFormat == 10 || imageFormat == 0x8A) && (compressionValue < 1 || compressionValue > 100))
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    // The records are cleared and handed out before the exchange, so a failure leaves zeroed
    // records.
    std::memset(m_images, 0, sizeof m_images);
    *count = m_dualEye ? 2 : 1;
    *images = m_images;
    uint8_t *p = parameters();
    p[0] = static_cast<uint8_t>(imageKind);
    p[1] = static_cast<uint8_t>(imageFormat);
    uint32_t parameterLength = 4;
    // Newer firmware takes method 2 and a 32-bit compression value (8 bytes in all); older
    // firmware takes the value as one byte (4 bytes in all).
    if (hasNewerFirmware()) {
        p[2] = 2; // compression method
        put32(p + 3, compressionValue);
        p[7] = 0;
        parameterLength = 8;
    } else {
        p[2] = compressionValue;
        p[3] = 0;
    }
    uint32_t length = 0;
    const int result = exchangeRead(kCmdResultImage, parameterLength, 4, m_imageBuffers[0], &length);
    if (!deliversData(result))
        return result;
    uint32_t next = 0;
    int unpacked = unpackResultImage(0, length, &m_images[0], &next);
    if (unpacked == KESA_OK && m_dualEye) {
        if (result == KESA_SE_RIGHT_FRAME_UNQUALIFIED) {
            m_images[1] = m_images[0];
            m_images[0] = KesaImage{};
        } else if (result == KESA_OK) {
            unpacked = unpackResultImage(next, length, &m_images[1], &next);
        }
    }
    if (unpacked != KESA_OK) {
        std::memset(m_images, 0, sizeof m_images);
        return unpacked;
    }
    return result;
}

int KesaDevice::resultQuality(KesaQuality **quality, int *count)
{
    if (!quality || !count)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    std::memset(m_qualities, 0, sizeof m_qualities);
    *count = m_dualEye ? 2 : 1;
    *quality = m_qualities;
    parameters()[0] = 0;
    const int result = exchange(kCmdResultQuality, 1, 2);
    const uint8_t *answer = payload();
    // Each eye's quality is two bytes. A left-unqualified answer fills the first slot and a
    // right-unqualified answer the second. Only KESA_OK on a dual-eye camera reads a second pair,
    // and it needs 4 bytes.
    if (result == KESA_OK || result == KESA_SE_LEFT_FRAME_UNQUALIFIED)
        m_qualities[0] = KesaQuality{answer[0], answer[1]};
    else if (result == KESA_SE_RIGHT_FRAME_UNQUALIFIED)
        m_qualities[1] = KesaQuality{answer[0], answer[1]};
    if (result == KESA_OK && m_dualEye) {
        if (payloadLength() < 4) {
            std::memset(m_qualities, 0, sizeof m_qualities);
            return KESA_DEVICE_IO_DATA_INVALID;
        }
        m_qualities[1] = KesaQuality{answer[2], answer[3]};
    }
    return result;
}

int KesaDevice::resultTemplate(KesaData *tpl)
{
    if (!tpl)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    uint32_t length = 0;
    const int result = exchangeRead(kCmdResultTemplate, 0, 4, m_templateBuffer, &length);
    // As with the other result reads, codes that deliverData accepts keep the template, and the
    // code goes back unchanged.
    if (deliversData(result)) {
        tpl->size = static_cast<int32_t>(length);
        tpl->data = m_templateBuffer.data;
    } else {
        tpl->size = 0;
        tpl->data = nullptr;
    }
    return result;
}

// The identifiers arrive one after another, each ending in NUL; the pointer
// array goes into the bulk buffer. A list that holds fewer identifiers than
// announced, or does not end in NUL, is refused.
int KesaDevice::splitIdentifierList(uint32_t length, uint32_t count, char ***enrolleeIds)
{
    const int result = readDataBlock(m_listBuffer, length);
    if (result != KESA_OK)
        return result;
    char *list = reinterpret_cast<char *>(m_listBuffer.data);
    // The final NUL keeps every strlen inside the list. For example, "a\0bc\0" with a count of 2
    // gives pointers at offsets 0 and 2.
    if (length == 0 || list[length - 1] != '\0' || uint64_t(count) * sizeof(char *) > m_bulkBuffer.capacity)
        return KESA_DEVICE_IO_DATA_INVALID;
    char **pointers = reinterpret_cast<char **>(m_bulkBuffer.data);
    uint32_t found = 0;
    for (uint32_t at = 0; at < length && found < count; at += static_cast<uint32_t>(std::strlen(list + at)) + 1)
        pointers[found++] = list + at;
    if (found < count)
        return KESA_DEVICE_IO_DATA_INVALID;
    *enrolleeIds = pointers;
    return KESA_OK;
}

int KesaDevice::galleryInfo(uint16_t command, int kind, char ***enrolleeIds, int *count, int *value1,
                            int *value2)
{
    // Refused only for a command other than gallery info when every output is null.
    if (command != kCmdGalleryInfo && !enrolleeIds && !count && !value1 && !value2)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    auto clear = [&] {
        if (enrolleeIds)
            *enrolleeIds = nullptr;
        if (count)
            *count = 0;
    };
    uint32_t parameterLength = 0;
    // Newer firmware takes a byte that asks for the list and a kind byte. Gallery info sends only
    // the first of them.
    if (hasNewerFirmware()) {
        parameters()[0] = enrolleeIds ? 1 : 0;
        parameters()[1] = static_cast<uint8_t>(kind);
        parameterLength = command == kCmdGalleryInfo ? 1 : 2;
    }
    setCommandTimeout(command == kCmdGalleryInfo ? kGalleryTimeoutMs : 0);
    // The 16-byte answer holds the enrollee count, two values and the list length, each a 32-bit
    // word. KESA_GAL_EMPTY is handled like success.
    const int result = exchange(command, parameterLength, 16);
    setCommandTimeout(0);
    if (result != KESA_OK && result != KESA_GAL_EMPTY) {
        clear();
        return result;
    }
    const uint32_t enrollees = get32(payload());
    const uint32_t first = get32(payload() + 4);
    const uint32_t second = get32(payload() + 8);
    const uint32_t listLength = get32(payload() + 12);
    if (enrollees > 0 && enrolleeIds) {
        const int listResult = splitIdentifierList(listLength, enrollees, enrolleeIds);
        if (listResult != KESA_OK) {
            clear();
            if (value1)
                *value1 = 0;
            if (value2)
                *value2 = 0;
            return listResult;
        }
    } else {
        if (enrolleeIds)
            *enrolleeIds = nullptr;
        // Older firmware sends the list unasked; read it to stay in step.
        if (enrollees > 0 && listLength > 0 && readDataBlock(m_listBuffer, listLength) != KESA_OK) {
            clear();
            return KESA_DEVICE_IO_DATA_INVALID;
        }
    }
    if (count)
        *count = static_cast<int>(enrollees);
    if (value1)
        *value1 = enrollees > 0 ? static_cast<int>(first) : 0;
    if (value2)
        *value2 = static_cast<int>(second);
    return result;
}

int KesaDevice::identify(float maxDistance, KesaMatch **matches, int *count)
{
    if (!matches || !count)
        return KESA_INVALID_PARAMETER;
    std::lock_guard lock(m_lock);
    uint32_t parameterLength = 0;
    // Only newer firmware is sent the maximum distance.
    if (hasNewerFirmware()) {
        putFloat(parameters(), maxDistance);
        parameterLength = 4;
    }
    setCommandTimeout(kIdentifyTimeoutMs);
    int result = exchange(kCmdIdentify, parameterLength, 8);
    setCommandTimeout(0);
    if (result != KESA_OK)
        return result;
    const uint32_t found = get32(payload());
    const uint32_t length = get32(payload() + 4);
    if (found == 0) {
        *count = 0;
        return KESA_OK;
    }
    // Bounding found by kMaxMatches first keeps found*kMatchSize from overflowing. For example, 3
    // matches need at least 108 bytes.
    if (found > kMaxMatches || length < found * kMatchSize) {
        // The announced bytes are still on their way: count the transfer as
        // failed, so that the next one drains and resets the pipes first.
        m_transport->setLastTransferResult(KESA_DEVICE_IO_DATA_INVALID);
        return KESA_DEVICE_IO_DATA_INVALID;
    }
    result = readDataBlock(m_bulkBuffer, length);
    if (result != KESA_OK)
        return result;
    // The raw records read into m_bulkBuffer are converted into m_listBuffer, which the caller
    // then receives.
    auto *list = reinterpret_cast<KesaMatch *>(m_listBuffer.data);
    for (uint32_t i = 0; i < found; ++i) {
        const uint8_t *match = m_bulkBuffer.data + i * kMatchSize;
        KesaMatch &out = list[i];
        std::memset(out.enrolleeId, 0, sizeof out.enrolleeId);
        // At most 31 bytes are copied into the zeroed identifier.
        std::memcpy(out.enrolleeId, match, strnlen(reinterpret_cast<const char *>(match), 31));
        out.distance = getFloat(match + 32);
    }
    *matches = list;
    *count = static_cast<int>(found);
    return KESA_OK;
}
