/*
 * Builds one row with a caption at the leading edge and a monospaced, middle-elided value at the
 * trailing edge, kept apart by a stretch. setField stores the whole field and writes its label,
 * value and tooltip into the two labels.
 */
#include "pages/inspector/ModelField.h"

#include "components/ElidedLabel.h"
#include "components/StudioPanel.h"
#include "theme/StudioTheme.h"

#include <QHBoxLayout>
#include <QLabel>

ModelField::ModelField(QWidget* parent)
    : QWidget(parent),
      m_label(Studio::makeLabel({}, Studio::TextStyle::Caption, Studio::Role::Secondary, this)),
      m_name(new ElidedLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 0, Qt::AlignBaseline);
    // The stretch takes all spare width, so the name sits at the trailing edge however short it
    // is.
    layout->addStretch(1);
    layout->addWidget(m_name, 0, Qt::AlignBaseline);
    m_name->setFont(Studio::monoFont(10, QFont::Normal));
    m_name->setColor(Studio::color(Studio::Role::Primary));
    m_name->setElideMode(Qt::ElideMiddle);
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ModelField::setField(const pages::ModelFieldText& field) {
    // The field is kept whole so that label() and value() return what was set, not the text the
    // labels show.
    m_field = field;
    m_label->setText(field.label);
    m_name->setText(field.value);
    m_name->setToolTip(ElidedLabel::toolTipFor(field.tooltip));
}
