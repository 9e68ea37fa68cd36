/*
 * Watches one folder through inotify. FolderWatch::begin opens a nonblocking descriptor, adds the
 * watch and records the folder's device and inode. ZuzaWorkspaceWatcher takes over that
 * FolderWatch, and a QSocketNotifier on its descriptor calls readPending, which drains the queue
 * and then calls the write handler at most once and the change handler once per counted event.
 * stop() deletes the notifier and hands the FolderWatch back so its descriptor can be closed on
 * another thread; the destructor calls stop() and lets the returned watch close here.
 */
#include "model/ZuzaWorkspaceWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace reelyard {

// A write is seen when the writer closes the file, not on every write(): a
// reload in the middle of a write would decode half a file and flash an error.
const unsigned int ZuzaWorkspaceWatcher::eventMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                                     IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF |
                                                     IN_CLOSE_WRITE;

namespace {

// Identifies the folder by the device and inode that stat() reports; gives none when stat fails,
// for example when the folder is gone.
std::optional<WatchedFolder> identityOf(const QString& folder) {
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return WatchedFolder{folder, static_cast<unsigned long long>(status.st_dev),
                         static_cast<unsigned long long>(status.st_ino)};
}

} // namespace

// Needs the same path and the same device and inode, so a folder deleted and recreated at that
// path gets a new inode and does not count as this one.
bool WatchedFolder::isAt(const QString& path) const {
    if (path != folder)
        return false;
    const std::optional<WatchedFolder> now = identityOf(path);
    return now && now->device == device && now->inode == inode;
}

std::optional<FolderWatch> FolderWatch::begin(const QString& folder, bool withWrites) {
    const int descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    // IN_ONLYDIR makes the watch fail on a path that is not a directory. IN_MODIFY is requested
    // only when writes are wanted, so otherwise no per-write events arrive.
    if (path.isEmpty() || inotify_add_watch(descriptor, path.constData(),
                                            ZuzaWorkspaceWatcher::eventMask | IN_ONLYDIR |
                                                (withWrites ? IN_MODIFY : 0u)) < 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    // Taken after the watch is added: a folder swapped in between is not
    // mistaken for the watched one later.
    std::optional<WatchedFolder> watched = identityOf(folder);
    if (!watched) {
        ::close(descriptor);
        return std::nullopt;
    }
    return FolderWatch(descriptor, std::move(*watched));
}

FolderWatch::FolderWatch(int descriptor, WatchedFolder watched)
    : descriptor_(descriptor), watched_(std::move(watched)) {}

FolderWatch::FolderWatch(FolderWatch&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), watched_(std::move(other.watched_)) {}

// Closes any descriptor this watch held before taking the other's; the moved-from watch is left
// with -1, so its destructor closes nothing.
FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        watched_ = std::move(other.watched_);
    }
    return *this;
}

FolderWatch::~FolderWatch() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::unique_ptr<ZuzaWorkspaceWatcher>
ZuzaWorkspaceWatcher::create(const QString& folder, std::function<void()> onChange,
                             std::function<void()> onWrite, std::vector<std::string> writtenNames) {
    std::optional<FolderWatch> watch = FolderWatch::begin(folder, bool(onWrite));
    if (!watch)
        return nullptr;
    return adopt(std::move(*watch), std::move(onChange), std::move(onWrite),
                 std::move(writtenNames));
}

std::unique_ptr<ZuzaWorkspaceWatcher>
ZuzaWorkspaceWatcher::adopt(FolderWatch watch, std::function<void()> onChange,
                            std::function<void()> onWrite, std::vector<std::string> writtenNames) {
    return std::unique_ptr<ZuzaWorkspaceWatcher>(new ZuzaWorkspaceWatcher(
        std::move(watch), std::move(onChange), std::move(onWrite), std::move(writtenNames)));
}

// folder_ is read from watch_, and the notifier uses watch_'s descriptor, so both depend on watch_
// being declared before them.
ZuzaWorkspaceWatcher::ZuzaWorkspaceWatcher(FolderWatch watch, std::function<void()> onChange,
                                           std::function<void()> onWrite,
                                           std::vector<std::string> writtenNames)
    : watch_(std::move(watch)), folder_(watch_->watched().folder), onChange_(std::move(onChange)),
      onWrite_(std::move(onWrite)), writtenNames_(std::move(writtenNames)),
      notifier_(new QSocketNotifier(watch_->descriptor(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &ZuzaWorkspaceWatcher::readPending);
}

ZuzaWorkspaceWatcher::~ZuzaWorkspaceWatcher() {
    // The notifier must stop using the descriptor before it is closed.
    stop();
}

// live_ turns false in readPending once the kernel reports the folder deleted or unmounted, or the
// watch dropped.
std::optional<WatchedFolder> ZuzaWorkspaceWatcher::followed() const {
    if (!live_ || !watch_)
        return std::nullopt;
    return watch_->watched();
}

// Deleting the notifier first stops it polling a descriptor that the returned watch may close.
// After this the watcher reports nothing more.
std::optional<FolderWatch> ZuzaWorkspaceWatcher::stop() {
    delete std::exchange(notifier_, nullptr);
    return std::exchange(watch_, std::nullopt);
}

void ZuzaWorkspaceWatcher::readPending() {
    if (!watch_)
        return;
    const int descriptor = watch_->descriptor();
    alignas(inotify_event) char buffer[8192];
    int events = 0;
    bool written = false;
    for (;;) {
        // The descriptor is nonblocking, so reads repeat until the queue is empty, where read
        // fails with EAGAIN; only EINTR is retried.
        const ssize_t length = ::read(descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            // Each record is the header plus event.len bytes of null-padded name, and copying the
            // header out avoids reading it at an unaligned offset. With len 16, the next record
            // starts 16 bytes past the end of this header.
            std::memcpy(&event, buffer + offset, sizeof event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // IN_IGNORED only follows the removal of the watch that was already reported.
            if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) != 0)
                live_ = false;
            // A queue overflow counts as a change, so events the kernel dropped still lead to a
            // reload. IN_IGNORED and IN_MODIFY are not in the mask and are not counted.
            if ((event.mask & (eventMask | IN_Q_OVERFLOW)) != 0)
                ++events;
            // Only the first match matters: once a watched name has been written, later names are
            // not compared.
            if ((event.mask & IN_MODIFY) != 0 && event.len > 0 && !written) {
                const char* name = buffer + offset - event.len;
                const std::string_view writtenName(name, ::strnlen(name, event.len));
                written = std::find(writtenNames_.begin(), writtenNames_.end(), writtenName) !=
                          writtenNames_.end();
            }
        }
    }
    // The handler may lead to this watcher being replaced; it only schedules
    // work, but keep a copy in case it releases us directly.
    const std::function<void()> handler = onChange_;
    const std::function<void()> writeHandler = onWrite_;
    if (written)
        writeHandler();
    // Handlers run only after the whole queue has been read, and the write handler runs before any
    // change call.
    for (int i = 0; i < events; ++i)
        handler();
}

} // namespace reelyard
