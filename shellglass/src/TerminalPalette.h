#pragma once

#include <QRgb>

#include <array>

namespace shellglass {

// The terminal's colours, tuned for the studio's dark backdrop: the sixteen ANSI colours
// all stay readable on it (libvterm's own blue does not).
struct TerminalPalette {
    QRgb background;
    QRgb foreground;
    QRgb cursor;
    QRgb cursorText;
    QRgb selection;
    std::array<QRgb, 16> ansi;

    static const TerminalPalette& standard();
};

} // namespace shellglass
