/*
 * A row of a symbol and wrapping text whose colour follows the receipt line's role. setLine keeps
 * the line it was given, so line() reports what is shown.
 */
#include "pages/delivery/DeliveryReceiptLine.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"

#include <QHBoxLayout>

DeliveryReceiptLine::DeliveryReceiptLine(QWidget* parent)
    : QWidget(parent),
      m_symbol(new StudioSymbol({}, Studio::color(Studio::Role::Pass),
                                Studio::pixelSize(Studio::TextStyle::Caption) + 2, this)),
      m_text(WrappingLabel::styled(Studio::font(Studio::TextStyle::Caption, QFont::DemiBold),
                                   Studio::color(Studio::Role::Pass), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top so the symbol stays beside the first line when the text wraps onto
    // several.
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

void DeliveryReceiptLine::setLine(const pages::ReceiptLine& line) {
    m_line = line;
    const QColor color = Studio::color(line.role);
    m_symbol->setSymbol(line.symbol, color, false);
    m_text->setText(line.text);
    m_text->setColor(color);
}
