/*
 * Table-driven checks of StudioCommandLine::parse, which turns an argument list and a version
 * string into one Request, an optional run-manifest path, printed text and an exit status. Each
 * case is also passed back through modelArguments into a StudioEnvironment, to confirm the model
 * finds the same run manifest the parser chose. The second test reads the help text to make sure
 * it names the environment variables the studio reads and none of the Qt options the parser lets
 * through.
 */
#include "model/StudioCommandLine.h"
#include "model/StudioEnvironment.h"

#include <gtest/gtest.h>

namespace reelyard {
namespace {

using Request = StudioCommandLine::Request;

// What each command line asks for; Qt's own options are left for QApplication.
TEST(CommandLine, Requests) {
    // One row per command line: the expected request, the run-manifest path that both the parser
    // and the environment must find, and a fragment the printed text must contain. Later options
    // do not replace the first run manifest, help beats a manifest, and an unknown option beats
    // help.
    const struct {
        const char* name;
        QStringList arguments;
        Request request;
        std::optional<QString> runManifest;
        const char* text; // a part of the printed text
    } cases[] = {
        {"nothing: run", {"reelyard"}, Request::Run, {}, ""},
        {"a run manifest",
         {"reelyard", "--run-manifest", "/f/run.json"},
         Request::Run,
         "/f/run.json",
         ""},
        {"the = spelling",
         {"reelyard", "--run-manifest=/f/run.json"},
         Request::Run,
         "/f/run.json",
         ""},
        {"the first of two",
         {"reelyard", "--run-manifest", "/a", "--run-manifest", "/b"},
         Request::Run,
         "/a",
         ""},
        {"a path that looks like an option",
         {"reelyard", "--run-manifest", "--help"},
         Request::Run,
         "--help",
         ""},
        {"Qt's options pass",
         {"reelyard", "-platform", "offscreen", "--style=fusion", "-reverse", "-display", ":1",
          "--run-manifest", "/f/run.json"},
         Request::Run,
         "/f/run.json",
         ""},
        {"help", {"reelyard", "--help"}, Request::Help, {}, "--run-manifest <path>"},
        {"help, short", {"reelyard", "-h"}, Request::Help, {}, "VORN_ZUZA_RUN_MANIFEST"},
        {"help wins over a run manifest",
         {"reelyard", "--run-manifest", "/f", "--help"},
         Request::Help,
         {},
         "Usage: reelyard [options]\n"},
        {"version", {"reelyard", "--version"}, Request::Version, {}, "Reelyard 1.2.3\n"},
        {"version, short", {"reelyard", "-v"}, Request::Version, {}, "Reelyard 1.2.3\n"},
        {"an unknown option",
         {"reelyard", "--frobnicate"},
         Request::Error,
         {},
         "reelyard: Unknown option 'frobnicate'."},
        {"an unknown option beside help",
         {"reelyard", "--help", "--frobnicate"},
         Request::Error,
         {},
         "Unknown option 'frobnicate'."},
        {"a stray argument",
         {"reelyard", "film.json"},
         Request::Error,
         {},
         "Unexpected argument 'film.json'."},
        {"a run manifest without its path",
         {"reelyard", "--run-manifest"},
         Request::Error,
         {},
         "Missing value after '--run-manifest'."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The version passed here, 1.2.3, is what the version cases expect after the program name.
        const auto command = StudioCommandLine::parse(test.arguments, QStringLiteral("1.2.3"));
        EXPECT_EQ(command.request(), test.request);
        EXPECT_EQ(command.runManifest(), test.runManifest);
        // The model finds the same run manifest in the arguments it is given.
        const StudioEnvironment environment{command.modelArguments("/usr/bin/reelyard"), {}};
        EXPECT_EQ(environment.runManifestArgument(), test.runManifest);
        EXPECT_TRUE(command.text().contains(QString::fromUtf8(test.text)))
            << command.text().toStdString();
        // Only Error exits with 2; Run, Help and Version all exit 0, and only Run prints nothing.
        EXPECT_EQ(command.exitStatus(), test.request == Request::Error ? 2 : 0);
        EXPECT_EQ(command.text().isEmpty(), test.request == Request::Run);
    }
}

// The usage lists every variable the studio reads, and none of Qt's own options.
TEST(CommandLine, UsageNamesTheEnvironment) {
    // parse needs a version, so "1" is given; only the usage text is checked.
    const QString usage =
        StudioCommandLine::parse({"reelyard", "--help"}, QStringLiteral("1")).text();
    for (const char* name : {"VORN_ZUZA_RUN_MANIFEST", "VORNLINE_EXECUTABLE", "PATH", "HOME",
                             "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        EXPECT_TRUE(usage.contains(QLatin1String(name))) << name;
    // These are the Qt options the "Qt's options pass" case accepts; the usage must not list them.
    for (const char* option : {"platform", "style", "display", "reverse"})
        EXPECT_FALSE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: reelyard [options]\n")));
}

} // namespace
} // namespace reelyard
