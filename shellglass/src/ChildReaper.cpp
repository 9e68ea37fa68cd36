/*
 * Runs one background thread, started with the process-wide instance, that polls adopted children.
 * While children are pending it polls every 10 ms, and while nothing is pending it sleeps until
 * adopt wakes it. Each child is reaped with a non-blocking waitpid. A child still alive past its
 * deadline has its process group and itself sent SIGKILL once, and it is then polled until reaped.
 * At destruction the thread is stopped, and each remaining child is killed and waited for with a
 * blocking waitpid.
 */
#include "ChildReaper.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace shellglass {

namespace {

using Clock = std::chrono::steady_clock;

struct Pending {
    pid_t pid;
    Clock::time_point deadline;
    bool killed = false;
};

// True once the child is gone (reaped now, or not ours to wait for any more).
bool reaped(pid_t pid) {
    for (;;) {
        // WNOHANG: 0 means the child is still running. EINTR retries, and any other failure, such
        // as ECHILD, drops the pid.
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid)
            return true;
        if (r == 0)
            return false;
        if (errno == EINTR)
            continue;
        return true; // ECHILD: nothing left to reap
    }
}

void killGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

} // namespace

struct ChildReaper::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Pending> pending;
    bool stopping = false;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (pending.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto now = Clock::now();
            // Entries leave the list only once reaped. The killed flag makes SIGKILL go out at
            // most once per child.
            std::erase_if(pending, [&](Pending& p) {
                if (reaped(p.pid))
                    return true;
                if (!p.killed && now >= p.deadline) {
                    killGroup(p.pid);
                    p.killed = true;
                }
                return false;
            });
            // Nothing here learns of a child's exit as it happens, so the loop polls every 10 ms.
            // A new adopt cuts the wait short.
            wake.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
};

ChildReaper& ChildReaper::instance() {
    static ChildReaper reaper;
    return reaper;
}

ChildReaper::ChildReaper() : state_(new State) {
    state_->thread = std::thread([s = state_] { s->run(); });
}

// At process exit nothing waits out a grace period: what is left is killed and reaped.
ChildReaper::~ChildReaper() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // After join, only this thread touches pending, so the list is read without the lock.
    state_->thread.join();
    for (const Pending& p : state_->pending) {
        if (reaped(p.pid))
            continue;
        killGroup(p.pid);
        // Blocks until the killed child is reaped, retrying only when the wait is interrupted.
        while (::waitpid(p.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    delete state_;
}

void ChildReaper::adopt(pid_t pid, std::chrono::milliseconds grace) {
    // pid 0 or below would make kill(-pid) and waitpid address whole groups or any child, so such
    // pids are ignored.
    if (pid <= 0)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back({pid, Clock::now() + grace});
    }
    state_->wake.notify_all();
}

} // namespace shellglass
