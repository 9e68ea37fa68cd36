#pragma once

// The model's private state, shared by its source files.

#include "model/BackgroundTask.h"
#include "model/PiRoomConfiguration.h"
#include "model/StudioModel.h"
#include "model/ZuzaWorkspaceWatcher.h"

#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaProjectLoader.h>

#include <QFile>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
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
    // The watch of the load whose result is being handled (see WatchHandover).
    std::optional<FolderWatch> loadedWatch;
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
    // The reason's message for the first executable setting that does not
    // resolve, as the newest background check found it.
    std::optional<QString> unresolvedExecutable;
    std::uint64_t executableCheck = 0;
};

// The watch one background load begins on its own thread, before it reads the
// folder, unless the watcher still follows that folder. A watch nobody takes is
// closed off the GUI thread.
class LoadWatch {
public:
    LoadWatch(std::filesystem::path manifest, std::optional<WatchedFolder> followed)
        : manifest_(std::move(manifest)), followed_(std::move(followed)) {}
    ~LoadWatch() {
        if (watch_)
            releaseInBackground(std::move(*watch_));
    }
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;

    // On the load's thread, before it reads.
    void begin() {
        // The folder the loader reads: the manifest's, made absolute.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(manifest_, error);
        const QString folder = QFile::decodeName(QByteArray::fromStdString(
            (error ? manifest_ : absolute).lexically_normal().parent_path().string()));
        if (!followed_ || !followed_->isAt(folder))
            watch_ = FolderWatch::begin(folder, true);
    }
    // On the GUI thread, once the load's result is in.
    std::optional<FolderWatch> take() { return std::exchange(watch_, std::nullopt); }

private:
    std::filesystem::path manifest_;
    std::optional<WatchedFolder> followed_;
    std::optional<FolderWatch> watch_;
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

// While a load's result is handled, the watch the load began is where
// publishLoaded looks for it; one left over is closed off the GUI thread.
class StudioModel::WatchHandover {
public:
    WatchHandover(StudioModel& model, LoadWatch& watch) : model_(model) {
        model_.state_->loadedWatch = watch.take();
    }
    ~WatchHandover() {
        if (std::optional<FolderWatch> left =
                std::exchange(model_.state_->loadedWatch, std::nullopt))
            releaseInBackground(std::move(*left));
    }
    WatchHandover(const WatchHandover&) = delete;
    WatchHandover& operator=(const WatchHandover&) = delete;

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
