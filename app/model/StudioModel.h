#pragma once

#include "model/BackgroundTask.h"
#include "model/FilmName.h"
#include "model/GraceTimer.h"
#include "model/PiRoomConfiguration.h"
#include "model/PlatformServices.h"
#include "model/ProjectChooser.h"
#include "model/SettingsStore.h"
#include "model/StudioEnvironment.h"
#include "model/StudioSection.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <reelbase/StoryreelImportReceipt.h>
#include <reelbase/ZuzaProjectLoader.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reelbase {
class ZuzaToolClient;
struct ProcessResult;
} // namespace reelbase

namespace reelyard {

struct PiRoomPreparation;

// Everything the model needs from the outside world. Null services fall back
// to harmless defaults (memory settings, a cancelling chooser, headless
// platform services).
struct StudioServices {
    StudioEnvironment environment;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<ProjectChooser> chooser;
    std::shared_ptr<PlatformServices> platform;
    // Reads a project, on a background thread; the project loader unless a
    // test holds its loads back.
    std::function<reelbase::ZuzaWorkspaceSnapshot(const std::filesystem::path&)> loadProject;
    // The countdown of a failed folder reload's grace; a QTimer unless a test runs it.
    std::shared_ptr<GraceTimer> reloadErrorGrace;
    // The longest a failed read is held on a folder that is never quiet; a QTimer unless a test
    // runs it.
    std::shared_ptr<GraceTimer> reloadErrorBound;

    // The real process: its arguments and environment, QSettings, and the
    // given chooser and platform services.
    static StudioServices forProcess(std::shared_ptr<ProjectChooser> chooser,
                                     std::shared_ptr<PlatformServices> platform);
};

// The one state object of the application, on the GUI thread. Every published
// field has a NOTIFY signal, emitted when its value changes; changed() is
// emitted once after any number of field changes in one pass of the event loop.
// Views read the fields and call the actions; they never patch the snapshot.
class StudioModel final : public QObject {
    Q_OBJECT

    Q_PROPERTY(bool hasProject READ hasProject NOTIFY snapshotChanged)
    Q_PROPERTY(reelyard::StudioSection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(bool terminalVisible READ terminalVisible WRITE setTerminalVisible NOTIFY
                   terminalVisibleChanged)
    Q_PROPERTY(bool inspectorVisible READ inspectorVisible WRITE setInspectorVisible NOTIFY
                   inspectorVisibleChanged)
    Q_PROPERTY(bool showCreateZuza READ showCreateZuza WRITE setShowCreateZuza NOTIFY
                   showCreateZuzaChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString activity READ activity NOTIFY activityChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY
                   errorMessageChanged)
    Q_PROPERTY(bool hasHandoffReceipt READ hasHandoffReceipt NOTIFY handoffReceiptChanged)
    Q_PROPERTY(bool hasHandoffValidation READ hasHandoffValidation NOTIFY handoffValidationChanged)
    Q_PROPERTY(std::optional<QString> selectedShotId READ selectedShotId WRITE setSelectedShotId
                   NOTIFY selectedShotIdChanged)
    Q_PROPERTY(QUuid terminalSessionId READ terminalSessionId WRITE setTerminalSessionId NOTIFY
                   terminalSessionIdChanged)
    Q_PROPERTY(
        bool hasPiRoomConfiguration READ hasPiRoomConfiguration NOTIFY piRoomConfigurationChanged)
    Q_PROPERTY(std::optional<QString> terminalSetupError READ terminalSetupError NOTIFY
                   terminalSetupErrorChanged)
    Q_PROPERTY(QString zuzaToolExecutable READ zuzaToolExecutable WRITE setZuzaToolExecutable NOTIFY
                   zuzaToolExecutableChanged)
    Q_PROPERTY(QString storyreelExecutable READ storyreelExecutable WRITE setStoryreelExecutable
                   NOTIFY storyreelExecutableChanged)
    Q_PROPERTY(
        QString piExecutable READ piExecutable WRITE setPiExecutable NOTIFY piExecutableChanged)
    Q_PROPERTY(QString vornlineExecutable READ vornlineExecutable WRITE setVornlineExecutable NOTIFY
                   vornlineExecutableChanged)

public:
    // Reads the executable settings and opens the start-up project: the
    // "--run-manifest" argument, else VORN_ZUZA_RUN_MANIFEST (both reporting
    // load errors), else the last opened manifest (silently).
    explicit StudioModel(StudioServices services, QObject* parent = nullptr);
    ~StudioModel() override;

    // --- Published fields -------------------------------------------------

    // The open project; none while no project is open.
    const std::optional<reelbase::ZuzaWorkspaceSnapshot>& snapshot() const;
    bool hasProject() const;

    StudioSection section() const { return section_; }
    void setSection(StudioSection section);

    bool terminalVisible() const { return terminalVisible_; }
    void setTerminalVisible(bool visible);
    bool inspectorVisible() const { return inspectorVisible_; }
    void setInspectorVisible(bool visible);
    bool showCreateZuza() const { return showCreateZuza_; }
    void setShowCreateZuza(bool show);

    bool isBusy() const { return isBusy_; }
    QString activity() const { return activity_; }
    // The quoted film an action runs on while another is shown; activity() then ends with it,
    // after " \u2014 ". Empty otherwise.
    QString activityFilm() const { return activityFilm_; }
    // An open or refresh is reading a project (the model is busy meanwhile).
    bool isLoading() const;

    // The one error shown to the user; views set it to none when the alert is dismissed.
    // An action's failure (or refusal, or any message set here) stays until it is dismissed: no
    // load, reload, switch of film or change in the folder clears it. Under it waits the error of
    // the loads (a failed read), which the next successful load clears; dismissing the failure
    // shows that error if it still stands.
    std::optional<QString> errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    // The film the shown error names: an action's failure that landed while another film (or
    // none) was shown or being opened leads with that film. None for any other error. Changes
    // with errorMessage (announced by errorMessageChanged).
    const std::optional<FilmName>& errorFilm() const { return errorFilm_; }

    // A read of the shown film found its folder gone (moved or deleted): its actions are refused
    // until it loads again. Views disable them meanwhile.
    bool filmGone() const { return filmGone_; }

    // The end of a Storyreel verify or push, told wherever the user is: its film is named, and
    // it may be another than the one shown (whose delivery page then shows the receipt once it
    // is shown again). Replaced by the next one; views dismiss it.
    struct Notice {
        FilmName film;
        QString text;
        bool operator==(const Notice&) const = default;
    };
    const std::optional<Notice>& handoffNotice() const { return handoffNotice_; }
    void dismissHandoffNotice();

    // Last successful push and last successful dry-run verification of the open film (of the
    // last one shown after a close). Each film keeps its own: one that ends while another film
    // is shown is kept with its film and shown with it again.
    const std::optional<reelbase::StoryreelImportReceipt>& handoffReceipt() const;
    const std::optional<reelbase::StoryreelImportReceipt>& handoffValidation() const;
    bool hasHandoffReceipt() const;
    bool hasHandoffValidation() const;

    std::optional<QString> selectedShotId() const { return selectedShotId_; }
    void setSelectedShotId(std::optional<QString> shotId);

    // Unsent reroll notes of the open film, one per shot id. They belong to that film: opening
    // another film or closing this one drops them all. An empty note removes the draft.
    QString rerollDraft(const QString& shotId) const { return rerollDrafts_.value(shotId); }
    void setRerollDraft(const QString& shotId, const QString& note);
    void clearRerollDrafts() { rerollDrafts_.clear(); }
    int rerollDraftCount() const { return int(rerollDrafts_.size()); }

    // A new value makes the Pi room panel start a new terminal.
    QUuid terminalSessionId() const { return terminalSessionId_; }
    void setTerminalSessionId(QUuid id);
    // The Pi room's restart: a new random session identity, or a new preparation when the user
    // kept the session through a change of its settings.
    void restartTerminalSession();

    // Asked before changed settings end the Pi room's session; `reply(true)` lets it end, and
    // a later answer than the newest change is ignored. The Pi room sets one for its session;
    // it goes with `owner`. Without one the session may end.
    using SessionEndQuestion = std::function<void(std::function<void(bool)> reply)>;
    void setSessionEndQuestion(QObject* owner, SessionEndQuestion question);

    const std::optional<PiRoomConfiguration>& piRoomConfiguration() const;
    bool hasPiRoomConfiguration() const;
    std::optional<QString> terminalSetupError() const { return terminalSetupError_; }

    // Executable settings (a bare name or a path), as the user gave them, trimmed. Every
    // assignment is stored at once. A change of the film tools, Pi or vornline setting prepares
    // the Pi room again when what they resolve to changed (after asking, while its session
    // runs); views call the setters once an edit is done, not per keystroke.
    enum class Executable { zuzaTools, vornline, pi, storyreel };
    // The program a blank setting stands for.
    QString defaultExecutable(Executable which) const;
    // What the studio starts for a setting: blank is the default, a relative path is taken
    // from the home folder.
    QString effectiveExecutable(Executable which) const;
    QString zuzaToolExecutable() const { return zuzaToolExecutable_; }
    void setZuzaToolExecutable(const QString& value);
    QString storyreelExecutable() const { return storyreelExecutable_; }
    void setStoryreelExecutable(const QString& value);
    QString piExecutable() const { return piExecutable_; }
    void setPiExecutable(const QString& value);
    QString vornlineExecutable() const { return vornlineExecutable_; }
    void setVornlineExecutable(const QString& value);

    // --- Derived values (computed on every read) --------------------------

    // The first of brief, treatment, production, picture-lock, delivery whose
    // approval status is exactly "pending".
    std::optional<QString> pendingGate() const;
    // The Pi room's shell command line, every word single-quoted; none while
    // the room is not prepared.
    std::optional<QString> terminalCommand() const;
    // The Pi room's environment (without VORN_ZUZA_RUN_MANIFEST, which the
    // panel adds); empty while the room is not prepared.
    QMap<QString, QString> terminalEnvironment() const;
    // "Preparing local agent…" or "<display name> · <model id>".
    QString piRoomModelLabel() const;
    // Why no terminal runs; shown while terminalCommand() is none. The executables it names
    // are resolved in the background, when a setting changes and when the room is prepared.
    QString terminalUnavailableReason() const;

    // The desktop services, for views that open, reveal or copy.
    PlatformServices& platformServices() const { return *services_.platform; }

    // --- Project lifecycle (GUI thread; loads run in the background) -------

    // Opens the project whose run manifest or folder `path` names ("run.json"
    // is appended unless it is the last component). Returns at once; the model
    // is busy until the load ends. A newer open or refresh replaces one still
    // loading, whose result is then dropped.
    void openProject(const QString& path, bool reportErrors);
    // Reloads the open project, reporting errors; nothing without one. While an
    // open is loading, that project is read again.
    void refresh();
    // Asks the chooser for a run manifest and opens it, reporting errors.
    void chooseProject();
    void closeProject();

    // Starts (or restarts) the Pi room preparation; nothing without a project.
    void preparePiRoom();

    // --- Actions (return at once; one at a time) --------------------------

    // `duration` in seconds; the film tools create the project in `parentDirectory`, the new
    // film's own folder, which must not exist yet (else the action fails and runs nothing).
    void createZuza(const QString& idea, const QString& title, int duration,
                    const QString& parentDirectory);
    void approve(const QString& gate);
    void advance();
    void review();
    void reroll(const QString& shotId, const QString& note);
    void recover();
    // Verify (dry run) and push the film's handoff to Storyreel.
    void validateStoryreelHandoff();
    void publishToStoryreel();

    // The open-panel texts of chooseProject().
    static FileChooserRequest runManifestChooserRequest();

signals:
    // Once per event-loop pass after any published field changed.
    void changed();

    void snapshotChanged();
    void sectionChanged();
    void terminalVisibleChanged();
    void inspectorVisibleChanged();
    void showCreateZuzaChanged();
    void isBusyChanged();
    void activityChanged();
    void errorMessageChanged();
    void filmGoneChanged();
    void handoffNoticeChanged();
    void handoffReceiptChanged();
    void handoffValidationChanged();
    void selectedShotIdChanged();
    void terminalSessionIdChanged();
    void piRoomConfigurationChanged();
    void terminalSetupErrorChanged();
    void zuzaToolExecutableChanged();
    void storyreelExecutableChanged();
    void piExecutableChanged();
    void vornlineExecutableChanged();

private:
    struct State;
    // Runs on the GUI thread after an action's operation succeeded; returns
    // whether the wrapper should reload the project.
    using Applier = std::function<bool(StudioModel&)>;

    using Signal = void (StudioModel::*)();
    // Holds back the announcements of the fields it changes until the
    // outermost batch ends, so observers only ever see a consistent state.
    class PublishBatch;

    void assertGuiThread() const;
    void announce(Signal signal);
    class LoadHost;
    // A loaded film made the shown one: session, Pi room, selection and snapshot together.
    void showLoaded(reelbase::ZuzaWorkspaceSnapshot loaded);
    void loadsChanged();
    // Busy while an action runs or an open loads; the action's text first.
    void updateBusy();
    // `onOpenFilm`: the action works on the film open now, and what the window says of it names
    // that film once another is shown.
    void perform(const QString& busyText, bool onOpenFilm,
                 std::function<Applier(const CancelToken&)> operation);
    // Whether what the window says of the running action names its film: another film (or
    // none) is shown, or another is being opened.
    bool actionNamesFilm() const;
    // The running action's text, or its failure's, named after its film when it must be.
    QString aboutActionFilm(const QString& text, bool failure) const;
    struct Failure {
        QString text;
        std::optional<FilmName> film;
    };
    void showFailure(Failure failure);
    void setLoadError(std::optional<QString> error);
    void clearErrors();
    void publishError();
    void setFilmGone(bool gone);
    void showReceiptsOf(const std::filesystem::path& film);
    void setBusy(bool busy);
    void setActivity(const QString& activity);
    void setSnapshot(std::optional<reelbase::ZuzaWorkspaceSnapshot> snapshot);
    void setPiRoomConfiguration(std::optional<PiRoomConfiguration> configuration);
    void setTerminalSetupError(std::optional<QString> error);
    void storeReceipt(bool dryRun, const std::filesystem::path& runManifest,
                      reelbase::StoryreelImportReceipt receipt);
    // Resolves the executable settings for terminalUnavailableReason(), off the GUI thread.
    void checkExecutables();
    void startPiRoomRequests(std::shared_ptr<PiRoomPreparation> preparation);
    // After a change of a Pi room setting: prepares again when the programs it names changed.
    void reconsiderPiRoom();
    void finishPiRoomPreparation(const std::shared_ptr<PiRoomPreparation>& preparation);
    void handoffAction(const QString& busyText, bool dryRun);
    // The film-tool runs that drive Pi: advance and review.
    using PiRoomCall = reelbase::ProcessResult (reelbase::ZuzaToolClient::*)(
        const std::filesystem::path&, const std::optional<std::string>&,
        const std::optional<std::string>&, const std::optional<std::string>&) const;
    void piRoomAction(const QString& busyText, PiRoomCall call);

    StudioServices services_;
    std::unique_ptr<State> state_;
    QTimer changedTimer_;
    int batchDepth_ = 0;
    std::vector<Signal> heldSignals_;

    StudioSection section_ = StudioSection::overview;
    bool terminalVisible_ = true;
    bool inspectorVisible_ = true;
    bool showCreateZuza_ = false;
    bool isBusy_ = false;
    QString activity_;
    QString activityFilm_;
    std::optional<QString> errorMessage_;
    std::optional<FilmName> errorFilm_;
    std::optional<Failure> failure_;
    std::optional<QString> loadError_;
    bool filmGone_ = false;
    std::optional<Notice> handoffNotice_;
    std::optional<QString> selectedShotId_;
    QMap<QString, QString> rerollDrafts_;
    QUuid terminalSessionId_;
    std::optional<QString> terminalSetupError_;
    QString zuzaToolExecutable_;
    QString storyreelExecutable_;
    QString piExecutable_;
    QString vornlineExecutable_;
    QString defaultVornline_;
};

} // namespace reelyard
