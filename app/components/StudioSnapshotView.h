#pragma once

// A hosted view of the open project: the workspace calls setSnapshot() right after building it
// and again with every new snapshot, so the view updates in place (hover, a typed note, a
// playing cut survive a reload). The workspace rebuilds a view only when its identity changes:
// the page with the section, the Pi room with the terminal session, the Pi room and the
// inspector when they are shown again.

namespace reelbase {
struct ZuzaWorkspaceSnapshot;
}

class StudioSnapshotView {
public:
    virtual ~StudioSnapshotView() = default;
    virtual void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) = 0;
};
