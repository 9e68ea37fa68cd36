/*
 * Overrides poll(2) program-wide so it can fail one call on demand; every other call goes to the
 * next poll, found once through dlsym(RTLD_NEXT).
 */
#include "FailingPoll.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <poll.h>

namespace {

std::atomic<int> pendingFailure{0};

using PollFunction = int (*)(struct pollfd*, nfds_t, int);

PollFunction nextPoll() {
    static PollFunction next = reinterpret_cast<PollFunction>(::dlsym(RTLD_NEXT, "poll"));
    return next;
}

} // namespace

void reelbase::testing::failNextPoll(int error) {
    pendingFailure = error;
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
    // exchange(0) reads and clears the pending error in one step, so exactly one call fails.
    if (int error = pendingFailure.exchange(0); error != 0) {
        errno = error;
        return -1;
    }
    return nextPoll()(fds, count, timeout);
}
