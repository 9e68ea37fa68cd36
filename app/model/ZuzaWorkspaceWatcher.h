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
    static std::unique_ptr<ZuzaWorkspaceWatcher>
    create(const QString& folder, std::function<void()> onChange,
           std::function<void()> onWrite = {}, std::vector<std::string> writtenNames = {});
    ~ZuzaWorkspaceWatcher() override;

    ZuzaWorkspaceWatcher(const ZuzaWorkspaceWatcher&) = delete;
    ZuzaWorkspaceWatcher& operator=(const ZuzaWorkspaceWatcher&) = delete;

    int descriptor() const { return descriptor_; }
    // Reads the events already queued now, calling the handler for each,
    // without waiting for the event loop to notice them.
    void readPending();
    const QString& folder() const { return folder_; }
    // Whether the watch still follows the folder now at `folder`: the same
    // path, the same folder on disk, and not removed since.
    bool watches(const QString& folder) const;

private:
    struct Identity {
        unsigned long long device = 0, inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identityOf(const QString& folder);

    ZuzaWorkspaceWatcher(int descriptor, QString folder, Identity identity,
                         std::function<void()> onChange, std::function<void()> onWrite,
                         std::vector<std::string> writtenNames);

    int descriptor_;
    QString folder_;
    Identity identity_;
    bool live_ = true;
    std::function<void()> onChange_;
    std::function<void()> onWrite_;
    std::vector<std::string> writtenNames_;
    QSocketNotifier* notifier_;
};

} // namespace reelyard
