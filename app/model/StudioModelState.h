#pragma once

// The model's private state, shared by its source files.

#include "model/BackgroundTask.h"
#include "model/PiRoomConfiguration.h"
#include "model/StudioModel.h"
#include "model/ZuzaWorkspaceWatcher.h"

#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaProjectLoader.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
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

struct StudioModel::State {
    std::optional<reelbase::ZuzaWorkspaceSnapshot> snapshot;
    std::optional<reelbase::StoryreelImportReceipt> handoffReceipt;
    std::optional<reelbase::StoryreelImportReceipt> handoffValidation;
    // The film both receipts were made for.
    std::filesystem::path receiptsRunManifest;
    std::optional<PiRoomConfiguration> piRoomConfiguration;
    std::unique_ptr<ZuzaWorkspaceWatcher> watcher;
    // The watch that the load being published began, before it read the folder,
    // because the watcher did not follow that folder.
    std::optional<FolderWatch> loadedWatch;
    // The newest open or refresh still loading; only its result is published.
    struct Opening {
        std::filesystem::path manifest;
        bool reportErrors = false;
        QString activity;
    };
    std::optional<Opening> opening;
    // The busy text of the action whose operation runs.
    std::optional<QString> action;
    // Background reloads of the open film: at most one running and one due.
    // The generation moves on whenever a load's result would be stale (an open
    // or refresh started, or the film was closed).
    bool reloadRunning = false;
    bool reloadDue = false;
    std::uint64_t loadGeneration = 0;
    // A failed folder reload, shown once the folder has been quiet for the grace.
    std::optional<QString> heldReloadError;
    std::shared_ptr<GraceTimer> reloadErrorGrace;
    std::optional<CancelToken> commandTask;
    std::optional<CancelToken> piSetupTask;
    std::shared_ptr<PiRoomPreparation> preparation;
    // The reason's message for the first executable setting that does not
    // resolve, as the newest background check found it.
    std::optional<QString> unresolvedExecutable;
    std::uint64_t executableCheck = 0;
};

// What one background load gives: the project or the loader's message, and the
// watch it began when the folder needed a new one.
struct StudioModel::Loaded {
    std::optional<reelbase::ZuzaWorkspaceSnapshot> snapshot;
    QString error;
    std::optional<FolderWatch> watch;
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

// How long the folder must be quiet before a failed folder reload is shown. A
// writer rewriting a large file in place on a busy disk pauses for hundreds of
// milliseconds; a real error shown a second late costs little.
inline constexpr std::chrono::milliseconds reloadErrorGrace{1000};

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
