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

namespace reelyard {

// A write is seen when the writer closes the file, not on every write(): a
// reload in the middle of a write would decode half a file and flash an error.
const unsigned int ZuzaWorkspaceWatcher::eventMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                                     IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF |
                                                     IN_CLOSE_WRITE;

std::unique_ptr<ZuzaWorkspaceWatcher>
ZuzaWorkspaceWatcher::create(const QString& folder, std::function<void()> onChange,
                             std::function<void()> onWrite, std::vector<std::string> writtenNames) {
    const int descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    const QByteArray path = QFile::encodeName(folder);
    if (path.isEmpty() ||
        inotify_add_watch(descriptor, path.constData(),
                          eventMask | IN_ONLYDIR | (onWrite ? IN_MODIFY : 0u)) < 0) {
        ::close(descriptor);
        return nullptr;
    }
    // Taken after the watch is added: a folder swapped in between is not
    // mistaken for the watched one later.
    const std::optional<Identity> identity = identityOf(folder);
    if (!identity) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<ZuzaWorkspaceWatcher>(
        new ZuzaWorkspaceWatcher(descriptor, folder, *identity, std::move(onChange),
                                 std::move(onWrite), std::move(writtenNames)));
}

std::optional<ZuzaWorkspaceWatcher::Identity>
ZuzaWorkspaceWatcher::identityOf(const QString& folder) {
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return Identity{static_cast<unsigned long long>(status.st_dev),
                    static_cast<unsigned long long>(status.st_ino)};
}

bool ZuzaWorkspaceWatcher::watches(const QString& folder) const {
    return live_ && folder == folder_ && identityOf(folder) == identity_;
}

ZuzaWorkspaceWatcher::ZuzaWorkspaceWatcher(int descriptor, QString folder, Identity identity,
                                           std::function<void()> onChange,
                                           std::function<void()> onWrite,
                                           std::vector<std::string> writtenNames)
    : descriptor_(descriptor), folder_(std::move(folder)), identity_(identity),
      onChange_(std::move(onChange)), onWrite_(std::move(onWrite)),
      writtenNames_(std::move(writtenNames)),
      notifier_(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &ZuzaWorkspaceWatcher::readPending);
}

ZuzaWorkspaceWatcher::~ZuzaWorkspaceWatcher() {
    // The notifier must stop using the descriptor before it is closed.
    delete notifier_;
    ::close(descriptor_);
}

void ZuzaWorkspaceWatcher::readPending() {
    alignas(inotify_event) char buffer[8192];
    int events = 0;
    bool written = false;
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // IN_IGNORED only follows the removal of the watch that was already reported.
            if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) != 0)
                live_ = false;
            if ((event.mask & (eventMask | IN_Q_OVERFLOW)) != 0)
                ++events;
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
    for (int i = 0; i < events; ++i)
        handler();
}

} // namespace reelyard
