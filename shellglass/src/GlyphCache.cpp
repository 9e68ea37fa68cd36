/*
 * Builds a fixed-pitch, unkerned font in four styles at one pixel size and remembers each
 * character's glyph index per style. ASCII results go in a flat array seeded with kUnknown, and
 * all other characters go in a hash. A missing glyph is stored as 0 as well, so each character is
 * searched in the font once per style.
 */
#include "GlyphCache.h"

namespace shellglass {

namespace {

QFont terminalFont(int pixelSize, bool bold, bool italic) {
    QFont font(QStringLiteral("JetBrains Mono"));
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setKerning(false);
    return font;
}

} // namespace

GlyphCache::GlyphCache(int pixelSize) {
    for (int s = 0; s < kStyles; ++s) {
        // The style number doubles as flags, so s = 3 asks for a face that is both bold and
        // italic.
        fonts_[s] = terminalFont(pixelSize, s & Bold, s & Italic);
        rawFonts_[s] = QRawFont::fromFont(fonts_[s]);
        ascii_[s].fill(kUnknown);
    }
}

const QRawFont& GlyphCache::rawFont(int style) const {
    // When a style's raw font is invalid, the regular face answers, and glyph then returns that
    // face's indexes.
    return rawFonts_[style].isValid() ? rawFonts_[style] : rawFonts_[Regular];
}

quint32 GlyphCache::glyph(int style, char32_t ch) {
    if (ch < 128 && ascii_[style][ch] != kUnknown)
        return ascii_[style][ch];
    if (ch >= 128) {
        const auto it = others_[style].constFind(ch);
        if (it != others_[style].constEnd())
            return *it;
    }
    quint32 found = 0;
    const QRawFont& raw = rawFont(style);
    if (raw.isValid() && raw.supportsCharacter(static_cast<uint>(ch))) {
        const QList<quint32> indexes = raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
        // Only a single glyph index is accepted; any other result counts as no glyph and leaves 0.
        if (indexes.size() == 1)
            found = indexes.front();
    }
    if (ch < 128)
        ascii_[style][ch] = found;
    else
        others_[style].insert(ch, found);
    return found;
}

} // namespace shellglass
