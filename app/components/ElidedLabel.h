#pragma once

#include <QWidget>

// One line of plain text, shortened in the middle when it does not fit, so the
// start and the end of a long path stay visible. An optional symbol leads it.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setElideMode(Qt::TextElideMode mode);
    QString shownText() const; // the text as it fits now
    // The tooltip that shows `text` exactly, also one that looks like markup.
    static QString toolTipFor(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSpace() const;

    QString m_text;
    QString m_symbol;
    QColor m_color;
    Qt::TextElideMode m_mode = Qt::ElideMiddle;
};
