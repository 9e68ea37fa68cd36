/*
 * Puts the settings form in its own top-level window. The settings slot builds the content, or a
 * blank placeholder stands in, and both Escape and Ctrl+W close the window.
 */
#include "shell/settings/StudioSettingsWindow.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

StudioSettingsWindow::StudioSettingsWindow(reelyard::StudioModel& studio,
                                           const StudioSlots::View& content, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes the size of the form.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_content = content ? content(studio, this) : nullptr;
    if (!m_content) {
        m_content = new QWidget(this);
        m_content->setMinimumSize(480, 320);
    }
    layout->addWidget(m_content);
    // The shortcut is parented to this window, so Ctrl+W works while any of its controls has
    // focus, unless that control uses the key itself.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this,
            &QWidget::close);
}

void StudioSettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Escape that no field took, as in a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
