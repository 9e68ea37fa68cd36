/*
 * Builds the File, Production and Go menus into the given bar and adds each action to the window
 * as well, so every shortcut works in window context. Each action calls straight into the studio
 * model. Enabling and the two toggle titles are computed by stateFor from a handful of model
 * values and applied by sync, which runs once at the end of construction and again on each model
 * signal that feeds it. An event filter on each menu decides where the keyboard goes when Escape
 * closes the menu.
 */
#include "shell/window/StudioMenus.h"

#include "shell/keys/StudioKeys.h"
#include "theme/StudioTheme.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

using reelyard::StudioModel;

// Pure and side-effect free. For example, an open project while the model is busy with a gate
// pending gives approve false and filmActions false, but go true.
StudioMenus::State StudioMenus::stateFor(bool hasProject, bool isBusy,
                                         const std::optional<QString>& pendingGate,
                                         bool terminalVisible, bool inspectorVisible) {
    State s;
    s.approve = pendingGate.has_value() && !isBusy;
    s.filmActions = hasProject && !isBusy;
    // Go depends only on an open project, so pages can still be switched while the model is busy.
    s.go = hasProject;
    s.piRoomTitle = terminalVisible ? tr("Hide Pi Room") : tr("Show Pi Room");
    s.inspectorTitle = inspectorVisible ? tr("Hide Inspector") : tr("Show Inspector");
    return s;
}

StudioMenus::StudioMenus(StudioModel& studio, QMenuBar* bar, QWidget* window)
    : QObject(bar), m_studio(studio), m_bar(bar) {
    // Every action uses Qt::WindowShortcut, so its keys fire only while this window is the active
    // one.
    auto add = [window](QMenu* menu, const QString& title, QList<QKeySequence> keys) {
        QAction* action = menu->addAction(title);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // Reachable by shortcut also while the menu bar is hidden or native.
        window->addAction(action);
        return action;
    };

    QPalette barPalette = Studio::menuPalette();
    // The bar takes the backdrop colour as its background, while the menus that drop down keep the
    // plain menu palette.
    barPalette.setColor(QPalette::Window, Studio::color(Studio::Role::Backdrop));
    bar->setPalette(barPalette);
    auto menu = [this, bar](const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setPalette(Studio::menuPalette());
        // Each menu reports its key presses to eventFilter below, which handles Escape.
        m->installEventFilter(this);
        return m;
    };
    QMenu* file = menu(tr("&File"));
    m_newZuza = add(file, tr("New Zuza\u2026"), {StudioKeys::newFilm()});
    m_openZuza = add(file, tr("Open Zuza\u2026"), {StudioKeys::openFilm()});
    file->addSeparator();
    m_settings = add(file, tr("Settings\u2026"), {StudioKeys::settings()});
    // Menu roles let Qt move Settings and Quit into the platform's application menu where there is
    // one.
    m_settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    m_quit = add(file, tr("Quit"), {StudioKeys::quit()});
    m_quit->setMenuRole(QAction::QuitRole);

    QMenu* production = menu(tr("&Production"));
    m_refresh = add(production, tr("Refresh Project"), {StudioKeys::refresh()});
    // Approve and Advance take a ready list of shortcuts, so they can answer to more than one key.
    m_approve = add(production, tr("Approve Current Gate"), StudioKeys::approve());
    m_advance = add(production, tr("Advance to Next Gate"), StudioKeys::advance());
    m_review = add(production, tr("Run Studio Review"), {StudioKeys::review()});
    production->addSeparator();
    // Verify and Push have no shortcut and can only be chosen from the menu.
    m_verify = add(production, tr("Verify Storyreel Handoff"), {});
    m_push = add(production, tr("Push to Storyreel"), {});
    production->addSeparator();
    // These starting titles are replaced by the state's titles as soon as sync runs at the end of
    // the constructor.
    m_piRoom = add(production, tr("Hide Pi Room"), {StudioKeys::piRoom()});
    m_inspector = add(production, tr("Hide Inspector"), {StudioKeys::inspector()});

    QMenu* go = menu(tr("&Go"));
    // The index picks both the slot in m_go and the digit of the section shortcut. m_go has six
    // slots, so this relies on there being no more than six sections.
    for (std::size_t i = 0; i < reelyard::allStudioSections.size(); ++i) {
        const reelyard::StudioSection section = reelyard::allStudioSections[i];
        m_go[i] = add(go, reelyard::title(section), {StudioKeys::section(int(i))});
        connect(m_go[i], &QAction::triggered, this, [this, section] {
            // The state is checked here as well as through the action's enabled flag, so no
            // section is set without a project.
            if (m_state.go) {
                m_studio.setSection(section);
                emit sectionChosen();
            }
        });
    }

    connect(m_newZuza, &QAction::triggered, this, [this] { m_studio.setShowCreateZuza(true); });
    connect(m_openZuza, &QAction::triggered, this, [this] { m_studio.chooseProject(); });
    connect(m_settings, &QAction::triggered, this, &StudioMenus::settingsRequested);
    // Quit closes the window and does not quit the application directly.
    connect(m_quit, &QAction::triggered, window, &QWidget::close);
    connect(m_refresh, &QAction::triggered, this, [this] { m_studio.refresh(); });
    connect(m_approve, &QAction::triggered, this, [this] {
        // Read again at the moment of the command: the waiting gate may have moved on.
        if (const auto gate = m_studio.pendingGate(); gate && !m_studio.isBusy()) {
            m_studio.approve(*gate);
        }
    });
    connect(m_advance, &QAction::triggered, this, [this] { m_studio.advance(); });
    connect(m_review, &QAction::triggered, this, [this] { m_studio.review(); });
    connect(m_verify, &QAction::triggered, this, [this] { m_studio.validateStoryreelHandoff(); });
    connect(m_push, &QAction::triggered, this, [this] { m_studio.publishToStoryreel(); });
    connect(m_piRoom, &QAction::triggered, this,
            [this] { m_studio.setTerminalVisible(!m_studio.terminalVisible()); });
    connect(m_inspector, &QAction::triggered, this,
            [this] { m_studio.setInspectorVisible(!m_studio.inspectorVisible()); });

    // Each input of the menu state has its own signal; following them directly keeps the
    // menus right without waiting for the coalesced change.
    for (auto signal :
         {&StudioModel::snapshotChanged, &StudioModel::isBusyChanged,
          &StudioModel::terminalVisibleChanged, &StudioModel::inspectorVisibleChanged}) {
        connect(&studio, signal, this, &StudioMenus::sync);
    }
    // The coalesced change also triggers a sync, so state that has no signal of its own is picked
    // up too.
    connect(&studio, &StudioModel::changed, this, &StudioMenus::sync);
    sync();
}

void StudioMenus::sync() {
    // The whole state is rebuilt each time; no earlier state is compared or kept.
    m_state = stateFor(m_studio.hasProject(), m_studio.isBusy(), m_studio.pendingGate(),
                       m_studio.terminalVisible(), m_studio.inspectorVisible());
    m_approve->setEnabled(m_state.approve);
    for (QAction* action : {m_advance, m_review, m_verify, m_push}) {
        action->setEnabled(m_state.filmActions);
    }
    // All six Go items share one flag.
    for (QAction* action : m_go) {
        action->setEnabled(m_state.go);
    }
    m_piRoom->setText(m_state.piRoomTitle);
    m_inspector->setText(m_state.inspectorTitle);
}

bool StudioMenus::eventFilter(QObject* watched, QEvent* event) {
    // A menu the mouse opened and Escape closes gives the keyboard back to where it was, as a
    // click beside it does; only one the keyboard opened (Alt, F10) goes back to the menu bar,
    // which holds the keyboard then.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_bar->hasFocus()) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            // The focus widget is read before hiding, because hiding can move focus. The QPointer
            // becomes null if that widget is deleted in the meantime.
            const QPointer<QWidget> back = m_bar->window()->focusWidget();
            menu->hide();
            // Focus is restored only if nothing took it during the hide.
            if (back && !QApplication::focusWidget()) {
                back->setFocus(Qt::PopupFocusReason);
            }
            // Consuming the Escape keeps the menu from handling it itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
