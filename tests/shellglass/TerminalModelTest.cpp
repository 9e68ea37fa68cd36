/*
 * Checks TerminalModel's three observable properties and the availability report. Each property
 * starts at a known value, and its setter emits the change signal only when the stored value
 * actually differs. The report must name libvterm, give a version beginning with a digit and leave
 * the reason empty.
 */
#include "shellglass/TerminalModel.h"
#include "shellglass/Availability.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace shellglass {
namespace {

TEST(TerminalModel, StartsEmptyRunningAndHealthy) {
    TerminalModel model;
    EXPECT_EQ(model.title(), QString());
    EXPECT_FALSE(model.processExited());
    EXPECT_TRUE(model.rendererHealthy());
}

TEST(TerminalModel, SignalsOnlyRealChanges) {
    struct Case {
        const char* name;
        std::function<void(TerminalModel&, int)> set; // 0: initial value, 1 and 2: new value
        const char* signal;
    };
    // Each setter maps 0 to the property's starting value from the first test, so the
    // rendererHealthy lambda inverts: 0 sets true.
    const Case cases[] = {
        {"title", [](TerminalModel& m, int v) { m.setTitle(v ? QStringLiteral("pi") : QString()); },
         SIGNAL(titleChanged(QString))},
        {"processExited", [](TerminalModel& m, int v) { m.setProcessExited(v != 0); },
         SIGNAL(processExitedChanged(bool))},
        {"rendererHealthy", [](TerminalModel& m, int v) { m.setRendererHealthy(v == 0); },
         SIGNAL(rendererHealthyChanged(bool))},
    };
    // A fresh model per case keeps the counts independent: 0 after re-setting the start value, 1
    // after two identical changes, 2 after going back.
    for (const Case& c : cases) {
        TerminalModel model;
        QSignalSpy spy(&model, c.signal);
        c.set(model, 0);
        EXPECT_EQ(spy.count(), 0) << c.name << ": setting the initial value";
        c.set(model, 1);
        c.set(model, 1);
        EXPECT_EQ(spy.count(), 1) << c.name << ": setting a new value twice";
        c.set(model, 0);
        EXPECT_EQ(spy.count(), 2) << c.name << ": going back";
    }
}

TEST(Availability, NamesTheEngineAndItsBuildVersion) {
    const Availability report = availability();
    EXPECT_TRUE(report.available) << report.reason.toStdString();
    EXPECT_EQ(report.engineName, QStringLiteral("libvterm"));
    EXPECT_FALSE(report.version.isEmpty());
    EXPECT_TRUE(report.version.front().isDigit()) << report.version.toStdString();
    EXPECT_TRUE(report.reason.isEmpty());
}

} // namespace
} // namespace shellglass
