#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace reelyard {

// A folder as a watch found it: its path and which folder on disk was there.
struct WatchedFolder {
    QString folder;
    unsigned long long device = 0, inode = 0;

    // Whether the folder now at `path` is this one (a file-system call: not on the GUI thread).
    bool isAt(const QString& path) const;
};

// The kernel half of a watch, begun on any thread. Begun before a folder is
// read, its queue holds every change made after that read started, until a
// watcher reads it. Closing it can wait on the kernel for milliseconds, so the
// GUI thread hands it elsewhere to end.
class FolderWatch {
public:
    // None when the folder cannot be watched. `withWrites` also reports writes
    // still going on (before their writer closes the file).
    static std::optional<FolderWatch> begin(const QString& folder, bool withWrites);

    FolderWatch(FolderWatch&& other) noexcept;
    FolderWatch& operator=(FolderWatch&& other) noexcept;
    ~FolderWatch();

    int descriptor() const { return descriptor_; }
    const WatchedFolder& watched() const { return watched_; }

private:
    FolderWatch(int descriptor, WatchedFolder watched);

    int descriptor_ = -1;
    WatchedFolder watched_;
};

// Watches one project folder itself (not its subfolders) through inotify and
// calls the change handler once per event, on the thread that created it.
// Writes still going on in the named files are told apart: they change nothing
// yet, but say the folder is not quiet. Destroying the watcher ends the watch
// and closes its descriptor.
class ZuzaWorkspaceWatcher final : public QObject {
    Q_OBJECT

public:
    // Inotify events that count as a change of the folder.
    static const unsigned int eventMask;

    // None when the folder cannot be watched; nothing is reported then.
    // `onWrite` is called once per batch of events read in which one of
    // `writtenNames` was written to (before its writer closed it).
    static std::unique_ptr<ZuzaWorkspaceWatcher> create(const QString& folder,
                                                        std::function<void()> onChange,
                                                        std::function<void()> onWrite = {},
                                                        std::vector<std::string> writtenNames = {});
    // Delivers the events of a watch begun elsewhere, those already queued
    // included; makes no file-system call.
    static std::unique_ptr<ZuzaWorkspaceWatcher> adopt(FolderWatch watch,
                                                       std::function<void()> onChange,
                                                       std::function<void()> onWrite = {},
                                                       std::vector<std::string> writtenNames = {});
    ~ZuzaWorkspaceWatcher() override;

    ZuzaWorkspaceWatcher(const ZuzaWorkspaceWatcher&) = delete;
    ZuzaWorkspaceWatcher& operator=(const ZuzaWorkspaceWatcher&) = delete;

    int descriptor() const { return watch_ ? watch_->descriptor() : -1; }
    // Reads the events already queued now, calling the handler for each,
    // without waiting for the event loop to notice them.
    void readPending();
    const QString& folder() const { return folder_; }
    // The folder this watch follows; none once it was removed (the watch ended with it).
    std::optional<WatchedFolder> followed() const;
    // Stops delivering and hands over the kernel half, for closing off this thread.
    std::optional<FolderWatch> stop();

private:
    ZuzaWorkspaceWatcher(FolderWatch watch, std::function<void()> onChange,
                         std::function<void()> onWrite, std::vector<std::string> writtenNames);

    std::optional<FolderWatch> watch_;
    QString folder_;
    bool live_ = true;
    std::function<void()> onChange_;
    std::function<void()> onWrite_;
    std::vector<std::string> writtenNames_;
    QSocketNotifier* notifier_;
};

} // namespace reelyard
