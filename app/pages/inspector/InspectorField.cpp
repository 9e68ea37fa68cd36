/*
 * Implements one inspector field as a caption label over a selectable, wrapping value label, plus
 * the hairline divider widget. setField compares with the last field it applied and touches only
 * the labels whose text or set state changed.
 */
#include "pages/inspector/InspectorField.h"

#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"
#include "theme/StudioTheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The value breaks anywhere with no line limit, so a long unbroken id wraps inside the column
// rather than widening it.
InspectorField::InspectorField(QWidget* parent)
    : QWidget(parent), m_label(Studio::makeFieldLabel({}, this)),
      m_value(
          new WrappingLabel(WrappingLabel::BreakRule::Anywhere, WrappingLabel::unlimited, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    m_value->setSelectable(true);
    m_value->setFont(Studio::font(Studio::TextStyle::Callout));
    m_value->setColor(Studio::color(Studio::Role::Primary));
}

void InspectorField::setField(const pages::InspectorFieldText& field) {
    // Comparing with the stored field skips redundant updates; m_field is assigned last so these
    // checks see the previous field.
    if (field.label != m_field.label) {
        m_label->setText(field.label);
    }
    // A change in isSet alone still recolours the value: primary for a set value, tertiary for the
    // placeholder.
    if (field.value != m_field.value || field.isSet != m_field.isSet) {
        m_value->setText(field.value);
        m_value->setColor(
            Studio::color(field.isSet ? Studio::Role::Primary : Studio::Role::Tertiary));
    }
    m_field = field;
}

namespace {
class InspectorDivider : public QWidget {
public:
    explicit InspectorDivider(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // StrokeStrong at 0.4 across the whole 1 px height draws a single hairline over the full
        // width.
        painter.fillRect(rect(), Studio::color(Studio::Role::StrokeStrong, 0.4));
    }
};
} // namespace

namespace pages {
QWidget* makeInspectorDivider(QWidget* parent) {
    return new InspectorDivider(parent);
}
} // namespace pages
