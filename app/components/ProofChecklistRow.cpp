/*
 * Paints one checklist row and answers the layout's height-for-width questions. measureTexts
 * caches the title's width and the widths of both state words for the current title font, so
 * heightForWidth settles most widths with one comparison and only runs the wrapping layout when
 * the title overflows its room. The title's room is the row width less the mark, gap, symbol,
 * label gap, the current state word and one more gap. setProved swaps the mark through the
 * SymbolTransition and moves the spring, whose value paintEvent uses to blend the state word from
 * the tertiary colour to the pass colour.
 */
#include "components/ProofChecklistRow.h"

#include "components/WrappingLabel.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// mark is the side of the proved mark; gap separates the mark from the symbol and the title from
// the state word; labelGap separates the symbol from the title.
constexpr int mark = 15;
constexpr int gap = 10;
constexpr int labelGap = 6;

QFont titleFont() {
    return Studio::font(Studio::TextStyle::Callout);
}
QFont stateFont() {
    return Studio::font(Studio::TextStyle::Caption2, QFont::Medium);
}

QString markFor(bool proved) {
    return proved ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}
QColor markColor(bool proved) {
    return Studio::color(proved ? Studio::Role::Pass : Studio::Role::Secondary);
}

// The symbol's side is 80% of the title's line height, rounded: a 20 px line gives a 16 px symbol.
qreal iconSide() {
    return std::round(QFontMetricsF(titleFont()).height() * 0.8);
}
// The x where the title starts. With a 16 px symbol it is 15 + 10 + 16 + 6 = 47.
qreal textLeft() {
    return mark + gap + iconSide() + labelGap;
}
} // namespace

ProofChecklistRow::ProofChecklistRow(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_title(title), m_symbol(symbol), m_mark(this), m_spring(this, 0.0) {
    // A new row starts pending with no animation, which matches m_proved's false and the spring's
    // 0.
    m_mark.set(markFor(false), markColor(false), false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets layouts call heightForWidth, so a row whose title wraps is given the
    // extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString ProofChecklistRow::stateText() const {
    return m_proved ? tr("Proved") : tr("Pending");
}

void ProofChecklistRow::setProved(bool proved, bool animated) {
    // Returning early keeps a repeated call from restarting the mark transition or the spring.
    if (proved == m_proved) {
        return;
    }
    m_proved = proved;
    m_mark.set(markFor(proved), markColor(proved), animated);
    if (animated) {
        // The spring runs towards 1 for proved and 0 for pending; paintEvent reads its value as
        // the blend between the two state colours.
        m_spring.animateTo(proved ? 1 : 0, Studio::spring(Studio::Durations::checklistSpring));
    } else {
        m_spring.jumpTo(proved ? 1 : 0);
    }
    update();
}

QSize ProofChecklistRow::sizeHint() const {
    const QFont font = titleFont();
    const QFontMetrics title(font);
    // The hint is rebuilt when the title font changes. It reserves a square of the title's line
    // height for the symbol and the width of "Pending" whatever the state.
    if (m_hintWidth < 0 || m_hintFont != font) {
        const QFontMetrics state(stateFont());
        m_hintFont = font;
        m_hintWidth = mark + gap + title.height() + labelGap + title.horizontalAdvance(m_title) +
                      gap + state.horizontalAdvance(tr("Pending"));
    }
    // Height is the taller of the mark and one title line, plus 2 px, the same as heightForWidth's
    // one-line case.
    return {m_hintWidth, std::max(mark, title.height()) + 2};
}

QSize ProofChecklistRow::minimumSizeHint() const {
    // The minimum keeps only 60 px beyond the mark and gap; a narrower title wraps instead of
    // being cut.
    return {mark + gap + 60, sizeHint().height()};
}

void ProofChecklistRow::measureTexts() const {
    const QFont font = titleFont();
    // Both caches are keyed on the font; -1 marks a width not yet measured.
    if (m_titleWidth < 0 || m_titleFont != font) {
        // Layouts ask every row's height at a few widths on each pass; shaping is kept out.
        m_titleFont = font;
        m_titleWidth = QFontMetricsF(font).horizontalAdvance(m_title);
        const QFontMetricsF state(stateFont());
        m_stateWidths = {state.horizontalAdvance(tr("Pending")),
                         state.horizontalAdvance(tr("Proved"))};
    }
}

qreal ProofChecklistRow::titleRoom(int width) const {
    measureTexts();
    // The room depends on the state shown, so a proved row gives up the width of "Proved" rather
    // than "Pending".
    const qreal stateWidth = m_proved ? m_stateWidths.second : m_stateWidths.first;
    // Clamped to 1 so the wrapper never gets zero or negative room. A 300 px row with textLeft 47
    // and a 50 px state word leaves 300 − 47 − 50 − 10 = 193.
    return std::max<qreal>(1, width - textLeft() - stateWidth - gap);
}

QStringList ProofChecklistRow::titleLines(int width) const {
    return WrappingLabel::layoutLines(m_title, titleFont(), titleRoom(width),
                                      WrappingLabel::BreakRule::Anywhere);
}

int ProofChecklistRow::heightForWidth(int width) const {
    // titleRoom runs measureTexts first, so m_titleWidth and m_titleFont read below are current.
    const qreal room = titleRoom(width);
    // Most widths hold the title on one line, which needs no layout.
    const qsizetype lines = m_titleWidth + 1 <= room
                                ? 1
                                : std::max<qsizetype>(1, titleLines(width).size());
    const QFontMetricsF title(m_titleFont);
    // One line uses the integer font height, as sizeHint does; more lines use ceil(lines ×
    // lineSpacing), so 2 lines at 17.5 px give 35.
    const int text = lines == 1 ? QFontMetrics(m_titleFont).height()
                                : int(std::ceil(lines * title.lineSpacing()));
    return std::max(mark, text) + 2;
}

void ProofChecklistRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_spring.value();
    const qreal cy = height() / 2.0;
    m_mark.paint(p, QRectF(0, cy - mark / 2.0, mark, mark));

    const QFontMetricsF title(titleFont());
    const qreal iconSize = iconSide();
    const qreal iconX = mark + gap;
    // The proof's symbol and title are one label, in the label's one colour.
    const QColor ink = Studio::color(Studio::Role::Primary);
    Studio::paintSymbol(p, QRectF(iconX, cy - iconSize / 2, iconSize, iconSize), m_symbol, ink);

    const QFontMetricsF state(stateFont());
    const QString stateLabel = stateText();
    const qreal stateWidth = state.horizontalAdvance(stateLabel);
    const qreal textX = textLeft();
    // Clamped to 0 so a row narrower than its fixed parts draws no negative text rect.
    const qreal textWidth = std::max<qreal>(0, width() - textX - stateWidth - gap);
    p.setFont(titleFont());
    p.setPen(ink);
    const QStringList lines = titleLines(width());
    if (lines.size() <= 1) {
        p.drawText(QRectF(textX, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_title);
    } else {
        // The lines are stacked so the block is centred on cy: 3 lines at 18 px put the first top
        // at cy − 27.
        qreal y = cy - lines.size() * title.lineSpacing() / 2;
        for (const QString& line : lines) {
            p.drawText(QRectF(textX, y, textWidth, title.lineSpacing()),
                       Qt::AlignLeft | Qt::AlignVCenter, line);
            y += title.lineSpacing();
        }
    }

    p.setFont(stateFont());
    p.setPen(
        Studio::mix(Studio::color(Studio::Role::Tertiary), Studio::color(Studio::Role::Pass), t));
    // The state word is right-aligned against the row's right edge in a rect one pixel wider than
    // its measured width.
    p.drawText(QRectF(width() - stateWidth - 1, 0, stateWidth + 1, height()),
               Qt::AlignRight | Qt::AlignVCenter, stateLabel);
}
