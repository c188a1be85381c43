// What the simulated camera answers to each command.
#include "simcamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "camera/kit/kesatypes.h"
#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

constexpr uint32_t kGalleryCapacity = 10000;
constexpr float kDefaultMaxDistance = 1.1f;
constexpr float kNoMatchDistance = 1.5f;

using Bytes = SimCamera::Bytes;

// This writes a length word, then the text with no terminator. The announced length need not match
// the text, which lets informationBlock() send a broken count.
void appendCounted(Bytes &to, const std::string &text, uint32_t announced)
{
    Bytes length = words({announced});
    to.insert(to.end(), length.begin(), length.end());
    to.insert(to.end(), text.begin(), text.end());
}

// An offset at or past the parameters gives an empty id. strnlen stops an unterminated id at the
// end of the parameter bytes, so offset 4 of 76 reads at most 72 bytes.
std::string identifierAt(const uint8_t *parameters, uint32_t parameterLength, uint32_t offset)
{
    if (offset >= parameterLength)
        return {};
    const char *text = reinterpret_cast<const char *>(parameters + offset);
    return std::string(text, strnlen(text, parameterLength - offset));
}

// A per-byte xor-then-multiply hash gives each subject name a stable texture for its iris pattern.
uint32_t hashOf(const std::string &text)
{
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

} // namespace

void SimCamera::handle(const Request &r)
{
    // One timestamp is used for the whole request, so the capture start and the frame schedule
    // agree.
    const auto now = Clock::now();
    const bool newer = m_settings.firmware > SimCamera::kNewerFirmware;
    // A frame request advances the capture by its own frame, not by the time
    // the reader took to ask for it.
    if (r.command != 0x200F)
        advanceCapture(now);
    switch (r.command) {
    case 0x10A0:
        // The model goes into the upper 16 bits of a single word, so 0xF001 is sent as 0xF0010000.
        answer(r.command, KESA_OK, words({static_cast<uint32_t>(m_settings.model) << 16}));
        return;
    case 0x10A1:
        if (!m_settings.serialLine) {
            answer(r.command, KESA_DEV_FUNCTION_DISABLED);
            return;
        }
        answer(r.command, KESA_OK, words({m_settings.firmware}));
        return;
    case 0x1005:
        answerWithData(r.command, KESA_OK, informationBlock());
        return;
    case 0x10C0:
        answerWithData(r.command, KESA_OK, settingsBlock());
        return;
    case 0x10C1:
        // At most the 46 stored bytes are overwritten; a shorter data block replaces only the
        // front of the settings.
        std::copy_n(r.data->begin(), std::min<std::size_t>(r.data->size(), m_settingsBlock.size()),
                    m_settingsBlock.begin());
        answer(r.command, KESA_OK);
        return;
    case 0x2003:
        m_cameraInitialised = true;
        answer(r.command, KESA_OK,
               words({static_cast<uint32_t>(m_settings.imageWidth), static_cast<uint32_t>(m_settings.imageHeight)}));
        return;
    case 0x2007:
        // De-initialising turns a running capture into status 5, so its frames stop completing it.
        m_cameraInitialised = false;
        if (m_captureStatus == 2)
            m_captureStatus = 5;
        answer(r.command, KESA_OK);
        return;
    case 0x2009:
        if (!m_cameraInitialised) {
            answer(r.command, KESA_SE_NOT_INIT);
            return;
        }
        // Starting requires 0x2003 first. It resets the frame count and the frame schedule to this
        // request's time.
        m_captureStatus = 2;
        m_captureStart = now;
        m_nextFrame = now;
        m_framesSent = 0;
        answer(r.command, KESA_OK);
        return;
    case 0x200A:
        if (m_captureStatus == 2)
            m_captureStatus = 5;
        answer(r.command, KESA_OK);
        return;
    case 0x200E:
        // The status goes out as one byte: 0 before any capture, 2 running, 3 complete, 5 aborted.
        answer(r.command, KESA_OK, Bytes{static_cast<uint8_t>(m_captureStatus)});
        return;
    case 0x200F: {
        if (m_captureStatus == 0) {
            answer(r.command, KESA_SE_NO_FRAME_AVAILABLE);
            return;
        }
        // Frames come at the camera's pace, not as fast as they are asked for.
        const auto due = std::max(now, m_nextFrame);
        // With a 100 ms interval, two requests at the same moment t are due at t and at t+100.
        m_nextFrame = due + std::chrono::milliseconds(m_settings.frameIntervalMs);
        ++m_framesSent;
        // The capture advances before frameSet() runs, so the frame that completes it already
        // carries status 3 in its first byte.
        advanceCapture(due);
        answerWithData(r.command, KESA_OK, frameSet(), due,
                       words({static_cast<uint32_t>(m_settings.imageWidth), static_cast<uint32_t>(m_settings.imageHeight)}));
        return;
    }
    case 0x200C:
    case 0x200D:
        if (!hasResult()) {
            answer(r.command, KESA_SE_NO_QUALIFIED_FRAME);
            return;
        }
        // Parameter byte 0 picks the image kind and byte 1 the format. Both are echoed in each
        // eye's header.
        answerWithData(r.command, KESA_OK, resultImages(r.parameters[0], r.parameters[1]));
        return;
    case 0x2011:
        if (!hasResult()) {
            answer(r.command, KESA_SE_NO_QUALIFIED_FRAME);
            return;
        }
        // On a dual-eye camera both eyes report the same pair of scores.
        answer(r.command, KESA_OK,
               isDualEye() ? Bytes{m_quality[0], m_quality[1], m_quality[0], m_quality[1]}
                           : Bytes{m_quality[0], m_quality[1]});
        return;
    case 0x2014:
    case 0x2015:
        if (!hasResult()) {
            answer(r.command, KESA_SE_NO_QUALIFIED_FRAME);
            return;
        }
        // These commands take the kind from parameter byte 1 and always use format 2, which is
        // sized by width and height.
        answerWithData(r.command, KESA_OK, resultImages(r.parameters[1], 2));
        return;
    case 0x3005:
        if (!hasResult()) {
            answer(r.command, KESA_TPL_UNAVAILABLE);
            return;
        }
        answerWithData(r.command, KESA_OK, simtemplate::encode(capturedIdentity()));
        return;
    case 0x3017: {
        if (!hasResult()) {
            answer(r.command, KESA_TPL_UNAVAILABLE);
            return;
        }
        // Only newer firmware with at least 4 parameter bytes sends its own threshold; otherwise
        // the default of 1.1 applies.
        const float maxDistance = newer && r.parameterLength >= 4 ? getFloat(r.parameters) : kDefaultMaxDistance;
        uint32_t count = 0;
        Bytes matches = identifyMatches(maxDistance, &count);
        // The payload holds the match count and the byte length of the matches, which follow as
        // trailing data at 36 bytes each.
        answer(r.command, KESA_OK, words({count, static_cast<uint32_t>(matches.size())}), matches);
        return;
    }
    case 0x3018:
    case 0x301D: {
        // The id starts at parameter offset 4. Templates that fail to decode are refused. Valid
        // ones are appended, duplicates included, and the answer is the number now stored under
        // that id.
        const std::string id = identifierAt(r.parameters, r.parameterLength, 4);
        if (!simtemplate::decode(r.data->data(), r.data->size())) {
            answer(r.command, KESA_TPL_CORRUPTED);
            return;
        }
        m_gallery[id].push_back(*r.data);
        answer(r.command, KESA_OK, words({static_cast<uint32_t>(m_gallery[id].size())}));
        return;
    }
    case 0x3019: {
        auto found = m_gallery.find(identifierAt(r.parameters, r.parameterLength, 0));
        if (found == m_gallery.end()) {
            answer(r.command, KESA_GAL_ID_NOT_EXIST);
            return;
        }
        // Only the first template stored under the id is returned.
        answerWithData(r.command, KESA_OK, found->second.front());
        return;
    }
    case 0x301A: {
        auto found = m_gallery.find(identifierAt(r.parameters, r.parameterLength, 0));
        if (found == m_gallery.end()) {
            answer(r.command, KESA_GAL_ID_NOT_EXIST);
            return;
        }
        // This reports the configured distance only when a captured result matches one of the id's
        // templates; otherwise it reports 1.5.
        bool same = hasResult() && std::any_of(found->second.begin(), found->second.end(), [&](const Bytes &tpl) {
            return simtemplate::decode(tpl.data(), tpl.size()) == capturedIdentity();
        });
        Bytes distance(4);
        putFloat(distance.data(), same ? m_distance : kNoMatchDistance);
        answer(r.command, KESA_OK, distance);
        return;
    }
    case 0x301B:
    case 0x301F: {
        // This compares the template sent in the data block with the current capture, with no
        // gallery lookup.
        auto identity = simtemplate::decode(r.data->data(), r.data->size());
        if (!identity) {
            answer(r.command, KESA_TPL_CORRUPTED);
            return;
        }
        Bytes distance(4);
        putFloat(distance.data(), hasResult() && *identity == capturedIdentity() ? m_distance : kNoMatchDistance);
        answer(r.command, KESA_OK, distance);
        return;
    }
    case 0x3006:
    case 0x301E:
    case 0x100F:
        answerWithData(r.command, KESA_OK, Bytes(64, 0x3C));
        return;
    case 0x3007:
    case 0x3021:
        answer(r.command, KESA_OK, words({1, 2, 0x04030201}));
        return;
    case 0x8003:
    case 0x8004:
    case 0x9008: {
        // Newer firmware says whether it wants the list; older always gets it.
        const bool wanted = !newer || r.parameters[0] == 1;
        Bytes list;
        Bytes payload = galleryAnswer(r.command, wanted, &list);
        // An empty gallery still sends the four-word payload, but with KESA_GAL_EMPTY as the
        // status.
        answer(r.command, m_gallery.empty() ? KESA_GAL_EMPTY : KESA_OK, payload, list);
        return;
    }
    case 0x8014: {
        auto found = m_gallery.find(identifierAt(r.parameters, r.parameterLength, 0));
        if (found == m_gallery.end()) {
            answer(r.command, KESA_GAL_ID_NOT_EXIST);
            return;
        }
        // This removes the id together with every template stored under it.
        m_gallery.erase(found);
        answer(r.command, KESA_OK);
        return;
    }
    case 0x8015:
        m_gallery.clear();
        answer(r.command, KESA_OK);
        return;
    // These commands are accepted and answered KESA_OK with no effect on the simulated state.
    case 0x100C: case 0x100D: case 0x100E: case 0x1010: case 0x200B: case 0x2010: case 0x4005:
    case 0x5001: case 0x5002: case 0x8007: case 0x8016: case 0x9001: case 0x9002: case 0x9003:
    case 0x9004: case 0x9005: case 0x9006: case 0x9007:
        answer(r.command, KESA_OK);
        return;
    default:
        answer(r.command, KESA_DEV_FUNCTION_DISABLED);
        return;
    }
}

SimCamera::Bytes SimCamera::informationBlock() const
{
    Bytes block;
    appendCounted(block, "KSIM", 4);
    // A broken block announces a serial number far longer than the block.
    appendCounted(block, m_settings.serialNumber,
                  m_badInformation ? 4096 : static_cast<uint32_t>(m_settings.serialNumber.size()));
    // Ten zero bytes of padding follow the serial number, and eight follow each of the next two
    // strings.
    block.insert(block.end(), 2 + 8, 0);
    appendCounted(block, "sim", 3);
    block.insert(block.end(), 8, 0);
    appendCounted(block, "camera", 6);
    block.insert(block.end(), 8, 0);
    Bytes values = words({0x11, 0x22, 0x33});
    block.insert(block.end(), values.begin(), values.end());
    return block;
}

SimCamera::Bytes SimCamera::settingsBlock() const
{
    // The firmware picks the size: up to kNewerFirmware gives 20 bytes, 0x40000 and above gives
    // all 46, and anything in between gives 42 bytes, dropping bytes 30 to 33.
    if (m_settings.firmware <= SimCamera::kNewerFirmware)
        return Bytes(m_settingsBlock.begin(), m_settingsBlock.begin() + 20);
    if (m_settings.firmware >= 0x40000)
        return m_settingsBlock;
    // Before 0x40000 the tail words follow the extension directly.
    Bytes block(m_settingsBlock.begin(), m_settingsBlock.begin() + 30);
    block.insert(block.end(), m_settingsBlock.begin() + 34, m_settingsBlock.end());
    return block;
}

// A dark pupil inside a textured iris that drifts a little from frame to frame.
SimCamera::Bytes SimCamera::eyeImage(int eyeIndex, int frame) const
{
    const int w = m_settings.imageWidth;
    const int h = m_settings.imageHeight;
    // Adding the eye index gives the two eyes different textures. With no subject present, the
    // hash of an empty name is used.
    const uint32_t texture = hashOf(m_subjectPresent ? m_subject : std::string()) + static_cast<uint32_t>(eyeIndex);
    // The centre moves up to 12 pixels sideways and 8 pixels vertically as the frame number
    // changes.
    const double cx = w / 2.0 + 12 * std::sin(frame * 0.7);
    const double cy = h / 2.0 + 8 * std::cos(frame * 0.5);
    // At a height of 480 the pupil radius is 48 pixels and the iris radius 120. Pixels outside the
    // iris stay at 200.
    const double pupil = h / 10.0;
    const double iris = h / 4.0;
    Bytes pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            uint8_t value = 200;
            // With no subject present, the image is a xor pattern with values from 120 to 135 and
            // no eye.
            if (!m_subjectPresent)
                value = static_cast<uint8_t>(120 + ((x ^ y) & 15));
            else if (r < pupil)
                value = 20;
            else if (r < iris) {
                // The angle maps to sectors 0 to 48. Taken modulo 24, the sector picks one texture
                // bit, which adds 0 or 40 to a base of 70.
                const int sector = static_cast<int>((std::atan2(dy, dx) + M_PI) * 24 / M_PI);
                value = static_cast<uint8_t>(70 + ((texture >> (sector % 24)) & 1) * 40 + (static_cast<int>(r) & 7));
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = value;
        }
    }
    return pixels;
}

SimCamera::Bytes SimCamera::frameSet()
{
    // The 10-byte header holds the capture status, a byte with value 2, the width and the height.
    // A 640x480 single-eye frame set is 307210 bytes.
    Bytes set(10);
    set[0] = static_cast<uint8_t>(m_captureStatus);
    set[1] = 2;
    put32(set.data() + 2, static_cast<uint32_t>(m_settings.imageWidth));
    put32(set.data() + 6, static_cast<uint32_t>(m_settings.imageHeight));
    for (int eye = 0; eye < (isDualEye() ? 2 : 1); ++eye) {
        Bytes pixels = eyeImage(eye, m_framesSent);
        set.insert(set.end(), pixels.begin(), pixels.end());
    }
    return set;
}

// Each eye gets its kind and format bytes, two size words and the pixels. When the low 7 bits of
// the format are 2, the words are width and height; otherwise they are the byte count and 0. The
// images always use frame 0.
SimCamera::Bytes SimCamera::resultImages(uint8_t kind, uint8_t format) const
{
    Bytes images;
    for (int eye = 0; eye < (isDualEye() ? 2 : 1); ++eye) {
        Bytes pixels = eyeImage(eye, 0);
        images.push_back(kind);
        images.push_back(format);
        Bytes sizes = (format & 0x7F) == 2
            ? words({static_cast<uint32_t>(m_settings.imageWidth), static_cast<uint32_t>(m_settings.imageHeight)})
            : words({static_cast<uint32_t>(pixels.size()), 0});
        images.insert(images.end(), sizes.begin(), sizes.end());
        images.insert(images.end(), pixels.begin(), pixels.end());
    }
    return images;
}

SimCamera::Bytes SimCamera::galleryAnswer(uint16_t, bool withList, Bytes *list) const
{
    uint32_t templates = 0;
    // The map keeps ids sorted, so the list is in id order with each id NUL-terminated. The last
    // word is the list's length, which is 0 when no list is wanted and the caller's list started
    // empty.
    for (const auto &[id, stored] : m_gallery) {
        templates += static_cast<uint32_t>(stored.size());
        if (withList) {
            list->insert(list->end(), id.begin(), id.end());
            list->push_back(0);
        }
    }
    return words({static_cast<uint32_t>(m_gallery.size()), templates, kGalleryCapacity,
                  static_cast<uint32_t>(list->size())});
}

SimCamera::Bytes SimCamera::identifyMatches(float maxDistance, uint32_t *count) const
{
    Bytes matches;
    *count = 0;
    // A single configured distance applies to every match, so a threshold below it returns no
    // matches at all.
    if (m_distance > maxDistance)
        return matches;
    for (const auto &[id, stored] : m_gallery) {
        const bool same = std::any_of(stored.begin(), stored.end(), [&](const Bytes &tpl) {
            return simtemplate::decode(tpl.data(), tpl.size()) == capturedIdentity();
        });
        if (!same)
            continue;
        // Each match is 36 bytes: the id, cut to 31 bytes so that it stays zero-terminated, then
        // the distance as a float at offset 32.
        Bytes match(36, 0);
        std::memcpy(match.data(), id.data(), std::min<std::size_t>(id.size(), 31));
        putFloat(match.data() + 32, m_distance);
        matches.insert(matches.end(), match.begin(), match.end());
        ++*count;
    }
    return matches;
}
