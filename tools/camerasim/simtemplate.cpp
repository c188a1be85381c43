/*
 * Encodes an identity as a 512-byte template: four magic bytes, format version 1, the eye, the
 * subject length, the subject, then filler derived from the identity. decode accepts only bytes
 * with exactly that size, magic and version, a known eye and a length within kMaxSubjectLength.
 */
#include "simtemplate.h"

#include <cstring>

namespace simtemplate {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'S', 'T', '1'};
constexpr std::size_t kSubjectOffset = 7;

// Filler derived from the identity, so that templates of different subjects
// also differ in their bulk.
uint8_t fillerByte(const Identity &identity, std::size_t index)
{
    // Mixes the eye, each subject byte, then the index by XOR and multiply; the top byte of the
    // hash is the filler.
    uint32_t hash = 2166136261u ^ identity.eye;
    for (char c : identity.subject)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    hash = (hash ^ static_cast<uint32_t>(index)) * 16777619u;
    return static_cast<uint8_t>(hash >> 24);
}

} // namespace

std::vector<uint8_t> encode(const Identity &identity)
{
    Identity kept = identity;
    if (kept.subject.size() > kMaxSubjectLength)
        kept.subject.resize(kMaxSubjectLength);
    std::vector<uint8_t> bytes(kTemplateSize);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    bytes[4] = 1; // format version
    bytes[5] = kept.eye;
    bytes[6] = static_cast<uint8_t>(kept.subject.size());
    std::memcpy(bytes.data() + kSubjectOffset, kept.subject.data(), kept.subject.size());
    // Filler starts right after the subject: at byte 10 for a 3-byte subject.
    for (std::size_t i = kSubjectOffset + kept.subject.size(); i < kTemplateSize; ++i)
        bytes[i] = fillerByte(kept, i);
    return bytes;
}

std::optional<Identity> decode(const uint8_t *bytes, std::size_t size)
{
    if (!bytes || size != kTemplateSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || bytes[4] != 1)
        return std::nullopt;
    if ((bytes[5] != Right && bytes[5] != Left) || bytes[6] > kMaxSubjectLength)
        return std::nullopt;
    Identity identity;
    identity.eye = bytes[5];
    // Filler bytes are not checked.
    identity.subject.assign(reinterpret_cast<const char *>(bytes) + kSubjectOffset, bytes[6]);
    return identity;
}

} // namespace simtemplate
