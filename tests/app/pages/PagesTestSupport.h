#pragma once

// The pages' widget tests: a studio model on a copy of the rich fixture, the stand-ins as its
// film tools, and a platform that records what it is handed.

#include "ModelTestSupport.h"

#include <QCoreApplication>
#include <QTest>

namespace pagestest {

using reelyard::testing::StudioHarness;

class OpenRichFilm {
public:
    OpenRichFilm() {
        manifest = reelyard::testing::makeProject(harness.dir().path() / "film", "rich");
        harness.startPrepared(manifest);
    }
    reelyard::StudioModel& model() { return harness.model(); }
    StudioHarness::FixedPlatform& platform() { return harness.platform(); }
    const reelbase::ZuzaWorkspaceSnapshot& snapshot() { return *model().snapshot(); }
    std::filesystem::path root() { return snapshot().root; }
    QString file(const std::string& relative) {
        return reelyard::testing::qs(std::filesystem::canonical(root() / relative));
    }

    StudioHarness harness;
    std::filesystem::path manifest;
};

// Lets posted events (deferred deletes, queued frames) run.
inline void settle(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace pagestest
