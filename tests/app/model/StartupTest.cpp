/*
 * Checks which run manifest the studio model opens at start, and which failures it reports. The
 * order tested is: the first --run-manifest argument that has a value, then
 * VORN_ZUZA_RUN_MANIFEST, then the stored last-manifest setting. Projects a, b and c exist, while
 * "nothing-here" is never created. Each case clears the setting and builds a fresh environment
 * before the harness starts a model. It then checks the opened manifest, the error message and,
 * after a failed start, that the stored setting is left unchanged.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

// Which project the model opens at start, and which failures it reports.
TEST(Startup, ProjectChoice) {
    StudioHarness harness;
    const QString a = qs(makeProject(harness.dir().path() / "a"));
    const QString b = qs(makeProject(harness.dir().path() / "b"));
    const QString c = qs(makeProject(harness.dir().path() / "c"));
    // Never created, so opening it fails, and the expected error names run.json inside it.
    const QString broken = qs(harness.dir().path() / "nothing-here");
    const QString brokenManifest = broken + "/run.json";

    // Fields per case are the argument list, an optional environment variable, an optional stored
    // setting, the manifest expected to open (none means no project) and the expected error. The
    // row whose list starts with "--run-manifest" shows the flag is searched for from the first
    // entry on. A trailing flag with no value falls through to the variable, or else to the
    // setting.
    const struct {
        const char* name;
        QStringList arguments;
        std::optional<QString> variable;
        std::optional<QString> last;
        std::optional<QString> opened;
        std::optional<QString> error;
    } cases[] = {
        {"argument wins over the variable", {"reelyard", "--run-manifest", a}, b, c, a, {}},
        {"argument without a value: the variable", {"reelyard", "--run-manifest"}, b, c, b, {}},
        {"neither: the last manifest", {"reelyard"}, {}, c, c, {}},
        {"only the first --run-manifest counts",
         {"reelyard", "--run-manifest", a, "--run-manifest", b},
         {},
         {},
         a,
         {}},
        {"a later --run-manifest after a trailing one is not looked at",
         {"reelyard", "x", "--run-manifest"},
         {},
         c,
         c,
         {}},
        {"program path itself is an argument", {"--run-manifest", a}, {}, {}, a, {}},
        {"a failing argument reports",
         {"reelyard", "--run-manifest", broken},
         b,
         c,
         {},
         "No run.json exists at " + brokenManifest + "."},
        {"a failing variable reports",
         {"reelyard"},
         broken,
         c,
         {},
         "No run.json exists at " + brokenManifest + "."},
        {"a failing last manifest is silent", {"reelyard"}, {}, broken, {}, {}},
        {"nothing at all", {"reelyard"}, {}, {}, {}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Cleared on every pass, so each case starts only from its own last value and nothing
        // carries over from the case before.
        harness.settings().remove(settingsKeys::lastZuzaRunManifest);
        if (test.last)
            harness.settings().setString(settingsKeys::lastZuzaRunManifest, *test.last);
        StudioEnvironment environment;
        environment.arguments = test.arguments;
        if (test.variable)
            environment.variables.insert("VORN_ZUZA_RUN_MANIFEST", *test.variable);
        // The model is started with this case's arguments and variables. The checks below run once
        // start returns.
        StudioModel& model = harness.start(environment);
        if (test.opened) {
            ASSERT_TRUE(model.hasProject());
            // makeProject returns the manifest path itself, so the snapshot's runManifest must
            // equal that string exactly.
            EXPECT_EQ(qs(model.snapshot()->runManifest), *test.opened);
        } else {
            EXPECT_FALSE(model.hasProject());
        }
        // A failing argument or variable sets the message, while a failing stored setting leaves
        // it nullopt.
        EXPECT_EQ(model.errorMessage(), test.error);
        // Only the "a failing last manifest is silent" case reaches this check: it stored a
        // setting and opened nothing, and the setting must still hold the broken path.
        if (!test.opened && test.last) {
            EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), *test.last)
                << "a failed start keeps the setting";
        }
        if (model.hasProject())
            harness.waitForPiRoom();
    }
}

} // namespace
} // namespace reelyard::testing
