#pragma once

// The application's one error alert, "Couldn’t complete that", drawn over the window's
// content. It never runs an event loop of its own: it is shown and hidden by the model's
// errorMessage, and its OK button (or Return, Enter, Escape) clears that message; Ctrl+C
// copies the message. While it shows it takes every key of its window, so no shortcut fires
// behind it; when it goes the keyboard returns to the widget that had it.

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class StudioButton;
class WrappingLabel;

class StudioAlert : public QWidget {
    Q_OBJECT
public:
    explicit StudioAlert(QWidget* parent = nullptr);

    // The message text for an error: the text itself, "Unknown error" without one.
    static QString messageText(const std::optional<QString>& error);
    // The message as shown: without the line breaks that end it (a program's standard error
    // ends in one), which would only open blank lines under it.
    static QString shownText(const QString& message);
    static QString title();

    // Shows the alert with `error`'s text, or hides it when there is none. Stays in place
    // (no new alert) when only the text changes.
    void present(const std::optional<QString>& error);
    bool isPresented() const { return !isHidden(); }
    // The whole stored message, as copied; the label shows shownText of it.
    QString message() const { return m_text; }
    // Where the keyboard goes when the alert goes (by default, the widget that had it).
    void setReturnFocus(QWidget* widget);
    QWidget* returnFocus() const { return m_returnFocus; }
    StudioButton* okButton() const { return m_ok; }
    WrappingLabel* messageLabel() const { return m_message; }

signals:
    // OK or a dismissing key: the owner clears the error.
    void dismissed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParent();
    QRect cardRect() const;

    QWidget* m_card;
    QLabel* m_title;
    WrappingLabel* m_message;
    StudioButton* m_ok;
    QPointer<QWidget> m_returnFocus;
    QString m_text;
};
