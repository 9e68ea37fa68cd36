#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace reelyard {

// Watches one project folder itself (not its subfolders) through inotify and
// calls the change handler once per event, on the thread that created it.
// Destroying the watcher ends the watch and closes its descriptor.
class ZuzaWorkspaceWatcher final : public QObject {
    Q_OBJECT

public:
    // Inotify events that count as a change of the folder.
    static const unsigned int eventMask;

    // None when the folder cannot be watched; nothing is reported then.
    static std::unique_ptr<ZuzaWorkspaceWatcher> create(const QString& folder,
                                                        std::function<void()> onChange);
    ~ZuzaWorkspaceWatcher() override;

    ZuzaWorkspaceWatcher(const ZuzaWorkspaceWatcher&) = delete;
    ZuzaWorkspaceWatcher& operator=(const ZuzaWorkspaceWatcher&) = delete;

    int descriptor() const { return descriptor_; }

private:
    ZuzaWorkspaceWatcher(int descriptor, std::function<void()> onChange);
    void readEvents();

    int descriptor_;
    std::function<void()> onChange_;
    QSocketNotifier* notifier_;
};

} // namespace reelyard
