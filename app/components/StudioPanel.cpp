/*
 * Paints the standard panel behind a padded vertical layout, scales a hovered card through a
 * graphics effect, and builds labels in the studio's text styles. HoverLift filters its card's
 * Enter and Leave events and animates an amount between 0 and 1. Each change of that amount sets
 * the effect's scale. The effect stays enabled only while that scale differs from 1, so a card at
 * rest paints normally.
 */
#include "components/StudioPanel.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

StudioPanel::StudioPanel(QWidget* parent, int spacing)
    : QWidget(parent), m_body(new QVBoxLayout(this)) {
    const int pad = Studio::Metrics::panelPadding;
    m_body->setContentsMargins(pad, pad, pad, pad);
    m_body->setSpacing(spacing);
    // The widget fills no background of its own; paintEvent draws the panel shape, so the area
    // outside its rounded corners shows what lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void StudioPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Studio::paintPanel(p, QRectF(rect()));
}

// Draws its widget scaled about the widget's centre.
class LiftEffect : public QGraphicsEffect {
public:
    LiftEffect(qreal maxScale, QObject* parent) : QGraphicsEffect(parent), m_maxScale(maxScale) {}

    void setScale(qreal scale) {
        m_scale = scale;
        // At exactly 1 the effect is switched off, so a resting card draws directly rather than
        // through an offscreen pixmap.
        setEnabled(scale != 1.0);
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override {
        // The rect is grown by half the extra size at the largest scale, plus 1 px, so any scale
        // up to m_maxScale stays inside it. For example, a 200 px wide card at 1.02 gets dx = 200
        // × 0.02 / 2 + 1 = 3.
        const qreal dx = rect.width() * (m_maxScale - 1.0) / 2.0 + 1.0;
        const qreal dy = rect.height() * (m_maxScale - 1.0) / 2.0 + 1.0;
        return rect.adjusted(-dx, -dy, dx, dy);
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        // Scaling about the centre of the source's bounding rect grows the card evenly on every
        // side. The offset from sourcePixmap places the pixmap back at the card's logical
        // position.
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_maxScale;
    qreal m_scale = 1.0;
};

HoverLift::HoverLift(QWidget* card, qreal scale)
    : QObject(card), m_scale(scale), m_amount(card, 0.0),
      m_effect(new LiftEffect(std::max<qreal>(scale, 1.0), card)) {
    card->setAttribute(Qt::WA_Hover);
    // The lift is a child of the card and filters the card's events, so it lives and dies with the
    // card.
    card->installEventFilter(this);
    m_effect->setEnabled(false);
    card->setGraphicsEffect(m_effect);
    connect(&m_amount, &AnimatedValue::valueChanged, this, &HoverLift::show);
}

qreal HoverLift::currentScale() const {
    // Interpolates linearly from 1 to m_scale by the animated amount: with a scale of 1.03 and an
    // amount of 0.5, the result is 1.015.
    return 1.0 + (m_scale - 1.0) * m_amount.value();
}

void HoverLift::show() {
    m_effect->setScale(currentScale());
}

void HoverLift::setHovering(bool hovering, bool animated) {
    m_hovering = hovering;
    if (animated) {
        m_amount.animateTo(hovering ? 1 : 0, Studio::easeOut(Studio::Durations::hoverLift));
    } else {
        m_amount.jumpTo(hovering ? 1 : 0);
    }
    // show() is also called directly, so the effect matches the amount right away, including after
    // a jump.
    show();
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        setHovering(event->type() == QEvent::Enter);
    }
    // The event is never consumed; the card still receives its own Enter and Leave.
    return QObject::eventFilter(watched, event);
}

namespace Studio {

QLabel* makeLabel(const QString& text, const QFont& font, Role role, QWidget* parent) {
    auto* label = new QLabel(parent);
    style(label, font, role);
    label->setText(text);
    return label;
}

QLabel* makeLabel(const QString& text, TextStyle textStyle, Role role, QWidget* parent) {
    return makeLabel(text, font(textStyle), role, parent);
}

QLabel* makePanelTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    panelTitle(label);
    label->setText(text);
    return label;
}

QLabel* makeFieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    fieldLabel(label);
    label->setText(text);
    return label;
}

QLabel* makeTimecodeLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    timecodeStyle(label);
    label->setText(text);
    return label;
}

} // namespace Studio
