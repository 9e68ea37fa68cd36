#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace shellglass {

// SGRs libvterm 0.1.4 does not know: faint (2, and 22 ending it) and the underline colour
// (58, 59; libvterm reads 58's colour as attributes of their own). Both ride in libvterm's
// font number (SGR 10 to 19), which is not drawn, so a reset, a soft reset and a saved cursor
// treat them as part of the pen: bit 0 is faint, the rest one of four underline colours the
// screen keeps (0: the text's own). The program's own fonts are dropped.
namespace SgrExtras {

// Whether an SGR's parameters (what lies between CSI and 'm') hold any of them.
bool present(std::string_view parameters);

// A colour an SGR names: a palette index, or red, green and blue.
struct Colour {
    bool indexed = false;
    uint32_t value = 0; // index, or 0xRRGGBB
};

// The SGRs libvterm is to get instead, one for each attribute, given the font number in use;
// `slotFor` gives the slot (1..4) of an underline colour.
std::string rewrite(std::string_view parameters, int font,
                    const std::function<int(Colour)>& slotFor);

} // namespace SgrExtras

} // namespace shellglass
