/*
 * Draws primary and secondary push buttons whose fill, border and scale follow two animated
 * values: hover, driven by enter and leave events, and press, driven by the pressed and released
 * signals. Each kind reads its fill opacities from one table; paintEvent blends from resting to
 * hovered by the hover value, then towards pressed by the press value. Return and Enter click a
 * focused button ahead of window shortcuts, and setReturnShortcut adds window-wide ones. The
 * label's text width is cached per text and font.
 */
#include "components/StudioButton.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include <cmath>

namespace {

// Fill opacities for each state, applied to the kind's fill colour.
struct FillTable {
    qreal disabled, pressed, hovered, resting;
};

constexpr FillTable primaryFill{0.35, 0.8, 1.0, 0.9};
constexpr FillTable secondaryFill{0.03, 0.12, 0.09, 0.06};

qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}

// Keypad Enter carries the keypad modifier, which is masked out; any other modifier means the key
// is not taken as Return.
bool isReturn(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

StudioButton::StudioButton(Kind kind, const QString& text, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_symbol(symbol), m_hover(this, 0.0),
      m_press(this, 0.0) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A primary press eases in, while a secondary one changes at once.
    connect(this, &QAbstractButton::pressed, this, [this] {
        if (m_kind == Kind::Primary) {
            m_press.animateTo(1, Studio::easeOut(Studio::Durations::press));
        } else {
            m_press.jumpTo(1);
        }
    });
    connect(this, &QAbstractButton::released, this, [this] {
        if (m_kind == Kind::Primary) {
            m_press.animateTo(0, Studio::easeOut(Studio::Durations::press));
        } else {
            m_press.jumpTo(0);
        }
    });
}

void StudioButton::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) {
        return;
    }
    m_symbol = symbol;
    updateGeometry();
    update();
}

void StudioButton::setMinimumLabelWidth(int width) {
    // Negative widths clamp to 0.
    m_minimumLabelWidth = std::max(0, width);
    updateGeometry();
}

void StudioButton::setReturnShortcut() {
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Each call adds two shortcuts, for Return and Enter, owned by the button and active
        // anywhere in its window.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // A disabled or hidden button ignores the shortcut.
            if (isEnabled() && isVisible()) {
                animateClick();
            }
        });
    }
}

bool StudioButton::event(QEvent* event) {
    // As on other desktops here, Return is the focused button's before any default's shortcut.
    if (event->type() == QEvent::ShortcutOverride && isEnabled() &&
        isReturn(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractButton::event(event);
}

void StudioButton::keyPressEvent(QKeyEvent* event) {
    if (isReturn(event)) {
        event->accept();
        // Auto-repeats are accepted but don't click, so holding Return clicks once.
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

qreal StudioButton::restingFillOpacity() const {
    // The states are checked in priority order: disabled, then pressed, then hovered, then
    // resting.
    const FillTable& t = m_kind == Kind::Primary ? primaryFill : secondaryFill;
    if (!isEnabled()) {
        return t.disabled;
    }
    if (isDown()) {
        return t.pressed;
    }
    return m_hovering ? t.hovered : t.resting;
}

QFont StudioButton::labelFont() const {
    return Studio::font(Studio::TextStyle::Body,
                        m_kind == Kind::Primary ? QFont::DemiBold : QFont::Medium);
}

QSize StudioButton::labelSize() const {
    const QFont font = labelFont();
    const QFontMetrics fm(font);
    // The cached width is measured again when the text or the label font changes.
    if (m_measuredWidth < 0 || m_measuredText != text() || m_measuredFont != font) {
        m_measuredText = text();
        m_measuredFont = font;
        m_measuredWidth = fm.horizontalAdvance(m_measuredText);
    }
    int width = m_measuredWidth;
    if (!m_symbol.isEmpty()) {
        // A symbol takes a square of the line height, plus the icon gap only when there is text
        // beside it.
        width += fm.height() + (text().isEmpty() ? 0 : Studio::Metrics::buttonIconGap);
    }
    return {std::max(width, m_minimumLabelWidth), fm.height()};
}

QSize StudioButton::sizeHint() const {
    const bool primary = m_kind == Kind::Primary;
    const int padH =
        primary ? Studio::Metrics::primaryButtonPadH : Studio::Metrics::secondaryButtonPadH;
    const int padV =
        primary ? Studio::Metrics::primaryButtonPadV : Studio::Metrics::secondaryButtonPadV;
    const QSize label = labelSize();
    return {label.width() + 2 * padH, label.height() + 2 * padV};
}

QSize StudioButton::minimumSizeHint() const {
    return sizeHint();
}

void StudioButton::setHovering(bool hovering) {
    if (hovering == m_hovering) {
        return;
    }
    m_hovering = hovering;
    m_hover.animateTo(hovering ? 1 : 0, Studio::easeOut(Studio::Durations::hover));
}

void StudioButton::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void StudioButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void StudioButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

void StudioButton::paintEvent(QPaintEvent*) {
    using Studio::Role;
    const bool primary = m_kind == Kind::Primary;
    const FillTable& table = primary ? primaryFill : secondaryFill;
    const bool enabled = isEnabled();
    const qreal hover = m_hover.value();
    const qreal press = m_press.value();

    qreal fill = table.disabled;
    if (enabled) {
        // A primary button with hover 1 and press 0.5 gives lerp(0.9, 1.0, 1) = 1.0, then
        // lerp(1.0, 0.8, 0.5) = 0.9.
        fill = lerp(lerp(table.resting, table.hovered, hover), table.pressed, press);
    }
    const qreal scale = enabled ? lerp(1.0, Studio::Metrics::pressedScale, press) : 1.0;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // Scaling about the centre shrinks the pressed button in place rather than towards its corner.
    p.translate(bounds.center());
    p.scale(scale, scale);
    p.translate(-bounds.center());

    const qreal radius = Studio::Metrics::buttonRadius;
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::color(primary ? Role::Accent : Role::Glass, fill));
    p.drawRoundedRect(bounds, radius, radius);
    if (!primary) {
        const QColor border = enabled ? Studio::mix(Studio::color(Role::Stroke),
                                                    Studio::color(Role::StrokeStrong), hover)
                                      : Studio::color(Role::Stroke);
        Studio::strokeInside(p, bounds, radius, border);
    }
    if (Studio::showsFocusRing(this)) {
        Studio::paintFocusRing(p, bounds, radius);
    }

    QColor ink;
    if (primary) {
        ink = Studio::color(Role::OnAccent, enabled ? 1.0 : 0.55);
    } else {
        ink = Studio::color(enabled ? Role::Primary : Role::Tertiary);
    }
    const QFont f = labelFont();
    const QFontMetricsF fm(f);
    const qreal textWidth = fm.horizontalAdvance(text());
    // The symbol is 86% of the line height, centred in a slot one line height square.
    const qreal iconSize = m_symbol.isEmpty() ? 0 : std::round(fm.height() * 0.86);
    const qreal gap = (m_symbol.isEmpty() || text().isEmpty()) ? 0 : Studio::Metrics::buttonIconGap;
    const qreal contentWidth = textWidth + (m_symbol.isEmpty() ? 0 : fm.height() + gap);
    // Symbol, gap and text are centred together as one run.
    qreal x = bounds.center().x() - contentWidth / 2;
    if (!m_symbol.isEmpty()) {
        const QRectF iconRect(x + (fm.height() - iconSize) / 2, bounds.center().y() - iconSize / 2,
                              iconSize, iconSize);
        Studio::paintSymbol(p, iconRect, m_symbol, ink);
        x += fm.height() + gap;
    }
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(x, bounds.top(), textWidth + 1, bounds.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

namespace Studio {

StudioButton* primaryButton(const QString& text, const QString& symbol, QWidget* parent) {
    return new StudioButton(StudioButton::Kind::Primary, text, symbol, parent);
}

StudioButton* secondaryButton(const QString& text, const QString& symbol, QWidget* parent) {
    return new StudioButton(StudioButton::Kind::Secondary, text, symbol, parent);
}

} // namespace Studio
