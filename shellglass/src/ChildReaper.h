#pragma once

#include <chrono>
#include <sys/types.h>

namespace shellglass {

// Ends and reaps hung-up terminal sessions off the GUI thread. Each handed-over child has
// already been sent SIGHUP; if it is still there after the grace period its process group
// gets SIGKILL. Only the handed-over pids are ever waited for.
class ChildReaper {
public:
    static ChildReaper& instance();

    void adopt(pid_t pid, std::chrono::milliseconds grace);

    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

private:
    ChildReaper();
    ~ChildReaper();

    struct State;
    State* state_;
};

} // namespace shellglass
