// The Pi room half of the studio model: preparation and the derived values.

#include "model/StudioModel.h"

#include "model/ExecutableSetting.h"
#include "model/PathText.h"
#include "model/StudioError.h"
#include "model/StudioModelState.h"

#include <reelbase/PiExecutableResolver.h>
#include <reelbase/VornlineAgentClient.h>
#include <reelbase/ZuzaToolClient.h>

namespace reelyard {

namespace {

// Result of the first background step: the Pi and vornline paths as the strict resolvers gave
// them, plus the per-setting programs kept for later comparison.
struct ResolvedPiRoom {
    std::filesystem::path pi;
    std::filesystem::path vornline;
    PiRoomPrograms programs;
};

// True when resolve returns without throwing; any std::exception means the setting does not
// resolve, and the path itself is dropped.
template <typename Resolve> bool resolves(Resolve resolve, const std::string& setting) {
    try {
        resolve(setting);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Like resolves, but keeps the normalised path, so two spellings of one program compare equal in
// PiRoomPrograms.
template <typename Resolve>
std::optional<std::filesystem::path> resolved(Resolve resolve, const std::string& setting) {
    try {
        return resolve(setting).lexically_normal(); // "a/./b" is the program "a/b"
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Walks the search path: never on the GUI thread.
PiRoomPrograms resolvePrograms(const std::string& tools, const std::string& vornline,
                               const std::string& pi) {
    const auto resolveTool = [](const std::string& value) {
        return reelbase::ZuzaToolClient::resolveExecutable(value);
    };
    const auto resolvePi = [](const std::string& value) {
        return reelbase::PiExecutableResolver::resolve(value);
    };
    // The vornline setting goes through the tool resolver; the order follows PiRoomPrograms'
    // fields: tools, vornline, pi.
    return {resolved(resolveTool, tools), resolved(resolveTool, vornline), resolved(resolvePi, pi)};
}

} // namespace

// Starts a fresh Pi room preparation for the open film, cancelling any earlier one and clearing
// the published configuration and error. A background step resolves the programs. Its completion
// starts two concurrent requests, the launch spec and the vornline status, and
// finishPiRoomPreparation joins them once both are back.
void StudioModel::preparePiRoom() {
    assertGuiThread();
    // Runs even with no film open, so the settings reason stays current.
    checkExecutables();
    if (!state_->snapshot)
        return;
    auto preparation = std::make_shared<PiRoomPreparation>();
    preparation->runManifest = state_->snapshot->runManifest;
    if (state_->piSetupTask)
        state_->piSetupTask->cancel();
    setPiRoomConfiguration(std::nullopt);
    setTerminalSetupError(std::nullopt);
    const std::string pi = toUtf8(effectiveExecutable(Executable::pi));
    const std::string vornline = toUtf8(effectiveExecutable(Executable::vornline));
    const std::string tools = toUtf8(effectiveExecutable(Executable::zuzaTools));
    // The preparation's own token becomes piSetupTask, so the next call here cancels it.
    state_->piSetupTask = preparation->token;
    state_->preparation = preparation;
    // Cleared until the new resolution succeeds, so a failed start leaves no programs to compare
    // against.
    state_->preparedWith.reset();
    state_->settingsKept = false;

    runInBackground(
        this, preparation->token,
        [pi, vornline, tools](const CancelToken&) {
            ResolvedPiRoom resolved;
            // resolvePrograms turns an unresolvable setting into none; the strict resolves after
            // it throw instead, failing the outcome, which is then shown as the setup error.
            resolved.programs = resolvePrograms(tools, vornline, pi);
            resolved.pi = reelbase::PiExecutableResolver::resolve(pi);
            resolved.vornline = reelbase::ZuzaToolClient::resolveExecutable(vornline);
            return resolved;
        },
        [this, preparation, tools](TaskOutcome<ResolvedPiRoom> outcome) {
            // A newer preparePiRoom has replaced state_->preparation, so this result is stale.
            if (outcome.cancelled() || state_->preparation != preparation)
                return;
            if (outcome.succeeded())
                state_->preparedWith = outcome.value->programs;
            if (outcome.failed()) {
                state_->preparation.reset();
                setTerminalSetupError(outcome.error);
                return;
            }
            preparation->piExecutable = outcome.value->pi;
            preparation->vornlineExecutable = outcome.value->vornline;
            // Both requests run at once; the preparation finishes when both are back.
            const std::filesystem::path manifest = preparation->runManifest;
            const std::string piPath = preparation->piExecutable.string();
            runInBackground(
                this, preparation->token,
                [tools, manifest, piPath](const CancelToken&) {
                    return reelbase::ZuzaToolClient(tools).agentLaunchSpec(manifest, piPath);
                },
                [this, preparation](TaskOutcome<reelbase::PiAgentLaunchSpec> launch) {
                    // Each completion stores its outcome and calls finish; whichever arrives
                    // second passes the join.
                    preparation->launch = std::move(launch);
                    finishPiRoomPreparation(preparation);
                });
            runInBackground(
                this, preparation->token,
                [runtime = preparation->vornlineExecutable.string()](const CancelToken&) {
                    return reelbase::VornlineAgentClient(runtime).status();
                },
                [this, preparation](TaskOutcome<reelbase::VornlineAgentStatus> status) {
                    preparation->status = std::move(status);
                    finishPiRoomPreparation(preparation);
                });
        });
}

void StudioModel::finishPiRoomPreparation(const std::shared_ptr<PiRoomPreparation>& preparation) {
    // The first of the two requests to return stops here.
    if (!preparation->launch || !preparation->status)
        return;
    // A superseded or cancelled preparation publishes nothing, not even its failure.
    if (preparation->token.isCancelled() || state_->preparation != preparation)
        return;
    // Cleared before the remaining checks, so a cancelled request or a changed film still ends
    // this preparation.
    state_->preparation.reset();
    const auto& launch = *preparation->launch;
    const auto& status = *preparation->status;
    if (launch.cancelled() || status.cancelled())
        return;
    // The open film has closed or changed since the preparation began, so its result is dropped.
    if (!state_->snapshot || state_->snapshot->runManifest != preparation->runManifest)
        return;

    // A launch failure is reported before a status failure when both fail.
    if (launch.failed()) {
        setTerminalSetupError(launch.error);
        return;
    }
    if (status.failed()) {
        setTerminalSetupError(status.error);
        return;
    }
    // Without an installed agent model there is nothing to run, which is reported as
    // noInstalledAgentModel.
    std::optional<reelbase::VornlineAgentModel> model = status.value->bestInstalledModel();
    if (!model) {
        setTerminalSetupError(
            QString::fromUtf8(StudioError(StudioError::Kind::noInstalledAgentModel).what()));
        return;
    }
    // The new session and the configuration it runs are seen together.
    PublishBatch batch(*this);
    // The batch lives until the function returns; its destructor sends the held signals after both
    // setters have run.
    setTerminalSessionId(QUuid::createUuid());
    setPiRoomConfiguration(PiRoomConfiguration{*launch.value, preparation->vornlineExecutable,
                                               preparation->piExecutable, std::move(*model)});
}

// Empty while no configuration is published: during preparation or after a setup failure.
std::optional<QString> StudioModel::terminalCommand() const {
    if (!state_->piRoomConfiguration)
        return std::nullopt;
    return piRoomTerminalCommand(*state_->piRoomConfiguration);
}

QMap<QString, QString> StudioModel::terminalEnvironment() const {
    if (!state_->piRoomConfiguration)
        return {};
    return piRoomTerminalEnvironment(*state_->piRoomConfiguration);
}

QString StudioModel::piRoomModelLabel() const {
    if (!state_->piRoomConfiguration)
        return QStringLiteral("Preparing local agent\u2026");
    return reelyard::piRoomModelLabel(*state_->piRoomConfiguration);
}

// A setup failure is named first, then an executable setting that does not resolve; otherwise the
// room is still preparing.
QString StudioModel::terminalUnavailableReason() const {
    if (terminalSetupError_)
        return *terminalSetupError_;
    if (state_->unresolvedExecutable)
        return *state_->unresolvedExecutable;
    return QStringLiteral("Preparing the branch-built vornline provider and film harness\u2026");
}

// Called after the settings change: resolves the programs in the background and decides whether
// the room must prepare again. An unready room prepares at once and unchanged programs keep the
// session. Changed ones restart it, after asking the question owner when one is set.
void StudioModel::reconsiderPiRoom() {
    checkExecutables();
    if (!state_->snapshot)
        return;
    // Each call bumps settingsCheck, so only the newest result, and the newest question's answer,
    // act.
    const std::uint64_t check = ++state_->settingsCheck;
    const std::filesystem::path manifest = state_->snapshot->runManifest;
    runInBackground(
        this, CancelToken(),
        [tools = toUtf8(effectiveExecutable(Executable::zuzaTools)),
         vornline = toUtf8(effectiveExecutable(Executable::vornline)),
         pi = toUtf8(effectiveExecutable(Executable::pi))](const CancelToken&) {
            return resolvePrograms(tools, vornline, pi);
        },
        [this, check, manifest](TaskOutcome<PiRoomPrograms> outcome) {
            // A newer check, a failed resolution, or a different open film drops the result.
            if (check != state_->settingsCheck || !outcome.succeeded() || !state_->snapshot ||
                state_->snapshot->runManifest != manifest)
                return;
            // A room that is not ready has no session to lose: it tries the new settings.
            if (!state_->piRoomConfiguration) {
                preparePiRoom();
                return;
            }
            // The same programs as the running session leave nothing to restart.
            if (state_->preparedWith == *outcome.value) {
                state_->settingsKept = false; // back to what the session runs
                return;
            }
            // With no one to ask, the room restarts on the new settings.
            if (!state_->questionOwner || !state_->sessionEndQuestion) {
                preparePiRoom();
                return;
            }
            // The answer may arrive after the model is destroyed; the QPointer then reads null and
            // the answer is ignored.
            const QPointer<StudioModel> self(this);
            state_->sessionEndQuestion([self, check](bool endIt) {
                if (!self || check != self->state_->settingsCheck)
                    return;
                // Ending the session prepares the room anew; keeping it records that the session
                // runs older settings.
                if (endIt)
                    self->preparePiRoom();
                else
                    self->state_->settingsKept = true;
            });
        });
}

// Finds the first executable setting, in the order tools, vornline, Pi, that does not resolve, and
// publishes its message as unresolvedExecutable. Each call bumps executableCheck, so only the
// newest result is kept.
void StudioModel::checkExecutables() {
    // A search of the path is a walk over the file system: never on the GUI
    // thread, and so not on every read of the reason.
    const std::uint64_t check = ++state_->executableCheck;
    runInBackground(
        this, CancelToken(),
        [tools = toUtf8(effectiveExecutable(Executable::zuzaTools)),
         vornline = toUtf8(effectiveExecutable(Executable::vornline)),
         pi = toUtf8(effectiveExecutable(Executable::pi))](
            const CancelToken&) -> std::optional<QString> {
            const auto resolveTool = [](const std::string& value) {
                return reelbase::ZuzaToolClient::resolveExecutable(value);
            };
            const auto resolvePi = [](const std::string& value) {
                return reelbase::PiExecutableResolver::resolve(value);
            };
            if (!resolves(resolveTool, tools))
                return QStringLiteral("Set a valid vorn-film-tools executable in Settings.");
            if (!resolves(resolveTool, vornline))
                return QStringLiteral("Set the branch-built vornline executable in Settings.");
            if (!resolves(resolvePi, pi))
                return QStringLiteral("Set a valid Pi executable in Settings. Vornline-managed Pi "
                                      "installations are detected automatically.");
            return std::nullopt;
        },
        [this, check](TaskOutcome<std::optional<QString>> outcome) {
            if (check != state_->executableCheck || !outcome.succeeded())
                return;
            // An unchanged reason triggers no change notification.
            if (state_->unresolvedExecutable == *outcome.value)
                return;
            state_->unresolvedExecutable = *outcome.value;
            // The reason has no signal of its own; views read it on changed().
            if (!changedTimer_.isActive())
                changedTimer_.start();
        });
}

} // namespace reelyard
