#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace shellglass {

class TerminalModel;

// A live terminal. On first show it runs `/bin/sh -c commandLine` in a new session on a
// pseudo-terminal, in workingDirectory, with the application's environment overlaid by
// `environment` (plus TERM unless the overlay sets it). It never respawns: a restart is a
// new view. Destroying the view hangs up the session.
class TerminalView : public QWidget {
    Q_OBJECT

public:
    TerminalView(QString commandLine, QString workingDirectory, QMap<QString, QString> environment,
                 TerminalModel* model, QWidget* parent = nullptr);
    ~TerminalView() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The keys the window's own shortcuts take while the view has the keyboard. Once given,
    // every other key is the program's; before, the view keeps plain keys and Ctrl+letters and
    // leaves other chords to the window's shortcuts first.
    void setWindowKeys(QList<QKeySequence> keys);

    // For tests, tools and benchmarks.
    QSize terminalSize() const;     // columns x rows
    QString rowText(int row) const; // a row as shown now (scrollback included), right-trimmed
    QString screenText() const;     // all shown rows, joined with '\n'
    qint64 processId() const;       // 0 before start and after a failed start
    int scrollOffset() const;       // lines scrolled back from the live screen
    void feedOutput(const char* bytes, qsizetype size); // as if the program had written it
    QString
    linkAt(QPoint position) const; // the target of the hyperlink shown there; empty for none

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace shellglass
