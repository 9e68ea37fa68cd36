#pragma once

// Plain text wrapped at word boundaries with no line limit and extra space between its lines;
// project text is never read as rich text.

#include <QColor>
#include <QWidget>

class ParagraphLabel : public QWidget {
    Q_OBJECT
public:
    ParagraphLabel(qreal lineSpacing, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the text out at `width`; the result is its height.
    qreal layout(int width, QPainter* painter) const;

    QString m_text;
    QColor m_color;
    qreal m_lineSpacing;
};
