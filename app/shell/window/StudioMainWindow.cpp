/*
 * Builds the main window around the root view and the menus, then ties the keyboard to the
 * workspace page whenever nothing else holds it. A focus keeper and a key guard are parented to
 * the window: the keeper gets a callback that focuses the page area, and the guard gets a
 * predicate that is true while the sheet or the alert is presented. The settings window is created
 * on first request and is reached through a QPointer, so a new one is built after closing deletes
 * it.
 */
#include "shell/window/StudioMainWindow.h"

#include "shell/keys/WindowKeyGuard.h"
#include "shell/settings/StudioSettingsWindow.h"
#include "shell/window/ActionFocusKeeper.h"
#include "shell/window/StudioAlert.h"
#include "shell/window/StudioMenus.h"
#include "shell/window/StudioRootView.h"
#include "shell/window/StudioSheetHost.h"
#include "shell/workspace/StudioWorkspaceView.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QMenuBar>

// m_slots is declared before m_root, so it is initialized first, and the root view receives the
// moved slots rather than the emptied parameter.
StudioMainWindow::StudioMainWindow(reelyard::StudioModel& studio, StudioSlots screens,
                                   QWidget* parent)
    : QMainWindow(parent), m_studio(studio), m_slots(std::move(screens)),
      m_root(new StudioRootView(studio, m_slots, this)),
      m_menus(new StudioMenus(studio, menuBar(), this)) {
    setPalette(Studio::windowPalette());
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setCentralWidget(m_root);
    // The root view may already have set a film's title during its own construction, so the
    // default only fills an empty title.
    if (windowTitle().isEmpty()) {
        setWindowTitle(QStringLiteral("Reelyard"));
    }
    // The callback does nothing on the welcome screen, where there is no page to focus.
    new ActionFocusKeeper(studio, this, m_root->alert(), [this] {
        if (m_root->isShowingWorkspace()) {
            m_root->workspace()->focusPageArea();
        }
    });
    new WindowKeyGuard(
        this, [this] { return m_root->sheet()->isPresented() || m_root->alert()->isPresented(); });
    connect(m_menus, &StudioMenus::settingsRequested, this, &StudioMainWindow::showSettings);
    connect(m_menus, &StudioMenus::sectionChosen, this, [this] {
        if (m_root->isShowingWorkspace()) {
            m_root->workspace()->focusPage();
        }
    });
}

void StudioMainWindow::showSettings() {
    // WA_DeleteOnClose deletes the window when it closes, which nulls the QPointer, so the next
    // request builds a fresh one.
    if (!m_settings) {
        m_settings = new StudioSettingsWindow(m_studio, m_slots.settings, this);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        m_settings->addAction(m_menus->quit()); // Ctrl+Q quits from there too
    }
    // Raising and activating also bring an already-open settings window to the front.
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void StudioMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A film open before the window shows: the keyboard starts on its page, not on the first
    // control the window would find by itself.
    if (!focusWidget() && m_root->isShowingWorkspace()) {
        m_root->workspace()->focusPageArea();
    }
}

bool StudioMainWindow::focusNextPrevChild(bool next) {
    // With the keyboard nowhere yet, Tab starts the workspace's walk at its beginning.
    if (!QApplication::focusWidget() && m_root->isShowingWorkspace() &&
        m_root->workspace()->walkFocus(next)) {
        return true;
    }
    // Once anything holds focus, Tab follows Qt's normal chain.
    return QMainWindow::focusNextPrevChild(next);
}
