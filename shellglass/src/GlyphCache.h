#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>

#include <array>

namespace shellglass {

// The terminal font in its four styles, and which glyph each character maps to.
class GlyphCache {
public:
    enum Style { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };
    static constexpr int kStyles = 4;

    explicit GlyphCache(int pixelSize);

    bool valid() const { return rawFonts_[Regular].isValid(); }
    const QFont& font(int style) const { return fonts_[style]; }
    // A style the font lacks falls back to the regular face.
    const QRawFont& rawFont(int style) const;
    // 0 when the terminal font has no glyph for `ch` (Qt's font fallback must draw it).
    quint32 glyph(int style, char32_t ch);

private:
    static constexpr quint32 kUnknown = 0xFFFFFFFFu;

    std::array<QFont, kStyles> fonts_;
    std::array<QRawFont, kStyles> rawFonts_;
    std::array<std::array<quint32, 128>, kStyles> ascii_{};
    std::array<QHash<char32_t, quint32>, kStyles> others_;
};

} // namespace shellglass
