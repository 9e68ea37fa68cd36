/*
 * Builds a treatment card as an elided demi-bold caption title in the accent colour over a
 * wrapping callout text, with a trailing stretch that keeps both at the top of the card's column.
 */
#include "pages/development/LanguageCard.h"

#include "components/ElidedLabel.h"
#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"

#include <QVBoxLayout>

LanguageCard::LanguageCard(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new ElidedLabel(this);
    m_title->setFont(Studio::font(Studio::TextStyle::Caption, QFont::DemiBold));
    m_title->setColor(Studio::color(Studio::Role::Accent));
    // Right elision keeps the title on one line when the card is narrow; the text below wraps
    // instead.
    m_title->setElideMode(Qt::ElideRight);
    column->addWidget(m_title);
    m_text = WrappingLabel::styled(Studio::font(Studio::TextStyle::Callout),
                                   Studio::color(Studio::Role::Secondary), this);
    column->addWidget(m_text);
    column->addStretch(1);
}

void LanguageCard::setContent(const Content& content) {
    m_title->setText(content.title);
    // The symbol is handed to the title label, which shows it with the title.
    m_title->setSymbol(content.symbol);
    m_text->setText(content.text);
}
