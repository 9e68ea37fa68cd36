#pragma once

#include "Cell.h"
#include "GlyphCache.h"
#include "TerminalPalette.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <vector>

class QPainter;

namespace shellglass {

// Paints rows of cells on a fixed grid. Glyphs the terminal font has are drawn as glyph
// runs at exact cell positions; anything else goes through Qt's font fallback.
class TerminalRenderer {
public:
    enum class Cursor { None, Block, HollowBlock, Underline, Bar };

    struct RowDecoration {
        int selectionStart = 0; // selected columns [start, end)
        int selectionEnd = 0;
        int cursorColumn = -1;
        Cursor cursor = Cursor::None;
        // Reverse screen mode, on top of each cell's own reverse; the caller cleared the row
        // to the foreground colour.
        bool reverseVideo = false;
        uint16_t hoveredLink = 0; // the hyperlink under the pointer, underlined; 0: none
        const std::vector<CellExtras>* extras = nullptr; // what cells' extras stand for
    };

    explicit TerminalRenderer(const TerminalPalette& palette, int pixelSize = 13);

    bool healthy() const { return healthy_; }
    QSize cellSize() const { return {cellWidth_, cellHeight_}; }
    const QFont& font() const { return glyphs_.font(GlyphCache::Regular); }

    // `cells` holds one row; `left`/`top` is the row's first cell.
    void paintRow(QPainter& painter, int left, int top, const std::vector<Cell>& cells,
                  const RowDecoration& decoration);

private:
    void paintDecorations(QPainter& painter, int x, int top, int width, const Cell& cell, QRgb fg,
                          QRgb underline, bool hovered);
    // A cluster drawn once into its cells by the fallback fonts, then reused.
    const QImage& clusterImage(const Cell& cell, int style, QRgb fg, int width, qreal ratio);

    const TerminalPalette& palette_;
    GlyphCache glyphs_;
    int cellWidth_ = 8;
    int cellHeight_ = 16;
    int ascent_ = 12;
    int underlineOffset_ = 2;
    int strikeOffset_ = 4;
    bool healthy_ = false;

    static constexpr qsizetype kClusterImages = 2048;
    struct ClusterKey {
        char32_t ch;
        char32_t mark;
        QRgb fg;
        int style;
        qreal ratio;
        bool operator==(const ClusterKey&) const = default;
    };
    friend size_t qHash(const ClusterKey& key, size_t seed) {
        return qHashMulti(seed, key.ch, key.mark, key.fg, key.style, key.ratio);
    }
    QHash<ClusterKey, QImage> clusterImages_;

    std::vector<quint32> runGlyphs_;
    std::vector<QPointF> runPositions_;
};

} // namespace shellglass
