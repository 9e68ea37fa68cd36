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
    // The newest open or refresh still loading; only its result is published.
    struct Opening {
        std::filesystem::path manifest;
        bool reportErrors = false;
        QString activity;
    };
    std::optional<Opening> opening;
    // The busy text of the action whose operation runs, or whose results are still being read.
    std::optional<QString> action;
    // After its operation succeeded, an action stays busy until what it wrote is shown: its
    // own load, then the reload that was due when that load came in (the one numbered here).
    bool actionReading = false;
    std::optional<std::uint64_t> actionLastReload;
    std::uint64_t reloadsStarted = 0;
    // Folder changes seen. A failed action notes the count at its end: a load begun with no
    // change after that reads only what the action itself wrote, and leaves its failure shown.
    std::uint64_t changesSeen = 0;
    struct ActionFailure {
        QString text;
        std::uint64_t changesSeen = 0;
    };
    std::optional<ActionFailure> actionFailure;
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
