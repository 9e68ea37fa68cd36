#pragma once

#include "model/StudioModel.h"
#include "shell/StudioSlots.h"
#include "theme/StudioTheme.h"

#include <reelbase/ZuzaProjectLoader.h>
#include <shellglass/TerminalModel.h>
#include <shellglass/TerminalView.h>

#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class ElidedLabel;
class EmptyStage;
class QLabel;
class QToolButton;

// The Pi room: a slim header (title, live dot, status, restart) over the
// terminal running the model's command in the project folder, or over why it
// cannot run. One panel serves one terminal session identity; the workspace
// builds a new panel for every new identity and only hides it while the room
// is hidden. Changed settings end its running program only when the user says so.
class PiRoom : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    // The model's environment with VORN_ZUZA_RUN_MANIFEST set to the open run manifest.
    static QMap<QString, QString> environment(const QMap<QString, QString>& studioEnvironment,
                                              const QString& runManifest);
    static bool isLive(bool processExited, bool rendererHealthy);
    // "SESSION ENDED", or the engine's name in capitals + " · LOCAL".
    static QString statusText(bool processExited, const QString& engineName);

    explicit PiRoom(reelyard::StudioModel& studio, QWidget* parent = nullptr);
    ~PiRoom() override;

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    shellglass::TerminalView* terminal() const { return m_terminal; }
    shellglass::TerminalModel* terminalModel() const { return m_model; }
    EmptyStage* unavailableNotice() const { return m_notice; }
    QToolButton* restartButton() const { return m_restart; }
    QString currentStatusText() const;
    Studio::Role dotRole() const;
    // The title as the header shows it now: elided to the space beside the status.
    QString shownTitle() const;
    // The dot and the status text; shown only while a terminal exists.
    bool showsLiveStatus() const;
    // Whether the session's program still runs (the terminal is up and its process has not
    // ended).
    bool runsAProgram() const;
    // The question asked before changed settings end a running session, while it is up.
    QMessageBox* sessionQuestion() const { return m_question; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void updateHeader();
    void restart();
    // A link the user Ctrl+clicked in the terminal: web and mail addresses to the desktop, a
    // file by the studio's one rule, anything else nowhere.
    void openLink(const QString& target);
    // A program's notice, shown on the desktop while the studio's window is not in front.
    void notify(const QString& title, const QString& body);
    bool overlayIsUp() const;
    void askBeforeEnding(std::function<void(bool)> reply);

    reelyard::StudioModel& m_studio;
    // Where the open film lies: all the room takes of a snapshot (a long film's is large).
    struct Film {
        std::filesystem::path runManifest;
        std::filesystem::path root;
    };
    std::optional<Film> m_film;
    QString m_engineName;
    QWidget* m_header;
    ElidedLabel* m_title;
    QWidget* m_dot;
    QLabel* m_status;
    QToolButton* m_restart;
    QPointer<shellglass::TerminalModel> m_model;
    QPointer<shellglass::TerminalView> m_terminal;
    EmptyStage* m_notice;
    bool m_focusWhenShown = false;
    QPointer<QMessageBox> m_question;
    std::function<void(bool)> m_endReply;
};
