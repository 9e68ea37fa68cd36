#include "components/ProofChecklistRow.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QPainter>

namespace {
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
} // namespace

ProofChecklistRow::ProofChecklistRow(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_title(title), m_symbol(symbol), m_mark(this), m_spring(this, 0.0) {
    m_mark.set(markFor(false), markColor(false), false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString ProofChecklistRow::stateText() const {
    return m_proved ? tr("Proved") : tr("Pending");
}

void ProofChecklistRow::setProved(bool proved, bool animated) {
    if (proved == m_proved) {
        return;
    }
    m_proved = proved;
    m_mark.set(markFor(proved), markColor(proved), animated);
    if (animated) {
        m_spring.animateTo(proved ? 1 : 0, Studio::spring(Studio::Durations::checklistSpring));
    } else {
        m_spring.jumpTo(proved ? 1 : 0);
    }
    update();
}

QSize ProofChecklistRow::sizeHint() const {
    const QFont font = titleFont();
    const QFontMetrics title(font);
    if (m_hintWidth < 0 || m_hintFont != font) {
        const QFontMetrics state(stateFont());
        m_hintFont = font;
        m_hintWidth = mark + gap + title.height() + labelGap + title.horizontalAdvance(m_title) +
                      gap + state.horizontalAdvance(tr("Pending"));
    }
    return {m_hintWidth, std::max(mark, title.height()) + 2};
}

QSize ProofChecklistRow::minimumSizeHint() const {
    return {mark + gap + 60, sizeHint().height()};
}

void ProofChecklistRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_spring.value();
    const qreal cy = height() / 2.0;
    m_mark.paint(p, QRectF(0, cy - mark / 2.0, mark, mark));

    const QFontMetricsF title(titleFont());
    const qreal iconSize = std::round(title.height() * 0.8);
    const qreal iconX = mark + gap;
    // The proof's symbol and title are one label, in the label's one colour.
    const QColor ink = Studio::color(Studio::Role::Primary);
    Studio::paintSymbol(p, QRectF(iconX, cy - iconSize / 2, iconSize, iconSize), m_symbol, ink);

    const QFontMetricsF state(stateFont());
    const QString stateLabel = stateText();
    const qreal stateWidth = state.horizontalAdvance(stateLabel);
    const qreal textX = iconX + iconSize + labelGap;
    const qreal textWidth = std::max<qreal>(0, width() - textX - stateWidth - gap);
    p.setFont(titleFont());
    p.setPen(ink);
    p.drawText(QRectF(textX, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(m_title, Qt::ElideRight, textWidth));

    p.setFont(stateFont());
    p.setPen(
        Studio::mix(Studio::color(Studio::Role::Tertiary), Studio::color(Studio::Role::Pass), t));
    p.drawText(QRectF(width() - stateWidth - 1, 0, stateWidth + 1, height()),
               Qt::AlignRight | Qt::AlignVCenter, stateLabel);
}
