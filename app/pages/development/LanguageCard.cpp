#include "pages/development/LanguageCard.h"

#include "components/ElidedLabel.h"
#include "components/StudioPanel.h"

#include <QLabel>
#include <QVBoxLayout>

LanguageCard::LanguageCard(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new ElidedLabel(this);
    m_title->setFont(Studio::font(Studio::TextStyle::Caption, QFont::DemiBold));
    m_title->setColor(Studio::color(Studio::Role::Accent));
    m_title->setElideMode(Qt::ElideRight);
    column->addWidget(m_title);
    m_text = Studio::makeLabel({}, Studio::TextStyle::Callout, Studio::Role::Secondary, this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_text);
    column->addStretch(1);
}

void LanguageCard::setContent(const Content& content) {
    m_title->setText(content.title);
    m_title->setSymbol(content.symbol);
    m_text->setText(content.text);
}
