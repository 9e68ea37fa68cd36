#include "model/StudioModel.h"

#include "model/PathText.h"
#include "model/StudioModelState.h"

#include <QPointer>
#include <QThread>

#include <reelbase/ZuzaGates.h>

#include <algorithm>
#include <array>
#include <utility>

namespace reelyard {

StudioServices StudioServices::forProcess(std::shared_ptr<ProjectChooser> chooser,
                                          std::shared_ptr<PlatformServices> platform) {
    StudioServices services;
    services.environment = StudioEnvironment::current();
    services.settings = std::make_shared<QSettingsStore>();
    services.chooser = std::move(chooser);
    services.platform = std::move(platform);
    return services;
}

StudioModel::StudioModel(StudioServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), state_(std::make_unique<State>()),
      terminalSessionId_(QUuid::createUuid()) {
    if (!services_.settings)
        services_.settings = std::make_shared<MemorySettingsStore>();
    if (!services_.chooser)
        services_.chooser = std::make_shared<CancellingProjectChooser>();
    if (!services_.platform)
        services_.platform = std::make_shared<HeadlessPlatformServices>();
    if (!services_.loadProject)
        services_.loadProject = [](const std::filesystem::path& manifest) {
            return reelbase::ZuzaProjectLoader::load(manifest);
        };
    state_->reloadErrorGrace = services_.reloadErrorGrace
                                   ? services_.reloadErrorGrace
                                   : std::make_shared<QtGraceTimer>();
    releasePool(); // its thread exists before the first project is replaced
    changedTimer_.setSingleShot(true);
    changedTimer_.setInterval(0);
    connect(&changedTimer_, &QTimer::timeout, this, &StudioModel::changed);

    // Settings are read without their change handlers: nothing is written back.
    const SettingsStore& settings = *services_.settings;
    zuzaToolExecutable_ = settings.string(settingsKeys::zuzaToolExecutable)
                              .value_or(QStringLiteral("vorn-film-tools"));
    storyreelExecutable_ =
        settings.string(settingsKeys::storyreelExecutable).value_or(QStringLiteral("storyreel"));
    piExecutable_ = settings.string(settingsKeys::piExecutable).value_or(QStringLiteral("pi"));
    if (auto stored = settings.string(settingsKeys::vornlineExecutable))
        vornlineExecutable_ = *stored;
    else
        vornlineExecutable_ = services_.environment.variable(QStringLiteral("VORNLINE_EXECUTABLE"))
                                  .value_or(QStringLiteral("vornline"));

    checkExecutables();
    if (auto argument = services_.environment.runManifestArgument())
        openProject(*argument, true);
    else if (auto variable =
                 services_.environment.variable(QStringLiteral("VORN_ZUZA_RUN_MANIFEST")))
        openProject(*variable, true);
    else if (auto last = settings.string(settingsKeys::lastZuzaRunManifest))
        openProject(*last, false);
}

StudioModel::~StudioModel() {
    state_->reloadErrorGrace->stop();
    if (state_->commandTask)
        state_->commandTask->cancel();
    if (state_->piSetupTask)
        state_->piSetupTask->cancel();
}

void StudioModel::assertGuiThread() const {
    Q_ASSERT_X(QThread::currentThread() == thread(), "StudioModel", "used off the GUI thread");
}

void StudioModel::announce(Signal signal) {
    if (batchDepth_ > 0) {
        if (std::find(heldSignals_.begin(), heldSignals_.end(), signal) == heldSignals_.end())
            heldSignals_.push_back(signal);
    } else {
        (this->*signal)();
    }
    if (!changedTimer_.isActive())
        changedTimer_.start();
}

// --- Published fields ------------------------------------------------------

const std::optional<reelbase::ZuzaWorkspaceSnapshot>& StudioModel::snapshot() const {
    return state_->snapshot;
}

bool StudioModel::hasProject() const {
    return state_->snapshot.has_value();
}

void StudioModel::setSnapshot(std::optional<reelbase::ZuzaWorkspaceSnapshot> snapshot) {
    const bool same = state_->snapshot == snapshot;
    if (!same)
        std::swap(state_->snapshot, snapshot);
    // What is left is the old or the unneeded copy of a possibly large project.
    if (snapshot)
        releaseInBackground(std::move(*snapshot));
    if (!same)
        announce(&StudioModel::snapshotChanged);
}

template <typename T> static bool assign(T& field, T value) {
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

void StudioModel::setSection(StudioSection section) {
    assertGuiThread();
    if (assign(section_, section))
        announce(&StudioModel::sectionChanged);
}

void StudioModel::setTerminalVisible(bool visible) {
    assertGuiThread();
    if (assign(terminalVisible_, visible))
        announce(&StudioModel::terminalVisibleChanged);
}

void StudioModel::setInspectorVisible(bool visible) {
    assertGuiThread();
    if (assign(inspectorVisible_, visible))
        announce(&StudioModel::inspectorVisibleChanged);
}

void StudioModel::setShowCreateZuza(bool show) {
    assertGuiThread();
    if (assign(showCreateZuza_, show))
        announce(&StudioModel::showCreateZuzaChanged);
}

void StudioModel::setBusy(bool busy) {
    if (assign(isBusy_, busy))
        announce(&StudioModel::isBusyChanged);
}

void StudioModel::setActivity(const QString& activity) {
    if (assign(activity_, activity))
        announce(&StudioModel::activityChanged);
}

void StudioModel::setErrorMessage(std::optional<QString> message) {
    assertGuiThread();
    if (assign(errorMessage_, std::move(message)))
        announce(&StudioModel::errorMessageChanged);
}

const std::optional<reelbase::StoryreelImportReceipt>& StudioModel::handoffReceipt() const {
    return state_->handoffReceipt;
}

const std::optional<reelbase::StoryreelImportReceipt>& StudioModel::handoffValidation() const {
    return state_->handoffValidation;
}

bool StudioModel::hasHandoffReceipt() const {
    return state_->handoffReceipt.has_value();
}

bool StudioModel::hasHandoffValidation() const {
    return state_->handoffValidation.has_value();
}

void StudioModel::clearReceipts() {
    if (state_->handoffReceipt) {
        state_->handoffReceipt.reset();
        announce(&StudioModel::handoffReceiptChanged);
    }
    if (state_->handoffValidation) {
        state_->handoffValidation.reset();
        announce(&StudioModel::handoffValidationChanged);
    }
    state_->receiptsRunManifest.clear();
}

void StudioModel::storeReceipt(bool dryRun, const std::filesystem::path& runManifest,
                               reelbase::StoryreelImportReceipt receipt) {
    // A receipt belongs to the film it was made for; never show it against another.
    if (state_->snapshot && state_->snapshot->runManifest != runManifest)
        return;
    if (state_->receiptsRunManifest != runManifest)
        clearReceipts();
    state_->receiptsRunManifest = runManifest;
    auto& field = dryRun ? state_->handoffValidation : state_->handoffReceipt;
    field = std::move(receipt);
    announce(dryRun ? &StudioModel::handoffValidationChanged : &StudioModel::handoffReceiptChanged);
}

void StudioModel::setSelectedShotId(std::optional<QString> shotId) {
    assertGuiThread();
    if (assign(selectedShotId_, std::move(shotId)))
        announce(&StudioModel::selectedShotIdChanged);
}

void StudioModel::setRerollDraft(const QString& shotId, const QString& note) {
    assertGuiThread();
    if (note.isEmpty())
        rerollDrafts_.remove(shotId);
    else
        rerollDrafts_.insert(shotId, note);
}

void StudioModel::setTerminalSessionId(QUuid id) {
    assertGuiThread();
    if (assign(terminalSessionId_, id))
        announce(&StudioModel::terminalSessionIdChanged);
}

void StudioModel::restartTerminalSession() {
    setTerminalSessionId(QUuid::createUuid());
}

const std::optional<PiRoomConfiguration>& StudioModel::piRoomConfiguration() const {
    return state_->piRoomConfiguration;
}

bool StudioModel::hasPiRoomConfiguration() const {
    return state_->piRoomConfiguration.has_value();
}

void StudioModel::setPiRoomConfiguration(std::optional<PiRoomConfiguration> configuration) {
    // The record has no equality; only none to none is a non-change.
    if (!state_->piRoomConfiguration && !configuration)
        return;
    state_->piRoomConfiguration = std::move(configuration);
    announce(&StudioModel::piRoomConfigurationChanged);
}

void StudioModel::setTerminalSetupError(std::optional<QString> error) {
    if (assign(terminalSetupError_, std::move(error)))
        announce(&StudioModel::terminalSetupErrorChanged);
}

void StudioModel::setZuzaToolExecutable(const QString& value) {
    assertGuiThread();
    if (assign(zuzaToolExecutable_, value))
        announce(&StudioModel::zuzaToolExecutableChanged);
    services_.settings->setString(settingsKeys::zuzaToolExecutable, value);
    preparePiRoom();
}

void StudioModel::setStoryreelExecutable(const QString& value) {
    assertGuiThread();
    if (assign(storyreelExecutable_, value))
        announce(&StudioModel::storyreelExecutableChanged);
    services_.settings->setString(settingsKeys::storyreelExecutable, value);
}

void StudioModel::setPiExecutable(const QString& value) {
    assertGuiThread();
    if (assign(piExecutable_, value))
        announce(&StudioModel::piExecutableChanged);
    services_.settings->setString(settingsKeys::piExecutable, value);
    preparePiRoom();
}

void StudioModel::setVornlineExecutable(const QString& value) {
    assertGuiThread();
    if (assign(vornlineExecutable_, value))
        announce(&StudioModel::vornlineExecutableChanged);
    services_.settings->setString(settingsKeys::vornlineExecutable, value);
    preparePiRoom();
}

std::optional<QString> StudioModel::pendingGate() const {
    if (!state_->snapshot)
        return std::nullopt;
    if (const auto gate = reelbase::pendingGate(state_->snapshot->project.approvals))
        return QString::fromStdString(*gate);
    return std::nullopt;
}

// --- Project lifecycle -----------------------------------------------------

void StudioModel::openProject(const QString& path, bool reportErrors) {
    assertGuiThread();
    startOpen(runManifestFor(toPath(path)), reportErrors, loadingActivity);
}

void StudioModel::startOpen(std::filesystem::path manifest, bool reportErrors,
                            const QString& activity) {
    // This load reads the folder after every event seen so far: a load still
    // running read it earlier, and one that is due is not needed.
    const std::shared_ptr<LoadWatch> watch = watchForLoad(manifest);
    const std::uint64_t generation = ++state_->loadGeneration;
    state_->reloadDue = false;
    state_->heldReloadError.reset();
    state_->opening = State::Opening{manifest, reportErrors, activity};
    updateBusy();
    const std::uint64_t changesBefore = state_->changesSeen;
    runInBackground(
        this, CancelToken(),
        [load = services_.loadProject, manifest, watch](const CancelToken&) {
            watch->begin();
            return load(manifest);
        },
        [this, generation, changesBefore,
         watch](TaskOutcome<reelbase::ZuzaWorkspaceSnapshot> outcome) {
            const WatchHandover handover(*this, *watch);
            if (generation != state_->loadGeneration)
                return; // a newer open or a close took over
            const State::Opening opening = *std::exchange(state_->opening, std::nullopt);
            {
                PublishBatch batch(*this);
                if (outcome.succeeded())
                    publishLoaded(std::move(*outcome.value), changesBefore);
                else if (opening.reportErrors)
                    setErrorMessage(outcome.error);
                actionLoadEnded(outcome.succeeded());
                updateBusy();
            }
            startDueReload();
        });
}

std::shared_ptr<LoadWatch> StudioModel::watchForLoad(const std::filesystem::path& manifest) const {
    std::optional<WatchedFolder> followed;
    if (state_->watcher)
        followed = state_->watcher->followed();
    return std::make_shared<LoadWatch>(manifest, std::move(followed));
}

bool StudioModel::isLoading() const {
    return state_->opening.has_value();
}

void StudioModel::updateBusy() {
    const bool busy = state_->action || state_->opening;
    QString activity;
    if (state_->action)
        activity = *state_->action;
    else if (state_->opening)
        activity = state_->opening->activity;
    setBusy(busy);
    setActivity(activity);
}

void StudioModel::publishLoaded(reelbase::ZuzaWorkspaceSnapshot loaded,
                                std::uint64_t changesBefore) {
    // A switch of film changes session, Pi room, snapshot and selection at
    // once; nothing may see the new session with the old film's Pi room.
    PublishBatch batch(*this);
    state_->heldReloadError.reset();
    const bool changed = !state_->snapshot || state_->snapshot->runManifest != loaded.runManifest;
    if (changed) {
        // Events of the folder left behind mean nothing now.
        state_->reloadDue = false;
        setTerminalSessionId(QUuid::createUuid());
        setPiRoomConfiguration(std::nullopt);
        if (state_->receiptsRunManifest != loaded.runManifest)
            clearReceipts();
        // The previous film's shot ids mean nothing in this one, nor do its notes.
        setSelectedShotId(std::nullopt);
        clearRerollDrafts();
    }

    const std::filesystem::path root = loaded.root;
    std::optional<QString> firstShot;
    if (loaded.productionPlan && !loaded.productionPlan->shots.empty())
        firstShot = toText(loaded.productionPlan->shots.front().id);
    const QString runManifestText = toText(loaded.runManifest);

    setSnapshot(std::move(loaded));
    if (!selectedShotId_)
        setSelectedShotId(firstShot);
    // A reload of the same film writes nothing.
    if (services_.settings->string(settingsKeys::lastZuzaRunManifest) != runManifestText)
        services_.settings->setString(settingsKeys::lastZuzaRunManifest, runManifestText);
    watchFolder(root);

    if (changed || !state_->piRoomConfiguration)
        preparePiRoom();
    dismissErrorAfterLoad(changed, changesBefore);
}

void StudioModel::dismissErrorAfterLoad(bool filmChanged, std::uint64_t changesBefore) {
    // A load begun before any change that followed a failed action shows only what that
    // action wrote itself: its failure still stands.
    const auto& failure = state_->actionFailure;
    if (!filmChanged && failure && errorMessage_ == failure->text &&
        changesBefore <= failure->changesSeen)
        return;
    state_->actionFailure.reset();
    setErrorMessage(std::nullopt);
}

void StudioModel::actionLoadEnded(bool loaded) {
    if (!state_->actionReading)
        return;
    const std::uint64_t started = state_->reloadsStarted;
    // Writes that landed while the load ran are read now, not after the busy state has ended.
    if (loaded && state_->watcher)
        state_->watcher->readPending();
    if (loaded && state_->reloadsStarted > started)
        state_->actionLastReload = state_->reloadsStarted;
    else if (loaded && state_->reloadDue)
        state_->actionLastReload = state_->reloadsStarted + 1;
    else
        endActionReading();
}

void StudioModel::reloadEnded(std::uint64_t number) {
    if (state_->actionReading && state_->actionLastReload && number >= *state_->actionLastReload)
        endActionReading();
}

void StudioModel::endActionReading() {
    if (!state_->actionReading)
        return;
    state_->actionReading = false;
    state_->actionLastReload.reset();
    state_->action.reset();
    updateBusy();
}

void StudioModel::watchFolder(const std::filesystem::path& root) {
    // The load began a watch of its own when the watcher did not follow its
    // folder; otherwise the watcher is kept: its unread events are exactly the
    // changes this load may have missed.
    if (state_->loadedWatch)
        adoptWatch(std::exchange(state_->loadedWatch, std::nullopt));
    else if (state_->watcher && state_->watcher->folder() != toText(root))
        replaceWatcher(nullptr); // a folder that cannot be watched
}

void StudioModel::adoptWatch(std::optional<FolderWatch> watch) {
    if (!watch)
        return;
    QPointer<StudioModel> weak(this);
    replaceWatcher(ZuzaWorkspaceWatcher::adopt(
        std::move(*watch),
        [weak] {
            if (StudioModel* model = weak.data())
                model->folderChanged();
        },
        [weak] {
            if (StudioModel* model = weak.data())
                model->folderWritten();
        },
        {std::string(reelbase::ZuzaProjectLoader::projectFileName),
         std::string(reelbase::ZuzaProjectLoader::planFileName),
         std::string(reelbase::ZuzaProjectLoader::treatmentFileName)}));
    // What changed since the load began to read is due now.
    state_->watcher->readPending();
}

void StudioModel::replaceWatcher(std::unique_ptr<ZuzaWorkspaceWatcher> next) {
    // The previous watch ends only now, and its descriptor is closed off this thread.
    std::unique_ptr<ZuzaWorkspaceWatcher> previous =
        std::exchange(state_->watcher, std::move(next));
    if (previous)
        releaseInBackground(previous->stop());
}

void StudioModel::folderChanged() {
    ++state_->changesSeen;
    folderWritten();
    scheduleReload();
}

void StudioModel::folderWritten() {
    // Any sign of a writer at work starts the grace anew.
    QPointer<StudioModel> weak(this);
    state_->reloadErrorGrace->start(reloadErrorGrace, [weak] {
        if (StudioModel* model = weak.data())
            model->showHeldReloadError();
    });
}

void StudioModel::scheduleReload() {
    assertGuiThread();
    if (!state_->snapshot && !state_->opening)
        return;
    if (state_->reloadRunning || state_->opening) {
        state_->reloadDue = true;
        return;
    }
    startReload();
}

void StudioModel::startDueReload() {
    if (state_->reloadDue && !state_->reloadRunning && !state_->opening && state_->snapshot) {
        state_->reloadDue = false;
        startReload();
    }
}

void StudioModel::startReload() {
    state_->reloadRunning = true;
    // This read decides now; an earlier failure no longer counts.
    state_->heldReloadError.reset();
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::shared_ptr<LoadWatch> watch = watchForLoad(manifest);
    const std::uint64_t generation = state_->loadGeneration;
    const std::uint64_t number = ++state_->reloadsStarted;
    const std::uint64_t changesBefore = state_->changesSeen;
    runInBackground(
        this, CancelToken(),
        [load = services_.loadProject, manifest, watch](const CancelToken&) {
            watch->begin();
            return load(manifest);
        },
        [this, manifest, generation, number, changesBefore,
         watch](TaskOutcome<reelbase::ZuzaWorkspaceSnapshot> outcome) {
            const WatchHandover handover(*this, *watch);
            // Changes already on disk count before this result is judged: a
            // writer may have finished the file this load read half of.
            if (state_->watcher)
                state_->watcher->readPending();
            state_->reloadRunning = false;
            const bool current = generation == state_->loadGeneration && state_->snapshot &&
                                 state_->snapshot->runManifest == manifest;
            if (current && outcome.succeeded())
                publishLoaded(std::move(*outcome.value), changesBefore);
            else if (current && outcome.failed() && !state_->reloadDue)
                holdReloadError(outcome.error);
            reloadEnded(number);
            startDueReload();
        });
}

void StudioModel::holdReloadError(const QString& error) {
    // A file rewritten in place is half written for a while, and its writer's
    // close starts the next load: show the failure only once the folder is quiet.
    state_->heldReloadError = error;
    if (!state_->reloadErrorGrace->isActive())
        showHeldReloadError();
}

void StudioModel::showHeldReloadError() {
    if (!state_->heldReloadError || state_->reloadRunning || state_->reloadDue ||
        state_->opening || !state_->snapshot)
        return;
    setErrorMessage(*std::exchange(state_->heldReloadError, std::nullopt));
}

void StudioModel::refresh() {
    assertGuiThread();
    reload(loadingActivity);
}

void StudioModel::reload(const QString& activity) {
    if (state_->opening)
        startOpen(state_->opening->manifest, true, activity);
    else if (state_->snapshot)
        startOpen(state_->snapshot->runManifest, true, activity);
}

FileChooserRequest StudioModel::runManifestChooserRequest() {
    return {QStringLiteral("Open a Vorn film"),
            QStringLiteral("Choose the run.json created by vorn-film-tools."),
            QStringLiteral("Open Zuza"),
            {QStringLiteral("JSON files (*.json)")}};
}

void StudioModel::chooseProject() {
    assertGuiThread();
    if (auto chosen = services_.chooser->chooseFile(runManifestChooserRequest()))
        openProject(*chosen, true);
}

void StudioModel::closeProject() {
    assertGuiThread();
    PublishBatch batch(*this);
    replaceWatcher(nullptr);
    ++state_->loadGeneration;
    state_->reloadDue = false;
    state_->opening.reset();
    state_->heldReloadError.reset();
    // Nothing an action wrote is shown any more; one still running goes on.
    endActionReading();
    updateBusy();
    setSnapshot(std::nullopt);
    setSelectedShotId(std::nullopt);
    clearRerollDrafts();
    setPiRoomConfiguration(std::nullopt);
    setTerminalSetupError(std::nullopt);
    if (state_->piSetupTask)
        state_->piSetupTask->cancel();
    state_->preparation.reset();
    services_.settings->remove(settingsKeys::lastZuzaRunManifest);
}

} // namespace reelyard
