#pragma once

// Plain text wrapped at word boundaries to at most `maximumLines` lines; text that needs more
// is cut at the end of the last line with an ellipsis. Project text is never read as rich text.

#include <QColor>
#include <QWidget>

class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClampedLabel(int maximumLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    int maximumLines() const { return m_maximumLines; }

    // The lines as drawn at `width`: at most maximumLines, the last one elided when cut.
    QStringList linesForWidth(int width) const;
    // The same for any text and font, for cards that paint their own text.
    static QStringList clampLines(const QString& text, const QFont& font, int width,
                                  int maximumLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    int m_maximumLines;
};
