#pragma once

#include <QRgb>

#include <cstdint>

namespace shellglass {

enum CellAttribute : uint8_t {
    CellBold = 0x01,
    CellItalic = 0x02,
    CellReverse = 0x04,
    CellStrike = 0x08,
    CellUnderlineMask = 0x30, // 1 single, 2 double, 3 curly
    CellUnderlineShift = 4,
    CellProtected = 0x40, // kept by a selective erase (DECSCA); not drawn
};

// One character cell, colours already resolved to RGB.
struct Cell {
    char32_t ch = 0;   // 0: blank
    char32_t mark = 0; // first combining character, if any
    QRgb fg = 0;
    QRgb bg = 0;
    uint8_t attrs = 0;
    uint8_t width = 1; // 2: first half of a wide character; 0: its second half
    // What libvterm 0.1.4 has no room for (a hyperlink, faint text, the underline colour), as
    // ScreenModel numbers each combination; 0: none.
    uint16_t extras = 0;

    int underline() const { return (attrs & CellUnderlineMask) >> CellUnderlineShift; }
    bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 20, "the extras fit in what a cell has spare");

// What a cell's `extras` stand for.
struct CellExtras {
    uint16_t link = 0; // ScreenModel's number for the hyperlink; 0: none
    bool faint = false;
    bool underlineColoured = false;
    QRgb underline = 0;

    bool operator==(const CellExtras&) const = default;
};

} // namespace shellglass
