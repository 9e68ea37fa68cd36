#include "components/StudioPanel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

StudioPanel::StudioPanel(QWidget* parent, int spacing)
    : QWidget(parent), m_body(new QVBoxLayout(this)) {
    const int pad = Studio::Metrics::panelPadding;
    m_body->setContentsMargins(pad, pad, pad, pad);
    m_body->setSpacing(spacing);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StudioPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Studio::paintPanel(p, QRectF(rect()));
}

HoverLift::HoverLift(QWidget* card, qreal scale)
    : QObject(card), m_scale(scale), m_amount(card, 0.0) {
    card->setAttribute(Qt::WA_Hover);
    card->installEventFilter(this);
}

qreal HoverLift::currentScale() const {
    return 1.0 + (m_scale - 1.0) * m_amount.value();
}

void HoverLift::apply(QPainter& painter, const QRectF& rect) const {
    const qreal s = currentScale();
    painter.translate(rect.center());
    painter.scale(s, s);
    painter.translate(-rect.center());
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_hovering = event->type() == QEvent::Enter;
        m_amount.animateTo(m_hovering ? 1 : 0, Studio::easeOut(Studio::Durations::hoverLift));
    }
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
