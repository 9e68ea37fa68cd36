#pragma once

#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

// Plain text on as many lines as it needs, broken only at spaces, after slashes and at its own
// line breaks, so a path or a file name such as "film-project.json" never splits at a hyphen.
// A run with no such place that is wider than a line is cut where the line ends: nothing is
// ever hidden. The context menu copies the whole text.
class WrappedLabel : public QWidget {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    // The lines `text` takes at `width` (trailing spaces of a broken line dropped).
    static QStringList wrap(const QString& text, const QFontMetricsF& metrics, qreal width);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    QStringList lines() const; // as shown at the current width

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
