#include "model/FilmLoads.h"

#include "model/BackgroundTask.h"
#include "model/PathText.h"

#include <QFile>

#include <array>
#include <string>
#include <system_error>
#include <utility>

namespace reelyard {

namespace {

// The files of the film's folder the loader reads.
constexpr std::array<std::string_view, 3> filmFiles{reelbase::ZuzaProjectLoader::projectFileName,
                                                    reelbase::ZuzaProjectLoader::planFileName,
                                                    reelbase::ZuzaProjectLoader::treatmentFileName};

// Whether a file the loader reads in the film's folder is empty (on the load's thread).
bool holdsEmptyFile(const std::filesystem::path& manifest) {
    for (const std::string_view name : filmFiles) {
        std::error_code error;
        const auto size = std::filesystem::file_size(manifest.parent_path() / name, error);
        if (!error && size == 0)
            return true;
    }
    return false;
}

} // namespace

// The watch one background load begins on its own thread, before it reads the
// folder, unless the watcher still follows that folder. A watch nobody takes is
// closed off the GUI thread.
class FilmLoads::LoadWatch {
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

// While a load's result is handled, the watch the load began is where
// watchFolder looks for it; one left over is closed off the GUI thread.
class FilmLoads::WatchHandover {
public:
    WatchHandover(FilmLoads& loads, LoadWatch& watch) : loads_(loads) {
        loads_.loadedWatch_ = watch.take();
    }
    ~WatchHandover() {
        if (std::optional<FolderWatch> left = std::exchange(loads_.loadedWatch_, std::nullopt))
            releaseInBackground(std::move(*left));
    }
    WatchHandover(const WatchHandover&) = delete;
    WatchHandover& operator=(const WatchHandover&) = delete;

private:
    FilmLoads& loads_;
};

FilmLoads::FilmLoads(Host& host, QObject& context, Loader loader, std::shared_ptr<GraceTimer> grace,
                     std::shared_ptr<GraceTimer> bound)
    : host_(host), context_(context), loader_(std::move(loader)), grace_(std::move(grace)),
      bound_(std::move(bound)) {}

FilmLoads::~FilmLoads() {
    grace_->stop();
    bound_->stop();
}

void FilmLoads::open(std::filesystem::path manifest, bool reportErrors, const QString& activity,
                     Cause cause) {
    // This load reads the folder after every event seen so far: a load still
    // running read it earlier, and one that is due is not needed.
    const Load load{cause, std::move(manifest), reportErrors, activity, ++generation_, 0};
    reloadDue_ = false;
    heldFailure_.reset();
    endFailedReads();
    opening_ = load;
    host_.loadsChanged();
    run(load);
}

void FilmLoads::refresh(const QString& activity) {
    if (opening_)
        open(opening_->manifest, true, activity, Cause::refresh);
    else if (const reelbase::ZuzaWorkspaceSnapshot* shown = host_.shownFilm())
        open(shown->runManifest, true, activity, Cause::refresh);
}

void FilmLoads::close() {
    replaceWatcher(nullptr);
    ++generation_;
    reloadDue_ = false;
    opening_.reset();
    heldFailure_.reset();
    endFailedReads();
    // Nothing an action wrote is shown any more; one still running goes on.
    endActionRead();
}

bool FilmLoads::readAfterAction(const std::optional<std::filesystem::path>& film,
                                const QString& activity) {
    // Only the film the action ran on holds its writes; another film shown or being opened by
    // now is left to its own load.
    const reelbase::ZuzaWorkspaceSnapshot* shown = host_.shownFilm();
    if (film && (opening_ ? opening_->manifest == *film : shown && shown->runManifest == *film)) {
        // The program has ended and every change it made is queued by now: its own load reads
        // them all, so they start no reload of their own (they still say a writer is at work).
        if (watcher_ && shown && shown->runManifest == *film) {
            absorbing_ = true;
            watcher_->readPending();
            absorbing_ = false;
        }
        open(*film, true, activity, Cause::actionReload);
    }
    if (opening_ && (opening_->cause == Cause::actionReload || opening_->cause == Cause::newFilm)) {
        actionRead_ = ActionRead::ownLoad;
        return true;
    }
    return false;
}

void FilmLoads::run(const Load& load) {
    std::optional<WatchedFolder> followed;
    if (watcher_)
        followed = watcher_->followed();
    const auto watch = std::make_shared<LoadWatch>(load.manifest, std::move(followed));
    runInBackground(
        &context_, CancelToken(),
        [loader = loader_, manifest = load.manifest, watch](const CancelToken&) {
            watch->begin();
            Read read;
            try {
                read.loaded = loader(manifest);
            } catch (...) {
                read.error = errorText(std::current_exception());
                read.emptyFile = holdsEmptyFile(manifest);
                try {
                    throw;
                } catch (const reelbase::ZuzaProjectError& error) {
                    read.gone =
                        error.kind() == reelbase::ZuzaProjectError::Kind::missingRunManifest;
                } catch (...) {
                }
            }
            return read;
        },
        [this, load, watch](TaskOutcome<Read> outcome) {
            const WatchHandover handover(*this, *watch);
            Read read = outcome.succeeded() ? std::move(*outcome.value) : Read{{}, outcome.error};
            if (load.cause == Cause::folderChange || load.cause == Cause::quietReread)
                reloadEnded(load, std::move(read));
            else
                openEnded(load, std::move(read));
        });
}

void FilmLoads::openEnded(const Load& load, Read read) {
    if (load.generation != generation_)
        return; // a newer open or a close took over
    // A read of the shown film that failed while its folder is being written waits for the
    // folder to be quiet; the writes it already saw make a reload due.
    const bool failedOnShown = !read.loaded && load.reportErrors && readsShownFilm(load);
    if (failedOnShown && read.emptyFile)
        folderWritten();
    if (failedOnShown && watcher_)
        watcher_->readPending();
    const bool hold = failedOnShown && !quiet() && !boundPassed_;
    opening_.reset();
    const bool loaded = read.loaded.has_value();
    // A reload the publish starts (the new folder's watch held changes) is the action's too.
    const std::uint64_t reloadsBefore = reloadsStarted_;
    host_.inBatch([&] {
        if (loaded) {
            publish(load, std::move(*read.loaded));
        } else if (hold) {
            heldFailure_ = read;
            noteHeldRead();
        } else if (failedOnShown) {
            showFailure(read);
        } else if (load.reportErrors) {
            // Another film's open: the film shown stays as it is.
            host_.setError(read.error);
        }
        actionLoadEnded(loaded, reloadsBefore);
        host_.loadsChanged();
    });
    startDueReload();
    settleHeld();
}

void FilmLoads::reloadEnded(const Load& load, Read read) {
    // Changes already on disk count before this result is judged: a
    // writer may have finished the file this load read half of.
    if (watcher_)
        watcher_->readPending();
    reloadRunning_ = false;
    const bool current = load.generation == generation_ && readsShownFilm(load);
    // The read once the folder is quiet decides, whatever it found.
    if (current && !read.loaded && read.emptyFile && load.cause != Cause::quietReread)
        folderWritten();
    // Whether this read settled what the folder holds: a failure held, or left to the due
    // reload, is decided by a later read.
    bool decided = true;
    if (current && read.loaded) {
        publish(load, std::move(*read.loaded));
    } else if (current && !read.loaded && (!reloadDue_ || boundPassed_)) {
        readFailed(read);
        decided = !heldFailure_;
    } else if (current && !read.loaded) {
        // The due reload reads the folder again; this one still counts towards the bound.
        noteHeldRead();
        decided = false;
    }
    if (actionRead_ == ActionRead::laterReads && load.number >= actionLastReload_ && decided)
        endActionRead();
    startDueReload();
    settleHeld();
}

void FilmLoads::publish(const Load&, reelbase::ZuzaWorkspaceSnapshot loaded) {
    heldFailure_.reset();
    endFailedReads();
    const reelbase::ZuzaWorkspaceSnapshot* shown = host_.shownFilm();
    const bool changed = !shown || shown->runManifest != loaded.runManifest;
    // Events of the folder left behind mean nothing now.
    if (changed)
        reloadDue_ = false;
    const std::filesystem::path root = loaded.root;
    host_.inBatch([&] {
        host_.show(std::move(loaded));
        watchFolder(root);
        host_.shown(changed);
        host_.setShownFilmGone(false);
        host_.setError(std::nullopt);
    });
}

bool FilmLoads::readsShownFilm(const Load& load) const {
    const reelbase::ZuzaWorkspaceSnapshot* shown = host_.shownFilm();
    return shown && shown->runManifest == load.manifest;
}

// Callers have read the changes already on disk: a writer may still be at work on what the
// load read.
bool FilmLoads::quiet() const {
    return !grace_->isActive() && !reloadDue_;
}

void FilmLoads::readFailed(const Read& read) {
    // A file rewritten in place is half written for a while, and its writer's
    // close starts the next load: show the failure only once the folder is quiet.
    if (quiet() || boundPassed_) {
        showFailure(read);
    } else {
        heldFailure_ = read;
        noteHeldRead();
    }
}

void FilmLoads::showFailure(const Read& read) {
    heldFailure_.reset();
    endFailedReads();
    host_.setShownFilmGone(read.gone);
    host_.setError(read.error);
}

void FilmLoads::noteHeldRead() {
    if (!bound_->isActive() && !boundPassed_)
        bound_->start(readFailureBound, [this] { boundExpired(); });
}

void FilmLoads::boundExpired() {
    boundPassed_ = true;
    // A load still reading decides when it ends; otherwise the held failure is read once more,
    // and that read's failure is shown.
    if (heldFailure_ && !reloadRunning_ && !opening_ && host_.shownFilm())
        startReload(Cause::quietReread);
}

void FilmLoads::endFailedReads() {
    bound_->stop();
    boundPassed_ = false;
}

void FilmLoads::settleHeld() {
    // A failure held while the folder was written, with no read since, is read once more now
    // that the folder is quiet; that read's own failure is shown.
    if (!heldFailure_ || grace_->isActive() || reloadRunning_ || reloadDue_ || opening_ ||
        !host_.shownFilm())
        return;
    startReload(Cause::quietReread);
}

void FilmLoads::actionLoadEnded(bool loaded, std::uint64_t started) {
    if (actionRead_ == ActionRead::none)
        return;
    // Writes that landed while the load ran are read now, not after the busy state has ended.
    if (loaded && watcher_)
        watcher_->readPending();
    if (loaded && reloadsStarted_ > started) {
        actionLastReload_ = reloadsStarted_;
    } else if ((loaded && reloadDue_) || (!loaded && heldFailure_)) {
        // The due reload, or the read once the folder is quiet.
        actionLastReload_ = reloadsStarted_ + 1;
    } else {
        endActionRead();
        return;
    }
    actionRead_ = ActionRead::laterReads;
}

void FilmLoads::endActionRead() {
    if (actionRead_ == ActionRead::none)
        return;
    actionRead_ = ActionRead::none;
    actionLastReload_ = 0;
    host_.loadsChanged();
}

void FilmLoads::watchFolder(const std::filesystem::path& root) {
    // The load began a watch of its own when the watcher did not follow its
    // folder; otherwise the watcher is kept: its unread events are exactly the
    // changes this load may have missed.
    if (loadedWatch_)
        adoptWatch(*std::exchange(loadedWatch_, std::nullopt));
    else if (watcher_ && watcher_->folder() != toText(root))
        replaceWatcher(nullptr); // a folder that cannot be watched
}

void FilmLoads::adoptWatch(FolderWatch watch) {
    replaceWatcher(ZuzaWorkspaceWatcher::adopt(
        std::move(watch), [this] { folderChanged(); }, [this] { folderWritten(); },
        {filmFiles.begin(), filmFiles.end()}));
    // What changed since the load began to read is due now.
    watcher_->readPending();
}

void FilmLoads::replaceWatcher(std::unique_ptr<ZuzaWorkspaceWatcher> next) {
    // The previous watch ends only now, and its descriptor is closed off this thread.
    std::unique_ptr<ZuzaWorkspaceWatcher> previous = std::exchange(watcher_, std::move(next));
    if (previous)
        releaseInBackground(previous->stop());
}

void FilmLoads::folderChanged() {
    folderWritten();
    if (!absorbing_)
        scheduleReload();
}

void FilmLoads::folderWritten() {
    // Any sign of a writer at work starts the grace anew.
    grace_->start(readFailureGrace, [this] { settleHeld(); });
}

void FilmLoads::scheduleReload() {
    if (!host_.shownFilm() && !opening_)
        return;
    if (reloadRunning_ || opening_) {
        reloadDue_ = true;
        return;
    }
    startReload(Cause::folderChange);
}

void FilmLoads::startDueReload() {
    if (reloadDue_ && !reloadRunning_ && !opening_ && host_.shownFilm()) {
        reloadDue_ = false;
        startReload(Cause::folderChange);
    }
}

void FilmLoads::startReload(Cause cause) {
    reloadRunning_ = true;
    // This read decides now; an earlier failure no longer counts.
    heldFailure_.reset();
    run(Load{cause, host_.shownFilm()->runManifest, true, {}, generation_, ++reloadsStarted_});
}

} // namespace reelyard
