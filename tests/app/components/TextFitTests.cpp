// One-line texts at the edge of their room: at every width from a little narrower than the
// text to a little wider, what a label draws fits inside it, and a text that does not fit is
// shortened with an ellipsis (or wrapped, where the label wraps), never cut at the edge.

#include "components/ElidedLabel.h"
#include "components/WrappingLabel.h"
#include "theme/StudioTheme.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Rule = WrappingLabel::BreakRule;
// The single ellipsis character that both label kinds must use where they shorten a text; three
// separate dots would fail the endsWith and contains checks below.
const QChar ellipsis(0x2026);
// The shaper may end a line or an elided text a fraction of a pixel past the width it was
// given (in the glyph's side bearing, no ink is lost there); a cut glyph is a pixel or more.
constexpr qreal slack = 0.75;

// Besides the theme's plain styles, one large demibold face with negative letter spacing and one
// small all-uppercase face with positive spacing, since spacing and case change how wide the
// shaper lays a text out.
std::vector<QFont> fonts() {
    QFont tracked = Studio::systemFont(26, QFont::DemiBold);
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    QFont capitals = Studio::systemFont(10, QFont::Medium);
    capitals.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    capitals.setCapitalization(QFont::AllUppercase);
    return {Studio::font(Studio::TextStyle::Body),
            Studio::font(Studio::TextStyle::Title3, QFont::DemiBold), tracked, capitals,
            Studio::monoFont(12)};
}

// Texts with no break point at all, with spaces, with slashes, and with only wide glyphs, so each
// break rule meets both a place it may break and none.
const char* const texts[] = {
    "Harbourwalleaandmoreandmoreandmore",
    "Lamp room at dusk",
    "media/frames/S01.png",
    "WWWWWWWWWWMMMMMMMMMM",
};

// For every font, text, break rule and line limit, the label is widened one pixel at a time
// through the point where the text stops fitting on one line.
TEST(TextAtTheEdge, AWrappingLabelDrawsWithinItsWidthAndCutsOnlyWithAnEllipsis) {
    for (const QFont& font : fonts()) {
        const QFontMetricsF metrics(font);
        for (const char* raw : texts) {
            const QString text = QString::fromUtf8(raw);
            // Rounded up so that a width of natural always has room for the whole text: an advance
            // of 143.2 px gives 144, and the sweep runs from 134 to 146.
            const int natural = int(std::ceil(metrics.horizontalAdvance(text)));
            for (const Rule rule : {Rule::Anywhere, Rule::AtSpacesAndSlashes}) {
                for (const int limit : {1, 2, WrappingLabel::unlimited}) {
                    WrappingLabel label(rule, limit);
                    label.setFont(font);
                    label.setText(text);
                    for (int width = natural - 10; width <= natural + 2; ++width) {
                        SCOPED_TRACE(text.toStdString() + " in " + font.family().toStdString() +
                                     " " + std::to_string(font.pixelSize()) + " px, limit " +
                                     std::to_string(limit) + ", width " + std::to_string(width) +
                                     " of " + std::to_string(natural));
                        label.resize(width, 200);
                        const QStringList lines = label.lines();
                        ASSERT_FALSE(lines.isEmpty());
                        for (const QString& line : lines) {
                            EXPECT_LE(metrics.horizontalAdvance(line), width + slack)
                                << line.toStdString();
                        }
                        // Whole means the text was drawn unchanged on a single line; when its
                        // advance exceeds the width even with slack, a whole line could only have
                        // been clipped.
                        const bool whole = lines.size() == 1 && lines.front() == text;
                        if (metrics.horizontalAdvance(text) > width + slack) {
                            EXPECT_FALSE(whole) << "drawn whole, cut at the edge";
                        }
                        // With one line allowed, wrapping cannot help, so a text that is not drawn
                        // whole must end in the ellipsis and the label must report itself clamped;
                        // with two lines the test does not require an ellipsis.
                        if (!whole && limit == 1) {
                            EXPECT_TRUE(lines.back().endsWith(ellipsis))
                                << lines.back().toStdString();
                            EXPECT_TRUE(label.isClamped());
                        }
                        // Without a line limit nothing may be dropped; spaces are ignored in the
                        // comparison because a break at a space may drop the space or keep it.
                        if (limit == WrappingLabel::unlimited) {
                            QString drawn = lines.join(QString());
                            EXPECT_EQ(drawn.remove(u' '), QString(text).remove(u' '))
                                << "every character shows";
                        }
                    }
                }
            }
        }
    }
}

// The same width sweep for the single-line label, with and without a symbol and for eliding at the
// end and in the middle.
TEST(TextAtTheEdge, AnElidedLabelDrawsWithinItsWidthAndCutsOnlyWithAnEllipsis) {
    for (const QFont& font : fonts()) {
        const QFontMetricsF metrics(font);
        for (const char* raw : texts) {
            const QString text = QString::fromUtf8(raw);
            for (const QString& symbol : {QString(), QStringLiteral("eye")}) {
                for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle}) {
                    ElidedLabel label;
                    label.setFont(font);
                    label.setText(text);
                    label.setSymbol(symbol);
                    label.setElideMode(mode);
                    // The room the test expects a symbol to take in front of the text: the font's
                    // line height plus 5 px, e.g. 21 px for a 16 px line; adding it to natural
                    // centres the sweep on where the text starts to need shortening.
                    const int symbolSpace = symbol.isEmpty() ? 0 : QFontMetrics(font).height() + 5;
                    const int natural =
                        int(std::ceil(metrics.horizontalAdvance(text))) + symbolSpace;
                    for (int width = natural - 10; width <= natural + 2; ++width) {
                        SCOPED_TRACE(text.toStdString() + " width " + std::to_string(width) +
                                     " of " + std::to_string(natural));
                        label.resize(width, 40);
                        const QString shown = label.shownText();
                        EXPECT_LE(metrics.horizontalAdvance(shown), width - symbolSpace + slack)
                            << shown.toStdString();
                        // Contains rather than endsWith, because ElideMiddle puts the ellipsis
                        // inside the text.
                        EXPECT_TRUE(shown == text || shown.contains(ellipsis))
                            << shown.toStdString();
                    }
                }
            }
        }
    }
}

} // namespace
