#pragma once

// Every load of a film in one place: opens, refreshes, the reloads of the folder's watch and the
// reads that follow an action. It decides which result is published, when a failed read is
// shown, what a load may clear and when an action's reading is done; the model shows the results.

#include "model/GraceTimer.h"
#include "model/ZuzaWorkspaceWatcher.h"

#include <QString>

#include <reelbase/ZuzaProjectLoader.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace reelyard {

// How long the folder must be quiet before a failed read is settled. A writer rewriting a large
// file in place on a busy disk pauses for hundreds of milliseconds; a real error shown a second
// late costs little.
inline constexpr std::chrono::milliseconds readFailureGrace{1000};
// A folder that is never quiet (an agent appending to its log every few milliseconds) would hold
// a failed read for ever: the failure of a read this long after the first of a run of failed
// reads is shown whatever the folder does.
inline constexpr std::chrono::milliseconds readFailureBound{2000};

class FilmLoads {
public:
    using Loader = std::function<reelbase::ZuzaWorkspaceSnapshot(const std::filesystem::path&)>;

    // What asked for a load.
    enum class Cause {
        open,         // a film opened by the user or at start-up
        refresh,      // the user's refresh
        actionReload, // what a successful action wrote
        newFilm,      // the film an action has just created
        folderChange, // the folder's watch saw a change
        quietReread,  // a failed read again, once the folder is quiet
    };

    // One load: what started it and which film (run manifest) it reads.
    struct Load {
        Cause cause = Cause::open;
        std::filesystem::path manifest;
        bool reportErrors = false;
        QString activity;
        // Results of an older generation are stale: an open, refresh or close came after.
        std::uint64_t generation = 0;
        // Folder reloads only: their count when it began, this one included.
        std::uint64_t number = 0;
    };

    // What the loads need of the model that shows them. Called on the GUI thread.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const reelbase::ZuzaWorkspaceSnapshot* shownFilm() const = 0;
        virtual void show(reelbase::ZuzaWorkspaceSnapshot loaded) = 0;
        // After the film's watch is settled.
        virtual void shown(bool filmChanged) = 0;
        // The error of the loads: a failed read, shown until a load succeeds. An action's failure
        // is the model's and no load clears it.
        virtual void setError(std::optional<QString> error) = 0;
        // A read of the shown film found no run manifest: its folder was moved or deleted.
        virtual void setShownFilmGone(bool gone) = 0;
        // Loading began or ended, or an action's reading ended.
        virtual void loadsChanged() = 0;
        // `step` with the model's announcements held until it ends.
        virtual void inBatch(const std::function<void()>& step) = 0;
    };

    // The reading of what a successful action wrote: its own load, then the reload that was due
    // when that load came in, and a failed read settled.
    enum class ActionRead { none, ownLoad, laterReads };

    // `grace` counts the folder's quiet, `bound` the longest a failed read is held.
    FilmLoads(Host& host, QObject& context, Loader loader, std::shared_ptr<GraceTimer> grace,
              std::shared_ptr<GraceTimer> bound);
    ~FilmLoads();
    FilmLoads(const FilmLoads&) = delete;
    FilmLoads& operator=(const FilmLoads&) = delete;

    // Reads `manifest` in the background; a newer open replaces one still loading, whose result is
    // then dropped.
    void open(std::filesystem::path manifest, bool reportErrors, const QString& activity,
              Cause cause);
    // Reads the film being opened, else the one shown, again (reporting errors).
    void refresh(const QString& activity);
    // The close: nothing loading or due is published, and the watch ends.
    void close();

    // After an action on `film` succeeded: its writes are read while that film is shown or being
    // opened. True while the action is then reading (its own load, or the film it created).
    bool readAfterAction(const std::optional<std::filesystem::path>& film, const QString& activity);
    bool readingForAction() const { return actionRead_ != ActionRead::none; }

    // An open or refresh is loading, and with what busy text.
    const std::optional<Load>& opening() const { return opening_; }

private:
    // What one load read: the film, or why not.
    struct Read {
        std::optional<reelbase::ZuzaWorkspaceSnapshot> loaded;
        QString error;
        // A file of the project was empty: a writer rewriting it in place has just cut it, and
        // the kernel may tell of that cut only after the read.
        bool emptyFile = false;
        // No run manifest was there.
        bool gone = false;
    };

    void run(const Load& load);
    void openEnded(const Load& load, Read read);
    void reloadEnded(const Load& load, Read read);
    void publish(const Load& load, reelbase::ZuzaWorkspaceSnapshot loaded);
    bool readsShownFilm(const Load& load) const;
    // A failed read of the shown film: shown at once on a quiet folder, else held for a read
    // once the folder is quiet.
    void readFailed(const Read& read);
    void showFailure(const Read& read);
    bool quiet() const;
    // A failed read is held: the bound runs from the first of a run of them.
    void noteHeldRead();
    void boundExpired();
    void endFailedReads();
    void settleHeld();
    // `started`: the count of reloads started before the load's result was handled.
    void actionLoadEnded(bool loaded, std::uint64_t started);
    void endActionRead();

    void watchFolder(const std::filesystem::path& root);
    void adoptWatch(FolderWatch watch);
    void replaceWatcher(std::unique_ptr<ZuzaWorkspaceWatcher> next);
    void folderChanged();
    void folderWritten();
    void scheduleReload();
    void startDueReload();
    void startReload(Cause cause);

    class LoadWatch;
    class WatchHandover;

    Host& host_;
    QObject& context_;
    Loader loader_;
    std::shared_ptr<GraceTimer> grace_;
    std::shared_ptr<GraceTimer> bound_;
    // The bound ran out: the next failed read is shown whatever the folder does.
    bool boundPassed_ = false;
    // While the changes an action's program made are read before its own load: they start no
    // reload of their own, that load reads them.
    bool absorbing_ = false;
    std::unique_ptr<ZuzaWorkspaceWatcher> watcher_;
    // The watch of the load whose result is being handled.
    std::optional<FolderWatch> loadedWatch_;
    std::uint64_t generation_ = 0;
    std::optional<Load> opening_;
    // Folder reloads of the shown film: at most one running and one due.
    bool reloadRunning_ = false;
    bool reloadDue_ = false;
    std::uint64_t reloadsStarted_ = 0;
    // A failed read waiting for the folder to be quiet.
    std::optional<Read> heldFailure_;
    ActionRead actionRead_ = ActionRead::none;
    // With laterReads: the folder reload whose end ends the reading.
    std::uint64_t actionLastReload_ = 0;
};

} // namespace reelyard
