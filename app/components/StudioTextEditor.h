#pragma once

// The studio's multi-line plain-text field: a rounded field with a placeholder, a border that
// turns to the accent while focused (ease-out 0.15 s) and a minimum height, which is also the
// height it asks for; a layout may give it more.

#include "theme/StudioMotion.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

class StudioTextEditor : public QWidget {
    Q_OBJECT
public:
    StudioTextEditor(const QString& placeholder, const QFont& font, int minHeight,
                     QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isFocused() const { return m_focused; }
    bool isPlaceholderVisible() const;
    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* placeholderLabel() const { return m_placeholder; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textChanged(const QString& text);
    void focusedChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFocused(bool focused);

    QPlainTextEdit* m_editor;
    QLabel* m_placeholder;
    bool m_focused = false;
    AnimatedValue m_focus;
};
