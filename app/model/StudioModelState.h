#pragma once

// The model's private state, shared by its source files.

#include "model/BackgroundTask.h"
#include "model/PiRoomConfiguration.h"
#include "model/StudioModel.h"
#include "model/ZuzaWorkspaceWatcher.h"

#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaProjectLoader.h>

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
    // Background reloads of the open film: at most one running and one due.
    // The generation moves on whenever a load's result would be stale (the
    // film changed or was closed, or a newer load was published directly).
    bool reloadRunning = false;
    bool reloadDue = false;
    std::uint64_t loadGeneration = 0;
    std::uint64_t reloadsStarted = 0;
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

// How long a failed folder reload waits for a further change before it is shown.
inline constexpr int reloadErrorGraceMs = 200;

inline constexpr const char* approvalNote =
    "Explicitly approved in Reelyard after reviewing the current evidence.";
inline constexpr const char* piProvider = "vorn-line";
inline constexpr const char* handoffRelativePath = "exports/storyreel/zuza-storyreel-handoff.json";

} // namespace reelyard
