#pragma once

// The model's private state, shared by its source files.

#include "model/BackgroundTask.h"
#include "model/FilmLoads.h"
#include "model/PiRoomConfiguration.h"
#include "model/StudioModel.h"

#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaProjectLoader.h>

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace reelyard {

// One Pi room preparation in flight: its two concurrent requests' outcomes.
struct PiRoomPreparation {
    CancelToken token;
    std::filesystem::path runManifest;
    std::filesystem::path piExecutable;
    std::filesystem::path vornlineExecutable;
    std::optional<TaskOutcome<reelbase::PiAgentLaunchSpec>> launch;
    std::optional<TaskOutcome<reelbase::VornlineAgentStatus>> status;
};

// The programs the Pi room's settings lead to; none where a setting does not resolve.
struct PiRoomPrograms {
    std::optional<std::filesystem::path> tools;
    std::optional<std::filesystem::path> vornline;
    std::optional<std::filesystem::path> pi;
    bool operator==(const PiRoomPrograms&) const = default;
};

// How the film's loads reach the model.
class StudioModel::LoadHost final : public FilmLoads::Host {
public:
    explicit LoadHost(StudioModel& model) : model_(model) {}
    const reelbase::ZuzaWorkspaceSnapshot* shownFilm() const override;
    void show(reelbase::ZuzaWorkspaceSnapshot loaded) override;
    void shown(bool filmChanged) override;
    void setError(std::optional<QString> error) override;
    void setShownFilmGone(bool gone) override;
    void loadsChanged() override;
    void inBatch(const std::function<void()>& step) override;

private:
    StudioModel& model_;
};

struct StudioModel::State {
    std::optional<reelbase::ZuzaWorkspaceSnapshot> snapshot;
    // Each film's last push and last verification, by run manifest.
    struct Receipts {
        std::optional<reelbase::StoryreelImportReceipt> receipt;
        std::optional<reelbase::StoryreelImportReceipt> validation;
    };
    std::map<std::filesystem::path, Receipts> receipts;
    // The film whose receipts are published.
    std::filesystem::path receiptsRunManifest;
    std::optional<PiRoomConfiguration> piRoomConfiguration;
    // The action whose operation runs, or whose results are still being read.
    struct Action {
        QString busyText;
        // The film it works on.
        std::optional<FilmName> film;
        bool reading = false;
    };
    std::optional<Action> action;
    std::unique_ptr<LoadHost> loadHost;
    std::unique_ptr<FilmLoads> loads;
    std::optional<CancelToken> commandTask;
    std::optional<CancelToken> piSetupTask;
    std::shared_ptr<PiRoomPreparation> preparation;
    // The reason's message for the first executable setting that does not
    // resolve, as the newest background check found it.
    std::optional<QString> unresolvedExecutable;
    std::uint64_t executableCheck = 0;
    // The programs the newest preparation was started with.
    std::optional<PiRoomPrograms> preparedWith;
    // Counts the changes of the Pi room's settings; only the newest one's check decides.
    std::uint64_t settingsCheck = 0;
    // The user kept the running session through a change of its settings: the restart
    // prepares again.
    bool settingsKept = false;
    QPointer<QObject> questionOwner;
    SessionEndQuestion sessionEndQuestion;
};

class StudioModel::PublishBatch {
public:
    explicit PublishBatch(StudioModel& model) : model_(model) { ++model_.batchDepth_; }
    ~PublishBatch() {
        if (--model_.batchDepth_ > 0)
            return;
        // Observers may change fields again; those announce directly.
        const std::vector<Signal> held = std::exchange(model_.heldSignals_, {});
        for (Signal signal : held)
            (model_.*signal)();
    }
    PublishBatch(const PublishBatch&) = delete;
    PublishBatch& operator=(const PublishBatch&) = delete;

private:
    StudioModel& model_;
};

// The run manifest a path names: "run.json" is appended unless it is the last component.
inline std::filesystem::path runManifestFor(std::filesystem::path path) {
    if (path.filename() != "run.json")
        path /= "run.json";
    return path;
}

inline const QString loadingActivity = QStringLiteral("Loading the film\u2026");

inline constexpr const char* approvalNote =
    "Explicitly approved in Reelyard after reviewing the current evidence.";
inline constexpr const char* piProvider = "vorn-line";
inline constexpr const char* handoffRelativePath = "exports/storyreel/zuza-storyreel-handoff.json";

} // namespace reelyard
