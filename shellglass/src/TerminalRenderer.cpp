#include "TerminalRenderer.h"

#include "ClusterTable.h"
#include "Graphemes.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace shellglass {

namespace {

// Faint text: halfway to the background.
QRgb faded(QRgb fg, QRgb bg) {
    // Averages each channel: a red of 0xDC over 0x08 becomes (220 + 8) / 2 = 114.
    return qRgb((qRed(fg) + qRed(bg)) / 2, (qGreen(fg) + qGreen(bg)) / 2,
                (qBlue(fg) + qBlue(bg)) / 2);
}

// A cluster shown in emoji presentation: pictographs, flags, keycaps, anything with VS16.
bool emojiCluster(const QString& text) {
    // Decides on the first code point that marks emoji presentation; a VS15 (U+FE0E) anywhere in
    // the cluster still turns it back to text.
    for (const char32_t c : text.toUcs4())
        if (c == 0xfe0f || c == 0x20e3 || Graphemes::of(c).pictographic ||
            Graphemes::of(c).breakClass == Graphemes::RegionalIndicator)
            return !text.toUcs4().contains(0xfe0e);
    return false;
}

int styleOf(const Cell& cell) {
    // Gives 0 to 3, with bit 0 for bold and bit 1 for italic; this is the style index passed to
    // glyphs_.
    return ((cell.attrs & CellBold) ? 1 : 0) | ((cell.attrs & CellItalic) ? 2 : 0);
}

} // namespace

TerminalRenderer::TerminalRenderer(const TerminalPalette& palette, int pixelSize)
    : palette_(palette), glyphs_(pixelSize) {
    const QFontMetricsF metrics(glyphs_.font(GlyphCache::Regular));
    // Subtracting 0.05 before rounding up keeps an advance just over a whole pixel, such as 8.02,
    // at 8 rather than 9; no metric drops below one pixel.
    cellWidth_ = std::max(
        1, static_cast<int>(std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) - 0.05)));
    cellHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.ascent() + metrics.descent())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    underlineOffset_ = std::max(1, static_cast<int>(std::lround(metrics.underlinePos())));
    strikeOffset_ = std::max(1, static_cast<int>(std::lround(metrics.xHeight() / 2)));
    healthy_ = glyphs_.valid();
}

void TerminalRenderer::paintDecorations(QPainter& painter, int x, int top, int width,
                                        const Cell& cell, QRgb fg, QRgb underline, bool hovered) {
    const int baseline = top + ascent_;
    const QColor colour = QColor::fromRgb(underline);
    // A hovered link is underlined, unless the program underlines it itself.
    switch (cell.underline() == 0 && hovered ? 1 : cell.underline()) {
    case 1:
        painter.fillRect(x, baseline + underlineOffset_, width, 1, colour);
        break;
    case 2:
        painter.fillRect(x, baseline + underlineOffset_ - 1, width, 1, colour);
        painter.fillRect(x, baseline + underlineOffset_ + 1, width, 1, colour);
        break;
    case 3: {
        QPainterPath wave;
        const double y = baseline + underlineOffset_ + 0.5;
        wave.moveTo(x, y);
        // A zigzag of two-pixel steps alternating between y + 1.5 and y: for width 4 from x = 0 it
        // goes to (2, y + 1.5) and then to (4, y).
        for (int i = 0; i < width; i += 2)
            wave.lineTo(x + i + 2, (i / 2) % 2 ? y : y + 1.5);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1));
        painter.drawPath(wave);
        painter.restore();
        break;
    }
    // Any other underline value draws no line, but strike-through below is still drawn.
    default:
        break;
    }
    if (cell.attrs & CellStrike)
        painter.fillRect(x, baseline - strikeOffset_, width, 1, QColor::fromRgb(fg));
}

const QImage& TerminalRenderer::clusterImage(const Cell& cell, int style, QRgb fg, int width,
                                             qreal ratio) {
    const ClusterKey key{cell.ch, cell.mark, fg, style, ratio};
    // The returned reference is only good until the next call, which may clear or grow the cache;
    // when full, the whole cache is dropped.
    if (const auto found = clusterImages_.constFind(key); found != clusterImages_.constEnd())
        return *found;
    if (clusterImages_.size() >= kClusterImages)
        clusterImages_.clear();
    QString text;
    ClusterTable::appendText(text, cell.ch, cell.mark);
    const QSize box(width, cellHeight_);
    // The image is sized in device pixels but carries the ratio, so the drawing below uses
    // cell-sized logical coordinates.
    QImage image(box * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (emojiCluster(text)) {
        // Shaped whole in the emoji font (a ZWJ sequence is one glyph only there), drawn large
        // and scaled into its two cells.
        // Without font merging: a VS16 or ZWJ that Qt drew from another font would split the
        // sequence. A cluster the emoji font lacks goes through the fallback fonts.
        QFont font(QStringLiteral("Noto Color Emoji"));
        // Drawn at four times the cell height and then scaled down, so scaling works from a large
        // source.
        font.setPixelSize(4 * cellHeight_);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QFontMetricsF lookup(font);
        const QList<uint> codePoints = text.toUcs4();
        // VS16 and ZWJ do not count against the emoji font; any other code point it lacks sends
        // the whole cluster to the style's font at the same size.
        const bool whole = std::all_of(codePoints.begin(), codePoints.end(), [&](uint c) {
            return c == 0xfe0f || c == 0x200d || lookup.inFontUcs4(c);
        });
        if (!whole) {
            font = glyphs_.font(style);
            font.setPixelSize(4 * cellHeight_);
        }
        const QFontMetricsF metrics(font);
        const QSizeF drawn(std::max(1.0, metrics.horizontalAdvance(text)), metrics.height());
        QImage large(drawn.toSize(), QImage::Format_ARGB32_Premultiplied);
        large.fill(Qt::transparent);
        QPainter big(&large);
        big.setFont(font);
        big.setPen(QColor::fromRgb(fg));
        big.drawText(QRectF(QPointF(0, 0), drawn), Qt::AlignCenter, text);
        big.end();
        // Fits within 92% of the box while keeping the aspect ratio, then centres it: a square
        // drawing in a 20 by 30 box becomes 18.4 by 18.4.
        const QSizeF fit = drawn.scaled(QSizeF(box) * 0.92, Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF((box.width() - fit.width()) / 2, (box.height() - fit.height()) / 2),
                   fit),
            large);
    } else {
        painter.setFont(glyphs_.font(style));
        painter.setPen(QColor::fromRgb(fg));
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(box)), Qt::AlignHCenter | Qt::AlignVCenter,
                         text);
    }
    painter.end();
    return *clusterImages_.insert(key, image);
}

void TerminalRenderer::paintRow(QPainter& painter, int left, int top,
                                const std::vector<Cell>& cells, const RowDecoration& decoration) {
    const int count = static_cast<int>(cells.size());
    const int baseline = top + ascent_;

    auto colours = [&](int col, const Cell& cell, QRgb& fg, QRgb& bg) {
        fg = cell.fg;
        bg = cell.bg;
        // Reverse video applies when exactly one of the cell and the screen is reversed. Selection
        // then replaces the background, and a block cursor replaces both colours.
        if (((cell.attrs & CellReverse) != 0) != decoration.reverseVideo)
            std::swap(fg, bg);
        if (col >= decoration.selectionStart && col < decoration.selectionEnd)
            bg = palette_.selection;
        if (col == decoration.cursorColumn && decoration.cursor == Cursor::Block) {
            fg = decoration.reverseVideo ? palette_.cursor : palette_.cursorText;
            bg = decoration.reverseVideo ? palette_.cursorText : palette_.cursor;
        }
    };

    // Backgrounds first, merged into runs of one colour; the row was cleared to `base`.
    const QRgb base = decoration.reverseVideo ? palette_.foreground : palette_.background;
    int runStart = 0;
    QRgb runBackground = base;
    auto fillRun = [&](int end) {
        // Runs in the base colour are skipped: backgrounds base, A, A, base give one fill over
        // columns 1 to 2, two cells wide.
        if (runBackground != base)
            painter.fillRect(left + runStart * cellWidth_, top, (end - runStart) * cellWidth_,
                             cellHeight_, QColor::fromRgb(runBackground));
    };
    for (int col = 0; col < count; ++col) {
        QRgb fg;
        QRgb bg;
        colours(col, cells[col], fg, bg);
        if (bg != runBackground) {
            fillRun(col);
            runStart = col;
            runBackground = bg;
        }
    }
    fillRun(count);

    // Glyphs: runs of one colour and style from the terminal font.
    int runStyle = -1;
    QRgb runColour = 0;
    auto flush = [&] {
        if (runGlyphs_.empty())
            return;
        QGlyphRun run;
        run.setRawFont(glyphs_.rawFont(runStyle));
        run.setGlyphIndexes(QList<quint32>(runGlyphs_.begin(), runGlyphs_.end()));
        run.setPositions(QList<QPointF>(runPositions_.begin(), runPositions_.end()));
        painter.setPen(QColor::fromRgb(runColour));
        // Positions are absolute, so the run is drawn at the origin.
        painter.drawGlyphRun(QPointF(0, 0), run);
        runGlyphs_.clear();
        runPositions_.clear();
    };

    for (int col = 0; col < count; ++col) {
        const Cell& cell = cells[col];
        // The second half of a wide character is drawn by its first half, which spans two cells.
        if (cell.width == 0)
            continue;
        QRgb fg;
        QRgb bg;
        colours(col, cell, fg, bg);
        const int x = left + col * cellWidth_;
        const int width = cellWidth_ * (cell.width == 2 ? 2 : 1);
        // An extras index of 0 means none, and an index past the table is ignored.
        const CellExtras* extras =
            cell.extras != 0 && decoration.extras && cell.extras < decoration.extras->size()
                ? &(*decoration.extras)[cell.extras]
                : nullptr;
        if (extras && extras->faint)
            fg = faded(fg, bg);
        const bool hovered = extras && extras->link != 0 && extras->link == decoration.hoveredLink;
        // Decorations go before the glyph so the text lies over them, and before the blank check
        // so underlined spaces still show.
        if ((cell.attrs & (CellUnderlineMask | CellStrike)) || hovered)
            paintDecorations(painter, x, top, width, cell, fg,
                             extras && extras->underlineColoured ? extras->underline : fg, hovered);
        if (cell.ch == 0 || cell.ch == U' ')
            continue;
        const int style = styleOf(cell);
        const bool cluster = ClusterTable::isStandIn(cell.ch);
        const quint32 glyph = cell.mark || cluster ? 0 : glyphs_.glyph(style, cell.ch);
        if (glyph == 0) {
            // Flushing first keeps the earlier glyphs painted in column order before this one.
            flush();
            if (cluster) {
                const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
                painter.drawImage(QPointF(x, top), clusterImage(cell, style, fg, width, ratio));
            } else {
                QString text;
                ClusterTable::appendText(text, cell.ch, cell.mark);
                painter.setFont(glyphs_.font(style));
                painter.setPen(QColor::fromRgb(fg));
                painter.drawText(QPointF(x, baseline), text);
            }
            continue;
        }
        if (style != runStyle || fg != runColour) {
            flush();
            runStyle = style;
            runColour = fg;
        }
        runGlyphs_.push_back(glyph);
        runPositions_.emplace_back(x, baseline);
    }
    // Sends the glyphs still pending at the row's end; flush clears the shared buffers for the
    // next batch.
    flush();

    const int cx = left + decoration.cursorColumn * cellWidth_;
    // On a reversed screen the cursor takes the dark colour, to stay visible.
    const QColor cursorColour =
        QColor::fromRgb(decoration.reverseVideo ? palette_.cursorText : palette_.cursor);
    switch (decoration.cursor) {
    case Cursor::HollowBlock:
        painter.save();
        painter.setPen(QPen(cursorColour, 1));
        painter.setBrush(Qt::NoBrush);
        // Half-pixel offsets put the one-pixel pen on pixel centres, keeping the outline inside
        // the cell.
        painter.drawRect(QRectF(cx + 0.5, top + 0.5, cellWidth_ - 1, cellHeight_ - 1));
        painter.restore();
        break;
    case Cursor::Underline:
        painter.fillRect(cx, top + cellHeight_ - 2, cellWidth_, 2, cursorColour);
        break;
    case Cursor::Bar:
        painter.fillRect(cx, top, 2, cellHeight_, cursorColour);
        break;
    // A block cursor was already drawn through the cell colours; any other value draws nothing.
    default:
        break;
    }
}

} // namespace shellglass
