#pragma once

// The File, Production and Go menus and their shortcuts (Ctrl for Command, Alt for Option).
// Titles and shortcuts are fixed; enabling and the two toggle titles follow the model.

#include "model/StudioModel.h"

#include <QObject>

#include <array>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

class StudioMenus : public QObject {
    Q_OBJECT
public:
    // What the menus show for a state of the model.
    struct State {
        bool approve = false;     // "Approve Current Gate"
        bool filmActions = false; // advance, review, verify, push
        bool go = false;          // the six "Go" items
        QString piRoomTitle;
        QString inspectorTitle;
        bool operator==(const State&) const = default;
    };
    static State stateFor(bool hasProject, bool isBusy, const std::optional<QString>& pendingGate,
                          bool terminalVisible, bool inspectorVisible);

    // Adds the menus to `bar`; "Settings…" emits settingsRequested, "Quit" closes the window.
    StudioMenus(reelyard::StudioModel& studio, QMenuBar* bar, QWidget* window);

    State state() const { return m_state; }
    QAction* newZuza() const { return m_newZuza; }
    QAction* openZuza() const { return m_openZuza; }
    QAction* settings() const { return m_settings; }
    QAction* quit() const { return m_quit; }
    QAction* refresh() const { return m_refresh; }
    QAction* approve() const { return m_approve; }
    QAction* advance() const { return m_advance; }
    QAction* review() const { return m_review; }
    QAction* verify() const { return m_verify; }
    QAction* push() const { return m_push; }
    QAction* piRoom() const { return m_piRoom; }
    QAction* inspector() const { return m_inspector; }
    QAction* go(int position) const { return m_go.at(std::size_t(position)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void settingsRequested();
    // A "Go" item switched the page: the keyboard goes with it.
    void sectionChosen();

private:
    void sync();

    reelyard::StudioModel& m_studio;
    QMenuBar* m_bar;
    State m_state;
    QAction* m_newZuza;
    QAction* m_openZuza;
    QAction* m_settings;
    QAction* m_quit;
    QAction* m_refresh;
    QAction* m_approve;
    QAction* m_advance;
    QAction* m_review;
    QAction* m_verify;
    QAction* m_push;
    QAction* m_piRoom;
    QAction* m_inspector;
    std::array<QAction*, 6> m_go{};
};
