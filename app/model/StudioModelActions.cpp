// The action wrapper and the film actions.

#include "model/StudioModel.h"

#include "model/NewFilmFolder.h"
#include "model/PathText.h"
#include "model/StudioError.h"
#include "model/StudioModelState.h"
#include "model/UserName.h"

#include <reelbase/PiExecutableResolver.h>
#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaToolClient.h>

#include <system_error>

namespace reelyard {

namespace {

// Applier for actions whose only effect is on disk: it does nothing on the GUI thread and returns
// true, which perform's completion turns into a fresh read of the action's film.
std::function<bool(StudioModel&)> reloadOnly() {
    return [](StudioModel&) { return true; };
}

// Called between the steps of a background operation, so a cancelled action throws before it
// starts its next program.
void throwIfCancelled(const CancelToken& token) {
    if (token.isCancelled())
        throw TaskCancelled{};
}

// The refusal of an action on a film whose folder is gone.
QString goneText(const FilmName& film) {
    // perform's failure branch recognises a gone folder by comparing the error text with this
    // string, so both the throw and that comparison must build it from here.
    return film.quoted() + QStringLiteral(" is gone: nothing is at ") + film.folder +
           QStringLiteral(" any more. Open the film where it is now.");
}

// Whether nothing is at the film's run manifest now (on the action's thread). What cannot be
// told is left to the program to report.
bool manifestGone(const std::filesystem::path& manifest) {
    std::error_code error;
    static_cast<void>(std::filesystem::status(manifest, error));
    // not_a_directory covers a path where some parent component is now a file; any other error,
    // such as a refused permission, counts as not gone.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

} // namespace

// Runs one action at a time. It records the action and its busy text, cancels the previous command
// token and runs operation on a background thread. On the GUI thread it then applies the returned
// Applier and asks the loads to read the film again. Calls made while busy are dropped, not
// queued. onOpenFilm ties the action to the open film, so messages can name it and a gone folder
// is refused.
void StudioModel::perform(const QString& busyText, bool onOpenFilm,
                          std::function<Applier(const CancelToken&)> operation) {
    assertGuiThread();
    if (isBusy_)
        return;
    std::optional<FilmName> onFilm;
    if (onOpenFilm && state_->snapshot)
        onFilm = FilmName::of(*state_->snapshot);
    // A folder already known to be gone is refused here, before anything is marked busy.
    if (onFilm && filmGone_) {
        showFailure({goneText(*onFilm), std::nullopt});
        return;
    }
    state_->action = State::Action{busyText, onFilm};
    updateBusy();
    clearErrors();
    if (state_->commandTask)
        state_->commandTask->cancel();
    CancelToken token;
    state_->commandTask = token;
    // A folder moved or deleted since it was last read gets no program run against it.
    if (onFilm)
        operation = [operation = std::move(operation), manifest = onFilm->manifest,
                     gone = goneText(*onFilm)](const CancelToken& cancel) {
            // Checked on the background thread just before the operation; the thrown text equals
            // goneText, which the failure branch below matches.
            if (manifestGone(manifest))
                throw reelbase::Error(gone.toStdString());
            return operation(cancel);
        };
    runInBackground(this, token, std::move(operation), [this](TaskOutcome<Applier> outcome) {
        if (outcome.succeeded()) {
            std::optional<std::filesystem::path> film;
            // The applier runs first; only a true return with a film passes that film's manifest,
            // so an applier returning false gives readAfterAction no film.
            if ((*outcome.value)(*this) && state_->action->film)
                film = state_->action->film->manifest;
            if (state_->loads->readAfterAction(film, state_->action->busyText)) {
                // Busy, with its own text, until what it wrote is shown.
                state_->action->reading = true;
                // Returning skips the reset below, so state_->action stays set while the read
                // runs.
                return;
            }
        } else if (outcome.failed()) {
            const std::optional<FilmName>& film = state_->action->film;
            const bool named = actionNamesFilm();
            // Only a failure on the film the user sees, with the exact gone text, marks that film
            // gone; when the message names another film, the shown one is left as it is.
            if (film && outcome.error == goneText(*film) && !named)
                setFilmGone(true);
            showFailure({aboutActionFilm(outcome.error, true), named ? film : std::nullopt});
        }
        state_->action.reset();
        updateBusy();
    });
}

// True when the action's film is not the one the user sees: another film is opening, no film is
// shown, or the shown film has another manifest. Example: an approve on film A after the user has
// opened B gives true, so messages name A.
bool StudioModel::actionNamesFilm() const {
    const std::optional<FilmName>& film = state_->action->film;
    if (!film)
        return false;
    // A failure that lands while the user's open of another film loads is shown over that film.
    const std::optional<FilmLoads::Load>& opening = state_->loads->opening();
    if (opening && opening->manifest != film->manifest)
        return true;
    return !state_->snapshot || state_->snapshot->runManifest != film->manifest;
}

// Adds the film only when actionNamesFilm says the text needs it; otherwise the text comes back
// unchanged. Example: busy text T on a film quoted as N gives "T — N", and failure text E gives "N
// (folder): E".
QString StudioModel::aboutActionFilm(const QString& text, bool failure) const {
    if (!actionNamesFilm())
        return text;
    const FilmName& film = *state_->action->film;
    const QString name = film.quoted();
    // The toolbar's busy line is cut at its end, so there what runs comes first; an alert
    // wraps, so there the film leads.
    if (!failure)
        return text + QStringLiteral(" \u2014 ") + name;
    return name + QStringLiteral(" (%1): ").arg(film.folder) + text;
}

void StudioModel::approve(const QString& gate) {
    assertGuiThread();
    if (!state_->snapshot)
        return;
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::string executable = toUtf8(effectiveExecutable(Executable::zuzaTools));
    QString name = services_.platform->userFullName();
    // An empty full name from the platform is replaced by fallbackUserName.
    if (name.isEmpty())
        name = fallbackUserName;
    perform(QStringLiteral("Recording ") + gate + QStringLiteral(" approval\u2026"), true,
            [manifest, executable, gate = toUtf8(gate), name = toUtf8(name)](const CancelToken&) {
                reelbase::ZuzaToolClient(executable).approve(manifest, gate, approvalNote, name);
                return reloadOnly();
            });
}

void StudioModel::advance() {
    piRoomAction(QStringLiteral("Pi and the studio are advancing the film\u2026"),
                 &reelbase::ZuzaToolClient::advance);
}

void StudioModel::review() {
    piRoomAction(QStringLiteral("Running technical and independent creative review\u2026"),
                 &reelbase::ZuzaToolClient::review);
}

// Shared by advance and review: call points to the ZuzaToolClient member to run, given the
// manifest, the Pi command, the provider and the model. Without a prepared Pi room configuration
// it shows the unavailable failure and runs nothing.
void StudioModel::piRoomAction(const QString& busyText, PiRoomCall call) {
    assertGuiThread();
    if (!state_->snapshot)
        return;
    if (!state_->piRoomConfiguration) {
        showFailure(
            {QString::fromUtf8(StudioError(StudioError::Kind::piRoomUnavailable).what()), {}});
        return;
    }
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::string executable = toUtf8(effectiveExecutable(Executable::zuzaTools));
    // The Pi command comes from the prepared configuration, not from the settings, so the action
    // uses the program the room was prepared with.
    const std::string piCommand = state_->piRoomConfiguration->piExecutable.string();
    const std::string model = state_->piRoomConfiguration->model.id;
    perform(busyText, true, [manifest, executable, piCommand, model, call](const CancelToken&) {
        (reelbase::ZuzaToolClient(executable).*call)(manifest, piCommand, piProvider, model);
        return reloadOnly();
    });
}

void StudioModel::reroll(const QString& shotId, const QString& note) {
    assertGuiThread();
    if (!state_->snapshot)
        return;
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::string executable = toUtf8(effectiveExecutable(Executable::zuzaTools));
    perform(QStringLiteral("Preparing a targeted reroll\u2026"), true,
            [manifest, executable, shot = toUtf8(shotId), note = toUtf8(note)](const CancelToken&) {
                reelbase::ZuzaToolClient(executable).reroll(manifest, shot, note);
                return reloadOnly();
            });
}

void StudioModel::recover() {
    assertGuiThread();
    if (!state_->snapshot)
        return;
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::string executable = toUtf8(effectiveExecutable(Executable::zuzaTools));
    perform(QStringLiteral("Recovering interrupted studio work\u2026"), true,
            [manifest, executable](const CancelToken&) {
                reelbase::ZuzaToolClient(executable).recover(manifest);
                return reloadOnly();
            });
}

void StudioModel::validateStoryreelHandoff() {
    handoffAction(QStringLiteral("Verifying the complete Storyreel handoff\u2026"), true);
}

void StudioModel::publishToStoryreel() {
    handoffAction(QStringLiteral("Verifying assets and publishing to Storyreel\u2026"), false);
}

// Exports the Storyreel handoff into the film's folder, then validates it (dryRun) or imports it,
// and stores the receipt on the GUI thread.
void StudioModel::handoffAction(const QString& busyText, bool dryRun) {
    assertGuiThread();
    if (!state_->snapshot)
        return;
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::filesystem::path output = state_->snapshot->root / handoffRelativePath;
    const std::string tools = toUtf8(effectiveExecutable(Executable::zuzaTools));
    const std::string storyreel = toUtf8(effectiveExecutable(Executable::storyreel));
    perform(busyText, true, [=](const CancelToken& token) -> Applier {
        const reelbase::ZuzaStoryreelExportReceipt exported =
            reelbase::ZuzaToolClient(tools).exportStoryreel(manifest, output);
        // A receipt that says the export failed names no handoff worth sending.
        if (!exported.ok)
            throw StudioError(StudioError::Kind::handoffNotExported);
        // Checked between the export and the Storyreel step, so a cancelled publish sends nothing.
        throwIfCancelled(token);
        const reelbase::StoryreelClient client(storyreel);
        const std::filesystem::path handoff(exported.manifest);
        reelbase::StoryreelImportReceipt receipt =
            dryRun ? client.validateZuza(handoff) : client.importZuza(handoff);
        // The applier stores the receipt under the film's manifest, passing dryRun along, and
        // returns true so the film is read again.
        return [=](StudioModel& model) {
            model.storeReceipt(dryRun, manifest, receipt);
            return true;
        };
    });
}

// Creates a new film in parentDirectory. It is not tied to an open film, so no gone checks apply.
// In the background it resolves Pi, checks the folder and runs the tools' plan; the applier then
// opens the created film.
void StudioModel::createZuza(const QString& idea, const QString& title, int duration,
                             const QString& parentDirectory) {
    assertGuiThread();
    const std::string tools = toUtf8(effectiveExecutable(Executable::zuzaTools));
    const std::string pi = toUtf8(effectiveExecutable(Executable::pi));
    const std::filesystem::path parent = toPath(parentDirectory);
    perform(QStringLiteral("Creating the studio project\u2026"), false,
            [=, idea = toUtf8(idea), title = toUtf8(title)](const CancelToken& token) -> Applier {
                // Resolving Pi searches the file system, so it happens here rather than on the GUI
                // thread; a resolver failure throws and becomes the action's failure.
                const std::filesystem::path piCommand = reelbase::PiExecutableResolver::resolve(pi);
                throwIfCancelled(token);
                // Checked again here, as late as can be: a folder made since the sheet picked
                // the name is never handed to the film tools.
                if (const QString refusal = refusalForNewFolder(parent); !refusal.isEmpty())
                    throw std::runtime_error(toUtf8(refusal));
                const std::filesystem::path created = reelbase::ZuzaToolClient(tools).plan(
                    idea, title, duration, parent, piCommand.string());
                return [created](StudioModel& model) {
                    model.setShowCreateZuza(false);
                    // The open reads the new folder as it is now; a follow-up
                    // reload would only read it again.
                    model.state_->loads->open(runManifestFor(created), true,
                                              model.state_->action->busyText,
                                              FilmLoads::Cause::newFilm);
                    return false;
                };
            });
}

} // namespace reelyard
