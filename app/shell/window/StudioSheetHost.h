#pragma once

// Presents a sheet over the window's content: a dimmed backdrop and the sheet's own view,
// centred, sliding in. The sheet takes the mouse and the keyboard while it shows; Escape that
// no control inside took dismisses it.

#include "theme/StudioMotion.h"

#include <QPointer>
#include <QWidget>

class StudioSheetHost : public QWidget {
    Q_OBJECT
public:
    explicit StudioSheetHost(QWidget* parent = nullptr);

    // Takes ownership of `content` and shows it; an earlier sheet is discarded.
    void present(QWidget* content);
    // Discards the sheet and hides the host.
    void close();
    bool isPresented() const { return !isHidden(); }
    QWidget* content() const { return m_content; }
    // The sheet's first keyboard control, which has the keyboard when the sheet opens.
    QWidget* firstField() const;
    void focusFirstField();

signals:
    // Escape that no control inside took: the owner lowers its presentation flag.
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutContent();
    QRect contentRect() const;

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_returnFocus;
    AnimatedValue m_arrival;
};
