#pragma once

// What a page shows while it has nothing yet: a large symbol, a title and one line of
// explanation, centred, at least 380 px high.

#include <QWidget>

class QLabel;
class StudioSymbol;

class EmptyStage : public QWidget {
    Q_OBJECT
public:
    EmptyStage(const QString& title, const QString& detail, const QString& symbol,
               QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& detail, const QString& symbol);
    QString title() const;
    QString detail() const;
    QString symbol() const;

private:
    StudioSymbol* m_symbol;
    QLabel* m_title;
    QLabel* m_detail;
};
