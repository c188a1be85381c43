// Kesa_ParseRecord: a coded image record into an image description.
#include "camera/kit/kesasdk.h"

#include <cstring>

#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

// Reads the record front to back; every read is checked against its end.
class RecordReader
{
public:
    // Reads start at offset 0 and only move forward.
    RecordReader(const uint8_t *data, uint32_t size) : m_data(data), m_size(size) {}

    bool skip(uint64_t count)
    {
        // m_at is widened to 64 bits before the sum, so a huge count cannot wrap past the bound;
        // m_at therefore never exceeds m_size.
        if (m_at + count > m_size)
            return false;
        m_at += static_cast<uint32_t>(count);
        return true;
    }
    // read advances first, so the value comes from the bytes just passed; the comma expression
    // stores it and yields true only when the bounds check held.
    bool byte(uint8_t *value) { return read(1) && (*value = m_data[m_at - 1], true); }
    bool word16(uint16_t *value) { return read(2) && (*value = get16(m_data + m_at - 2), true); }
    bool word32(uint32_t *value) { return read(4) && (*value = get32(m_data + m_at - 4), true); }
    const uint8_t *here() const { return m_data + m_at; }

private:
    bool read(uint32_t count) { return skip(count); }

    const uint8_t *m_data;
    uint32_t m_size;
    uint32_t m_at = 0;
};

} // namespace

extern "C" int Kesa_ParseRecord(const KesaImage *coded, KesaImage *out)
{
    if (!coded || !coded->data || coded->size <= 0 || !out)
        return KESA_INVALID_PARAMETER;
    RecordReader record(coded->data, static_cast<uint32_t>(coded->size));
    uint8_t first = 0;
    uint8_t kind = 0;
    uint32_t version = 0;
    if (!record.byte(&first))
        return KESA_IMAGE_CORRUPTED;
    // A leading 0xFF marks the extended layout, which adds a 32-bit version and moves the kind
    // into the next byte; otherwise the first byte is the kind itself.
    const bool extended = first == 0xFF;
    if (extended) {
        if (!record.word32(&version) || !record.byte(&kind))
            return KESA_IMAGE_CORRUPTED;
        if (version > 2)
            return KESA_ALG_VERSION_INVALID;
    } else {
        kind = first;
    }
    uint16_t unused16 = 0;
    uint32_t skipped = 0;
    // Passes over a 16-bit field, then a block whose length is the following 32-bit word.
    if (kind > 2 || !record.word16(&unused16) || !record.word32(&skipped) || !record.skip(skipped))
        return KESA_IMAGE_CORRUPTED;
    uint16_t imageKind = 0;
    uint16_t imageFormat = 0;
    // Only extended records carry image kind and format; plain records keep both at 0 and so are
    // never raw.
    if (extended && (!record.word16(&imageKind) || !record.word16(&imageFormat)))
        return KESA_IMAGE_CORRUPTED;
    uint32_t first32 = 0;
    uint32_t second32 = 0;
    if (!record.word32(&first32) || !record.word32(&second32) || (extended && !record.skip(32)))
        return KESA_IMAGE_CORRUPTED;
    // In a raw record the two words are width and height, e.g. 640 and 480 give 307200 bytes;
    // otherwise the first word is the byte count and the second is dropped.
    const bool raw = (imageFormat & 0x7F) == 2;
    const uint64_t size = raw ? uint64_t(first32) * second32 : first32;
    const uint8_t *pixels = record.here();
    // The cap keeps the size representable in the int32 out->size.
    if (size > 0x7FFFFFFF || !record.skip(size))
        return KESA_IMAGE_CORRUPTED;
    out->imageKind = static_cast<uint8_t>(imageKind);
    out->imageFormat = static_cast<uint8_t>(imageFormat);
    out->width = raw ? static_cast<int32_t>(first32) : 0;
    out->height = raw ? static_cast<int32_t>(second32) : 0;
    // With no output buffer the call only reports the needed size, so a second call can pass a
    // buffer of that size.
    if (!out->data) {
        out->size = static_cast<int32_t>(size);
        return KESA_OK;
    }
    // A negative capacity is rejected before the unsigned comparison.
    if (out->size < 0 || static_cast<uint64_t>(out->size) < size)
        return KESA_NOT_ENOUGH_BUFFER;
    std::memcpy(out->data, pixels, size);
    out->size = static_cast<int32_t>(size);
    return KESA_OK;
}
