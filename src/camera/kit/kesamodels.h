#pragma once

#include <cstdint>

// The camera models the kit knows, by 16-bit model code (the USB product ID).
// Kind flags: bit 16 dual-eye, bit 20 second variant, bits 24-25 family.

inline constexpr int32_t kKesaUnknownKind = -1;

const char *kesaModelName(uint16_t modelCode);   // "Undefined Device" when unknown
int32_t kesaModelKindFlags(uint16_t modelCode);  // kKesaUnknownKind when unknown
// Unknown models count as dual-eye, since their flags are all ones.
bool kesaModelIsDualEye(uint16_t modelCode);
