#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The camera simulator's iris templates: a fixed-size record that names the
// subject and the eye it was captured from, so that a template stored at
// enrolment matches the same subject again after the gallery is rebuilt.
namespace simtemplate {

enum Eye : uint8_t { Right = 1, Left = 2 };

struct Identity
{
    std::string subject; // at most kMaxSubjectLength bytes
    uint8_t eye = Right;

    bool operator==(const Identity &) const = default;
};

inline constexpr std::size_t kTemplateSize = 512;
inline constexpr std::size_t kMaxSubjectLength = 63;

// The template of subject's eye; the subject is cut to kMaxSubjectLength.
std::vector<uint8_t> encode(const Identity &identity);

// The identity inside bytes, or nothing when they are no simulator template.
std::optional<Identity> decode(const uint8_t *bytes, std::size_t size);

} // namespace simtemplate
