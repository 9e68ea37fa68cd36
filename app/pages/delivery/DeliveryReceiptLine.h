#pragma once

// One receipt line of the Storyreel panel: its symbol and text in the line's colour.

#include "pages/delivery/DeliveryPlan.h"

#include <QWidget>

class StudioSymbol;
class WrappingLabel;

class DeliveryReceiptLine : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryReceiptLine(QWidget* parent = nullptr);

    void setLine(const pages::ReceiptLine& line);
    const pages::ReceiptLine& line() const { return m_line; }

private:
    pages::ReceiptLine m_line;
    StudioSymbol* m_symbol;
    WrappingLabel* m_text;
};
