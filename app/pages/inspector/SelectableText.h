#pragma once

// Plain text the user can select, on as many lines as the width needs. A run too long for a
// line (a shot id, a path) breaks where the line ends, so the text never widens its column and
// no character is cut off.

#include <QTextEdit>

class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return toPlainText(); }
    void setColor(const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
