// The action wrapper and the film actions.

#include "model/StudioModel.h"

#include "model/NewFilmFolder.h"
#include "model/PathText.h"
#include "model/StudioError.h"
#include "model/StudioModelState.h"
#include "model/UserName.h"

#include <QFileInfo>

#include <reelbase/PiExecutableResolver.h>
#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaToolClient.h>

namespace reelyard {

namespace {

std::function<bool(StudioModel&)> reloadOnly() {
    return [](StudioModel&) { return true; };
}

void throwIfCancelled(const CancelToken& token) {
    if (token.isCancelled())
        throw TaskCancelled{};
}

} // namespace

void StudioModel::perform(const QString& busyText, bool onOpenFilm,
                          std::function<Applier(const CancelToken&)> operation) {
    assertGuiThread();
    if (isBusy_)
        return;
    state_->action = State::Action{busyText};
    if (onOpenFilm && state_->snapshot)
        state_->action->film = State::Action::Film{state_->snapshot->runManifest,
                                                   toText(state_->snapshot->project.title),
                                                   toText(state_->snapshot->root)};
    updateBusy();
    setErrorMessage(std::nullopt);
    state_->loads->actionStarted();
    if (state_->commandTask)
        state_->commandTask->cancel();
    CancelToken token;
    state_->commandTask = token;
    runInBackground(this, token, std::move(operation), [this](TaskOutcome<Applier> outcome) {
        if (outcome.succeeded()) {
            std::optional<std::filesystem::path> film;
            if ((*outcome.value)(*this) && state_->action->film)
                film = state_->action->film->manifest;
            if (state_->loads->readAfterAction(film, state_->action->busyText)) {
                // Busy, with its own text, until what it wrote is shown.
                state_->action->reading = true;
                return;
            }
        } else if (outcome.failed()) {
            // A failure on another film than the one shown is no part of this film's reads.
            if (actionOnShownFilm())
                state_->loads->actionFailed(outcome.error);
            setErrorMessage(aboutActionFilm(outcome.error, true));
        }
        state_->action.reset();
        updateBusy();
    });
}

bool StudioModel::actionOnShownFilm() const {
    const std::optional<State::Action::Film>& film = state_->action->film;
    return !film || (state_->snapshot && state_->snapshot->runManifest == film->manifest);
}

QString StudioModel::aboutActionFilm(const QString& text, bool failure) const {
    if (actionOnShownFilm())
        return text;
    const State::Action::Film& film = *state_->action->film;
    QString name = QStringLiteral("\u201C%1\u201D")
                       .arg(film.title.isEmpty() ? QFileInfo(film.folder).fileName() : film.title);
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

void StudioModel::piRoomAction(const QString& busyText, PiRoomCall call) {
    assertGuiThread();
    if (!state_->snapshot)
        return;
    if (!state_->piRoomConfiguration) {
        setErrorMessage(
            QString::fromUtf8(StudioError(StudioError::Kind::piRoomUnavailable).what()));
        return;
    }
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    const std::string executable = toUtf8(effectiveExecutable(Executable::zuzaTools));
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
        throwIfCancelled(token);
        const reelbase::StoryreelClient client(storyreel);
        const std::filesystem::path handoff(exported.manifest);
        reelbase::StoryreelImportReceipt receipt =
            dryRun ? client.validateZuza(handoff) : client.importZuza(handoff);
        return [=](StudioModel& model) {
            model.storeReceipt(dryRun, manifest, receipt);
            return true;
        };
    });
}

void StudioModel::createZuza(const QString& idea, const QString& title, int duration,
                             const QString& parentDirectory) {
    assertGuiThread();
    const std::string tools = toUtf8(effectiveExecutable(Executable::zuzaTools));
    const std::string pi = toUtf8(effectiveExecutable(Executable::pi));
    const std::filesystem::path parent = toPath(parentDirectory);
    perform(QStringLiteral("Creating the studio project\u2026"), false,
            [=, idea = toUtf8(idea), title = toUtf8(title)](const CancelToken& token) -> Applier {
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
