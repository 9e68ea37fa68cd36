/*
 * Implements the studio's single GUI-thread state object. The constructor fills in default
 * services, reads the executable settings and opens a start-up film. Every setter compares before
 * storing and announces only a real change. announce() emits a field's NOTIFY signal at once or,
 * inside a PublishBatch, holds it once for later; in both cases it arms a zero-interval
 * single-shot timer, so changed() fires once per event-loop pass. Film reads are delegated to
 * FilmLoads through LoadHost, whose callbacks land in showLoaded, setLoadError, setFilmGone and
 * loadsChanged. Errors are layered: an action failure covers a load error, and publishError
 * derives the shown message from both.
 */
#include "model/StudioModel.h"

#include "model/ExecutableSetting.h"
#include "model/PathText.h"
#include "model/StudioModelState.h"

#include <QThread>

#include <reelbase/ZuzaGates.h>

#include <algorithm>
#include <array>
#include <utility>

namespace reelyard {

// Fills in only the environment, a QSettings-backed store, the chooser and the platform;
// loadProject and both grace timers stay empty, so the constructor supplies the project loader and
// QtGraceTimers.
StudioServices StudioServices::forProcess(std::shared_ptr<ProjectChooser> chooser,
                                          std::shared_ptr<PlatformServices> platform) {
    StudioServices services;
    services.environment = StudioEnvironment::current();
    services.settings = std::make_shared<QSettingsStore>();
    services.chooser = std::move(chooser);
    services.platform = std::move(platform);
    return services;
}

// Order matters here. Null services are replaced before FilmLoads copies loadProject. The settings
// are read before checkExecutables and the start-up open, which both depend on them.
StudioModel::StudioModel(StudioServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), state_(std::make_unique<State>()),
      terminalSessionId_(QUuid::createUuid()) {
    // Once these defaults are filled in, every later use of settings, chooser and platform can
    // dereference them without a null check.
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
    state_->loadHost = std::make_unique<LoadHost>(*this);
    // A test may inject either grace timer; a null one is replaced by a fresh QtGraceTimer each.
    state_->loads = std::make_unique<FilmLoads>(
        *state_->loadHost, *this, services_.loadProject,
        services_.reloadErrorGrace ? services_.reloadErrorGrace : std::make_shared<QtGraceTimer>(),
        services_.reloadErrorBound ? services_.reloadErrorBound : std::make_shared<QtGraceTimer>());
    releasePool(); // its thread exists before the first project is replaced
    // With interval 0 the timer fires on the next pass of the event loop, so any number of
    // announce() calls before then yield a single changed().
    changedTimer_.setSingleShot(true);
    changedTimer_.setInterval(0);
    connect(&changedTimer_, &QTimer::timeout, this, &StudioModel::changed);

    // Settings are read without their change handlers: nothing is written back.
    const SettingsStore& settings = *services_.settings;
    // value_or covers only a missing key; a stored blank string stays blank here and is mapped to
    // the default later, by effectiveExecutable.
    zuzaToolExecutable_ = settings.string(settingsKeys::zuzaToolExecutable)
                              .value_or(QStringLiteral("vorn-film-tools"));
    storyreelExecutable_ =
        settings.string(settingsKeys::storyreelExecutable).value_or(QStringLiteral("storyreel"));
    piExecutable_ = settings.string(settingsKeys::piExecutable).value_or(QStringLiteral("pi"));
    // VORNLINE_EXECUTABLE overrides the vornline default. defaultExecutable returns this same
    // value, so a blank vornline setting follows the environment too.
    defaultVornline_ = services_.environment.variable(QStringLiteral("VORNLINE_EXECUTABLE"))
                           .value_or(QStringLiteral("vornline"));
    vornlineExecutable_ =
        settings.string(settingsKeys::vornlineExecutable).value_or(defaultVornline_);

    checkExecutables();
    if (auto argument = services_.environment.runManifestArgument())
        openProject(*argument, true);
    else if (auto variable =
                 services_.environment.variable(QStringLiteral("VORN_ZUZA_RUN_MANIFEST")))
        openProject(*variable, true);
    else if (auto last = settings.string(settingsKeys::lastZuzaRunManifest))
        openProject(*last, false);
}

// Cancels a running action and any Pi room setup so that neither goes on working for a model being
// destroyed.
StudioModel::~StudioModel() {
    if (state_->commandTask)
        state_->commandTask->cancel();
    if (state_->piSetupTask)
        state_->piSetupTask->cancel();
}

// Active only where Q_ASSERT is compiled in. The public setters call it; internal setters reached
// from loads and actions, such as setBusy and setLoadError, do not.
void StudioModel::assertGuiThread() const {
    Q_ASSERT_X(QThread::currentThread() == thread(), "StudioModel", "used off the GUI thread");
}

// Inside a batch a signal is queued only once, however often its field changed. Outside a batch it
// is emitted at once. Starting the timer only when it is idle keeps exactly one changed() pending
// per pass.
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

// Equality is checked before the swap, so a reload that yields an identical project announces
// nothing. Example: going from none to a loaded project swaps the project in and leaves none
// behind, so nothing is released.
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

// Returns whether the field changed. An equal value is neither stored nor announced, so repeating
// a setter call emits no NOTIFY signal.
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

// A set message becomes an action failure that names no film. A clear first dismisses the failure,
// which lets a standing load error show through; only a second clear, with no failure left, drops
// the load error. Example: failure F over load error L shows F; the first clear shows L; the next
// clear shows none.
void StudioModel::setErrorMessage(std::optional<QString> message) {
    assertGuiThread();
    if (message)
        failure_ = Failure{std::move(*message), std::nullopt};
    else if (failure_)
        failure_.reset();
    else
        loadError_.reset();
    publishError();
}

// Used for action failures, which may name a film. Unlike setErrorMessage, it leaves the load
// error underneath untouched.
void StudioModel::showFailure(Failure failure) {
    failure_ = std::move(failure);
    publishError();
}

// Replaces the layer under any failure. While a failure stands, the shown message therefore stays
// the same and nothing is announced.
void StudioModel::setLoadError(std::optional<QString> error) {
    loadError_ = std::move(error);
    publishError();
}

// Drops both layers before a single publishError, so at most one errorMessageChanged fires.
void StudioModel::clearErrors() {
    failure_.reset();
    loadError_.reset();
    publishError();
}

// A failure, when present, wins over the load error. The film is taken from the failure only, so a
// load error never names a film.
void StudioModel::publishError() {
    std::optional<QString> message = failure_ ? std::optional(failure_->text) : loadError_;
    std::optional<FilmName> film = failure_ ? failure_->film : std::nullopt;
    // errorFilm_ is assigned first, outside the ||. Inside the ||, a changed message would
    // short-circuit and skip updating the film.
    const bool filmChanged = assign(errorFilm_, std::move(film));
    if (assign(errorMessage_, std::move(message)) || filmChanged)
        announce(&StudioModel::errorMessageChanged);
}

void StudioModel::setFilmGone(bool gone) {
    if (assign(filmGone_, gone))
        announce(&StudioModel::filmGoneChanged);
}

void StudioModel::dismissHandoffNotice() {
    assertGuiThread();
    if (handoffNotice_) {
        handoffNotice_.reset();
        announce(&StudioModel::handoffNoticeChanged);
    }
}

namespace {

// A static empty value, so the getters can return a reference when no receipts are stored for the
// key.
const std::optional<reelbase::StoryreelImportReceipt> noReceipt;

} // namespace

// Receipts are looked up by receiptsRunManifest. Only showReceiptsOf and storeReceipt move that
// key, and closeProject calls neither, so the last film's receipts stay visible after a close.
const std::optional<reelbase::StoryreelImportReceipt>& StudioModel::handoffReceipt() const {
    const auto found = state_->receipts.find(state_->receiptsRunManifest);
    return found == state_->receipts.end() ? noReceipt : found->second.receipt;
}

const std::optional<reelbase::StoryreelImportReceipt>& StudioModel::handoffValidation() const {
    const auto found = state_->receipts.find(state_->receiptsRunManifest);
    return found == state_->receipts.end() ? noReceipt : found->second.validation;
}

bool StudioModel::hasHandoffReceipt() const {
    return handoffReceipt().has_value();
}

bool StudioModel::hasHandoffValidation() const {
    return handoffValidation().has_value();
}

// Copies both receipts before moving the key, so that only a getter whose value really differs is
// announced. Switching between two films that hold the same receipt, or none, announces nothing.
void StudioModel::showReceiptsOf(const std::filesystem::path& film) {
    if (state_->receiptsRunManifest == film)
        return;
    const auto receipt = handoffReceipt();
    const auto validation = handoffValidation();
    state_->receiptsRunManifest = film;
    if (handoffReceipt() != receipt)
        announce(&StudioModel::handoffReceiptChanged);
    if (handoffValidation() != validation)
        announce(&StudioModel::handoffValidationChanged);
}

// With no film shown, the receipt's film becomes the one whose receipts are shown, so the receipt
// appears at once. With another film shown, it is only stored under its own manifest.
void StudioModel::storeReceipt(bool dryRun, const std::filesystem::path& runManifest,
                               reelbase::StoryreelImportReceipt receipt) {
    // A receipt belongs to the film it was made for: kept with it, shown with it.
    if (!state_->snapshot)
        showReceiptsOf(runManifest);
    State::Receipts& receipts = state_->receipts[runManifest];
    (dryRun ? receipts.validation : receipts.receipt) = receipt;
    if (state_->receiptsRunManifest == runManifest)
        announce(dryRun ? &StudioModel::handoffValidationChanged
                        : &StudioModel::handoffReceiptChanged);

    // The name comes from the running action when that action has a film. Otherwise it is built
    // from the manifest's parent folder: /films/storm/run.json yields storm and /films/storm.
    const FilmName film = state_->action && state_->action->film
                              ? *state_->action->film
                              : FilmName{runManifest, toText(runManifest.parent_path().filename()),
                                         toText(runManifest.parent_path())};
    QString text;
    // There are four texts: verified or not for a dry run, and imported or refused for a push. A
    // missing asset count reads as 0, and only 1 takes the singular, so 3 gives "3 assets".
    if (dryRun && receipt.ok) {
        const std::int64_t assets = receipt.importedAssets.value_or(0);
        text = QStringLiteral("Storyreel verified the handoff of %1: %2 %3.")
                   .arg(film.quoted(), QString::number(assets),
                        assets == 1 ? QStringLiteral("asset") : QStringLiteral("assets"));
    } else if (dryRun) {
        text = QStringLiteral("Storyreel did not verify the handoff of ") + film.quoted() + u'.';
    } else if (receipt.ok) {
        text = film.quoted() + QStringLiteral(" was imported into Storyreel as ") +
               toText(receipt.projectId) + u'.';
    } else {
        text = QStringLiteral("Storyreel did not accept the import of ") + film.quoted() + u'.';
    }
    // The notice is replaced and announced even when it is unchanged, so a repeated verification
    // still reaches the views.
    handoffNotice_ = Notice{film, text};
    announce(&StudioModel::handoffNoticeChanged);
}

void StudioModel::setSelectedShotId(std::optional<QString> shotId) {
    assertGuiThread();
    if (assign(selectedShotId_, std::move(shotId)))
        announce(&StudioModel::selectedShotIdChanged);
}

// Emits nothing: a change to a draft triggers neither a NOTIFY signal nor changed().
void StudioModel::setRerollDraft(const QString& shotId, const QString& note) {
    assertGuiThread();
    if (note.isEmpty())
        rerollDrafts_.remove(shotId);
    else
        rerollDrafts_.insert(shotId, note);
}

// An equal id is not announced, so setting the current id again starts no new terminal.
void StudioModel::setTerminalSessionId(QUuid id) {
    assertGuiThread();
    if (assign(terminalSessionId_, id))
        announce(&StudioModel::terminalSessionIdChanged);
}

void StudioModel::restartTerminalSession() {
    assertGuiThread();
    if (state_->settingsKept && state_->snapshot) {
        preparePiRoom(); // whose success brings the new session
        return;
    }
    setTerminalSessionId(QUuid::createUuid());
}

void StudioModel::setSessionEndQuestion(QObject* owner, SessionEndQuestion question) {
    state_->questionOwner = owner;
    state_->sessionEndQuestion = std::move(question);
}

// The empty result after the switch is reached only for a value outside the enum.
QString StudioModel::defaultExecutable(Executable which) const {
    switch (which) {
    case Executable::zuzaTools:
        return QStringLiteral("vorn-film-tools");
    case Executable::vornline:
        return defaultVornline_;
    case Executable::pi:
        return QStringLiteral("pi");
    case Executable::storyreel:
        return QStringLiteral("storyreel");
    }
    return {};
}

// The array follows Executable's declaration order, so the enum value indexes it: vornline (1)
// picks vornlineExecutable_. A new enum value needs its field in the same position here.
QString StudioModel::effectiveExecutable(Executable which) const {
    const QString* settings[] = {&zuzaToolExecutable_, &vornlineExecutable_, &piExecutable_,
                                 &storyreelExecutable_};
    return reelyard::effectiveExecutable(*settings[int(which)], defaultExecutable(which));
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

// The trimmed text is written to the settings even when it is unchanged. reconsiderPiRoom runs
// either way and decides for itself whether the resolved programs changed.
void StudioModel::setZuzaToolExecutable(const QString& value) {
    assertGuiThread();
    const QString text = value.trimmed();
    if (assign(zuzaToolExecutable_, text))
        announce(&StudioModel::zuzaToolExecutableChanged);
    services_.settings->setString(settingsKeys::zuzaToolExecutable, text);
    reconsiderPiRoom();
}

// The Storyreel setting has no part in the Pi room, so unlike the other three setters this one
// does not reconsider it.
void StudioModel::setStoryreelExecutable(const QString& value) {
    assertGuiThread();
    const QString text = value.trimmed();
    if (assign(storyreelExecutable_, text))
        announce(&StudioModel::storyreelExecutableChanged);
    services_.settings->setString(settingsKeys::storyreelExecutable, text);
}

void StudioModel::setPiExecutable(const QString& value) {
    assertGuiThread();
    const QString text = value.trimmed();
    if (assign(piExecutable_, text))
        announce(&StudioModel::piExecutableChanged);
    services_.settings->setString(settingsKeys::piExecutable, text);
    reconsiderPiRoom();
}

void StudioModel::setVornlineExecutable(const QString& value) {
    assertGuiThread();
    const QString text = value.trimmed();
    if (assign(vornlineExecutable_, text))
        announce(&StudioModel::vornlineExecutableChanged);
    services_.settings->setString(settingsKeys::vornlineExecutable, text);
    reconsiderPiRoom();
}

// Converts the project's std::string gate name. Gives none without a snapshot or when no gate is
// pending.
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
    // Another of a film's files names no folder to look in: "run.json" appended to it would
    // only name a path that cannot exist.
    const std::filesystem::path given = toPath(path);
    // Refuses any other .json file, compared case-insensitively, so Shot.JSON is rejected while
    // run.json and folder paths go on to runManifestFor. The refusal is silent when reportErrors
    // is false, as for the last-opened manifest at start-up.
    if (given.filename() != "run.json" &&
        toText(given.extension()).compare(QStringLiteral(".json"), Qt::CaseInsensitive) == 0) {
        if (reportErrors)
            setLoadError(QStringLiteral("%1 is not a run manifest. Open the film\u2019s "
                                        "run.json or its folder.")
                             .arg(path));
        return;
    }
    state_->loads->open(runManifestFor(toPath(path)), reportErrors, loadingActivity,
                        FilmLoads::Cause::open);
}

bool StudioModel::isLoading() const {
    return state_->loads->opening().has_value();
}

// The action's text wins over the load's activity, and the model stays busy while either is
// present.
void StudioModel::updateBusy() {
    const std::optional<FilmLoads::Load>& opening = state_->loads->opening();
    const bool busy = state_->action || opening;
    QString activity;
    if (state_->action)
        activity = aboutActionFilm(state_->action->busyText, false);
    else if (opening)
        activity = opening->activity;
    // activityFilm_ has no signal of its own. It is set before setActivity so that a view reacting
    // to activityChanged reads the matching film.
    activityFilm_ =
        state_->action && actionNamesFilm() ? state_->action->film->quoted() : QString();
    setBusy(busy);
    setActivity(activity);
}

void StudioModel::loadsChanged() {
    // An action whose writes have all been read is done.
    if (state_->action && state_->action->reading && !state_->loads->readingForAction())
        state_->action.reset();
    updateBusy();
}

void StudioModel::showLoaded(reelbase::ZuzaWorkspaceSnapshot loaded) {
    // A switch of film changes session, Pi room, snapshot and selection at
    // once; nothing may see the new session with the old film's Pi room.
    const bool changed = !state_->snapshot || state_->snapshot->runManifest != loaded.runManifest;
    // True only when the run manifest differs or nothing was shown. A reload of the same film
    // keeps the session, Pi room, receipts, selection and drafts.
    if (changed) {
        setTerminalSessionId(QUuid::createUuid());
        setPiRoomConfiguration(std::nullopt);
        showReceiptsOf(loaded.runManifest);
        // The previous film's shot ids mean nothing in this one, nor do its notes.
        setSelectedShotId(std::nullopt);
        clearRerollDrafts();
    }

    // The first shot is taken before the snapshot is moved away. It becomes the selection only
    // when none is selected, as after a switch of film has cleared it.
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
}

// LoadHost is FilmLoads' view of the model: each member forwards to a model method. shownFilm
// points into the model's snapshot and is null while none is shown.
const reelbase::ZuzaWorkspaceSnapshot* StudioModel::LoadHost::shownFilm() const {
    return model_.state_->snapshot ? &*model_.state_->snapshot : nullptr;
}

void StudioModel::LoadHost::show(reelbase::ZuzaWorkspaceSnapshot loaded) {
    model_.showLoaded(std::move(loaded));
}

void StudioModel::LoadHost::shown(bool filmChanged) {
    // A reload of the same film retries a room that failed, but leaves one being prepared alone:
    // a folder written all the while would otherwise restart it for ever.
    if (filmChanged || (!model_.state_->piRoomConfiguration && !model_.state_->preparation))
        model_.preparePiRoom();
}

void StudioModel::LoadHost::setError(std::optional<QString> error) {
    model_.setLoadError(std::move(error));
}

void StudioModel::LoadHost::setShownFilmGone(bool gone) {
    model_.setFilmGone(gone);
}

void StudioModel::LoadHost::loadsChanged() {
    model_.loadsChanged();
}

// The batch lives until step returns, so every field that FilmLoads changes inside it is announced
// together afterwards.
void StudioModel::LoadHost::inBatch(const std::function<void()>& step) {
    PublishBatch batch(model_);
    step();
}

void StudioModel::refresh() {
    assertGuiThread();
    state_->loads->refresh(loadingActivity);
}

FileChooserRequest StudioModel::runManifestChooserRequest() {
    return {QStringLiteral("Open a Vorn film"),
            QStringLiteral("Choose the run.json created by vorn-film-tools."),
            QStringLiteral("Open Zuza"),
            {QStringLiteral("JSON files (*.json)")}};
}

// A cancelled chooser returns none, and then nothing opens.
void StudioModel::chooseProject() {
    assertGuiThread();
    if (auto chosen = services_.chooser->chooseFile(runManifestChooserRequest()))
        openProject(*chosen, true);
}

// Everything runs inside one PublishBatch, so observers see the film, busy state, selection,
// drafts and Pi room cleared at once. Removing the last-manifest setting leaves the next start
// with no saved film to open.
void StudioModel::closeProject() {
    assertGuiThread();
    PublishBatch batch(*this);
    state_->loads->close();
    setSnapshot(std::nullopt);
    setFilmGone(false);
    updateBusy(); // an action still running is now on a film not shown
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
