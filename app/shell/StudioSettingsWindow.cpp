/*
 * Builds the settings window as a top-level widget holding only what the settings factory makes,
 * with no margins and sized to that content; with no factory, or one that returns null, it holds a
 * blank 480 by 320 placeholder.
 */
#include "shell/StudioSettingsWindow.h"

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
}
