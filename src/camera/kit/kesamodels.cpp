/*
 * Looks up a 16-bit model code in a fixed table by linear search and returns that model's display
 * name or kind flags. Each public function calls find and substitutes a fallback value when no
 * entry matches. The dual-eye test is computed from the kind flags rather than stored in the
 * table.
 */
#include "camera/kit/kesamodels.h"

namespace {

struct Model
{
    uint16_t code;
    const char *name;
    int32_t kindFlags;
};

// No two rows share a code, so find returns the only match; a row added with a code already
// present would never be reached.
constexpr Model models[] = {
    {0xA001, "Tessmorix QX40", 0},
    {0xA008, "Tessmorix RX40", 0x10000},
    {0xB010, "Tessmorix QY40", 0x100000},
    {0xB018, "Tessmorix RY40", 0x110000},
    {0xB401, "Dunhaltrex 70QN", 0x2000000},
    {0xB402, "Dunhaltrex 70QP", 0x2000000},
    {0xC001, "Sorvanetick QE55X", 0x1000000},
    {0xC003, "Sorvanetick RE55X", 0x1010000},
    {0xD010, "Sorvanetick QE55Y", 0x1100000},
    {0xD018, "Sorvanetick RE55Y", 0x1110000},
    {0xF001, "Lumavisor Q7780", 0x3000000},
    {0xF002, "Lumavisor Q7781", 0x3000000},
    {0xF005, "Lumavisor R7781", 0x3010000},
    {0xF008, "Lumavisor UART Q7780", 0x3000000},
};

const Model *find(uint16_t code)
{
    for (const Model &model : models) {
        if (model.code == code)
            return &model;
    }
    return nullptr;
}

} // namespace

const char *kesaModelName(uint16_t modelCode)
{
    const Model *model = find(modelCode);
    return model ? model->name : "Undefined Device";
}

int32_t kesaModelKindFlags(uint16_t modelCode)
{
    const Model *model = find(modelCode);
    return model ? model->kindFlags : kKesaUnknownKind;
}

bool kesaModelIsDualEye(uint16_t modelCode)
{
    // For example, 0xA008 has flags 0x10000 and counts as dual-eye, while 0xB010 with 0x100000
    // does not.
    return (kesaModelKindFlags(modelCode) & 0x10000) != 0;
}
