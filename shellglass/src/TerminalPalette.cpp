#include "TerminalPalette.h"

namespace shellglass {

const TerminalPalette& TerminalPalette::standard() {
    static const TerminalPalette palette{
        .background = qRgb(0x09, 0x08, 0x0B), // the Pi room's panel colour
        .foreground = qRgb(0xDC, 0xDF, 0xE4),
        .cursor = qRgb(0xE8, 0xEA, 0xEE),
        .cursorText = qRgb(0x09, 0x08, 0x0B),
        .selection = qRgb(0x34, 0x45, 0x66),
        .ansi =
            {
                qRgb(0x3A, 0x3D, 0x45), // black: still visible as a background on the backdrop
                qRgb(0xF0, 0x6B, 0x6B), // red
                qRgb(0x7B, 0xD8, 0x8F), // green
                qRgb(0xE8, 0xC1, 0x6A), // yellow
                qRgb(0x6C, 0xA8, 0xFF), // blue
                qRgb(0xD0, 0x8B, 0xF2), // magenta
                qRgb(0x5F, 0xD4, 0xD9), // cyan
                qRgb(0xC9, 0xCD, 0xD4), // white
                qRgb(0x80, 0x86, 0x91), // bright black
                qRgb(0xFF, 0x8E, 0x8E), // bright red
                qRgb(0x9B, 0xEB, 0xAB), // bright green
                qRgb(0xF5, 0xD7, 0x8C), // bright yellow
                qRgb(0x93, 0xC0, 0xFF), // bright blue
                qRgb(0xE2, 0xAC, 0xFA), // bright magenta
                qRgb(0x8A, 0xE6, 0xEA), // bright cyan
                qRgb(0xF4, 0xF6, 0xF8), // bright white
            },
    };
    return palette;
}

} // namespace shellglass
