#pragma once

// This test program's own poll(2), which the framework's calls reach before the
// C library's: it fails the next call with the given errno, once, and passes
// every other call on.

namespace reelbase::testing {

void failNextPoll(int error);

} // namespace reelbase::testing
