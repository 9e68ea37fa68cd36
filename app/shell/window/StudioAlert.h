#pragma once

// The application's one error alert, "Couldn’t complete that", drawn over the window's
// content. It never runs an event loop of its own: it is shown and hidden by the model's
// errorMessage, and its OK button (or Return, Enter, Escape) clears that message; Copy and
// Ctrl+C copy the whole message. While it shows it takes every key of its window, so no
// shortcut fires behind it; when it goes the keyboard returns to the widget that had it.
//
// A program's standard error can be megabytes: the alert lays out only its first and its last
// lines (where a program puts its reason), in a scrolling area that keeps the alert inside the
// window, and shows control characters as visible marks.

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class StudioButton;
class WrappingLabel;

namespace reelyard {
class PlatformServices;
}

class StudioAlert : public QWidget {
    Q_OBJECT
public:
    // Copies go to `platform`'s clipboard.
    explicit StudioAlert(reelyard::PlatformServices& platform, QWidget* parent = nullptr);

    // The message text for an error: the text itself, "Unknown error" without one.
    static QString messageText(const std::optional<QString>& error);
    // The message as shown: without the line breaks that end it (a program's standard error
    // ends in one), which would only open blank lines under it; a long one cut to its first
    // and last lines around a line that tells how much is left out; control characters as
    // their visible pictures (U+2400 to U+2421). Its cost is bounded whatever the size, but
    // for counting the left-out lines.
    static QString shownText(const QString& message);
    // A text's control characters as visible marks: escapes, NUL and every other C0 control
    // but the line break and the tab, DEL, and C1 controls; a CR LF pair is one line break.
    static QString markedControls(QStringView text);
    static QString title();

    // Shows the alert with `error`'s text, or hides it when there is none. Stays in place
    // (no new alert) when only the text changes. `film`, when given, names the film the
    // failure is of, on a line under the title that never scrolls away.
    void present(const std::optional<QString>& error, const QString& film = {});
    bool isPresented() const { return !isHidden(); }
    // The whole stored message, as copied; the label shows shownText of it.
    QString message() const { return m_text; }
    // Where the keyboard goes when the alert goes (by default, the widget that had it).
    void setReturnFocus(QWidget* widget);
    QWidget* returnFocus() const { return m_returnFocus; }
    QLabel* titleLabel() const { return m_title; }
    // The film the failure is of; hidden for a failure of the film shown.
    WrappingLabel* filmLabel() const { return m_film; }
    StudioButton* okButton() const { return m_ok; }
    StudioButton* copyButton() const { return m_copy; }
    WrappingLabel* messageLabel() const { return m_message; }
    // The area the message scrolls in; never taller than the window leaves room for.
    QScrollArea* messageArea() const { return m_scroll; }
    // The card the alert draws: its title, message and buttons.
    QWidget* card() const { return m_card; }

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
    void copyMessage();

    reelyard::PlatformServices& m_platform;
    QWidget* m_card;
    QLabel* m_title;
    WrappingLabel* m_film;
    QScrollArea* m_scroll;
    WrappingLabel* m_message;
    StudioButton* m_copy;
    StudioButton* m_ok;
    QPointer<QWidget> m_returnFocus;
    QString m_text;
    bool m_wide = false;
    bool m_followEnd = true;
};
