/*
 * Parses the studio's command line into a request: help, version, an error, or a start with an
 * optional run manifest. Qt's own platform and window options are registered hidden so the parser
 * accepts them instead of failing on them. The parsed result then supplies the text that report
 * prints and a reduced argument list, carrying only the run manifest, from modelArguments.
 */
#include "model/StudioCommandLine.h"

#include <QCommandLineParser>

#include <array>
#include <cstdio>

namespace reelyard {

namespace {

// Messages name the program by this fixed word, not by argv[0].
const QString program = QStringLiteral("reelyard");

// What QGuiApplication, QApplication and the xcb platform take from the command line, in either
// spelling (-platform or --platform); kept out of the usage.
constexpr std::array qtOptionsWithValue{"platform",
                                        "platformpluginpath",
                                        "platformtheme",
                                        "plugin",
                                        "qwindowgeometry",
                                        "geometry",
                                        "qwindowtitle",
                                        "title",
                                        "qwindowicon",
                                        "icon",
                                        "session",
                                        "display",
                                        "name",
                                        "visual",
                                        "style",
                                        "stylesheet",
                                        "qmljsdebugger"};
// Options without a value; registered like those above only so that meeting them does not fail the
// parse.
constexpr std::array qtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

const char* const environmentHelp = R"(
Environment:
  VORN_ZUZA_RUN_MANIFEST  The run manifest to open when --run-manifest is not given.
  VORNLINE_EXECUTABLE     The agent runtime, unless Settings names one.
  PATH                    Where the film tools, Storyreel, Pi and the agent runtime are
                          looked for, then ~/.local/bin, /home/linuxbrew/.linuxbrew/bin,
                          /usr/local/bin, /usr/bin and /bin.
  HOME                    The home folder, for "~" in program paths and ~/.local/bin.
  XDG_DATA_HOME           Pi's versioned installs lie in $XDG_DATA_HOME/Vornline/agents/pi
                          (default ~/.local/share).
  XDG_CONFIG_HOME         Settings are kept in $XDG_CONFIG_HOME/Reelyard/Reelyard.conf
                          (default ~/.config).
)";

} // namespace

StudioCommandLine StudioCommandLine::parse(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // A single dash before a word makes a long option, so -platform xcb parses like --platform
    // xcb.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Reelyard, a film studio around the outside film tools."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and exit."));
    const QCommandLineOption runManifest(
        QStringLiteral("run-manifest"),
        QStringLiteral("Open the film of this run manifest (the run.json in its project folder)."),
        QStringLiteral("path"));
    parser.addOptions({help, versionOption, runManifest});
    for (const char* name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    StudioCommandLine command;
    // Fills in the error and returns a copy of the command, so each failure leaves by return
    // fail(...): for an unknown --foo the text is the parser's message, then a line pointing to
    // --help.
    const auto fail = [&](const QString& error) {
        command.request_ = Request::Error;
        command.text_ = program + QStringLiteral(": ") + error + QStringLiteral("\nTry '") +
                        program + QStringLiteral(" --help' for the usage.\n");
        return command;
    };
    // parse skips the first entry as the program's name, so `arguments` must begin with it, as
    // fromArgv's list does.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument '%1'.")
                        .arg(parser.positionalArguments().constFirst()));
    // Help wins over version, and both over a run manifest, whatever order they came in.
    if (parser.isSet(help)) {
        command.request_ = Request::Help;
        // The parser names the program by its path, or by a placeholder before Qt starts.
        const QString usage = parser.helpText();
        // The parser's own first line is cut at its line break and replaced; the option lines that
        // follow are kept and the environment notes appended.
        command.text_ = QStringLiteral("Usage: ") + program + QStringLiteral(" [options]") +
                        usage.mid(usage.indexOf(QLatin1Char('\n'))) +
                        QString::fromUtf8(environmentHelp);
    } else if (parser.isSet(versionOption)) {
        command.request_ = Request::Version;
        command.text_ = QStringLiteral("Reelyard ") + version + QLatin1Char('\n');
    } else if (parser.isSet(runManifest)) {
        // Given more than once, the first value counts.
        command.runManifest_ = parser.values(runManifest).constFirst();
    }
    return command;
}

QStringList StudioCommandLine::fromArgv(int argc, char** argv) {
    QStringList arguments;
    // argv[0] is kept, as parse expects.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QStringList StudioCommandLine::modelArguments(const QString& programPath) const {
    // Only the program path and the run manifest are passed on; Qt's options and the help and
    // version flags are dropped.
    QStringList arguments{programPath};
    if (runManifest_)
        arguments << QStringLiteral("--run-manifest") << *runManifest_;
    return arguments;
}

int StudioCommandLine::report() const {
    // Errors go to standard error, help and version text to standard output; the flush puts the
    // text out before the exit status is returned.
    std::FILE* stream = request_ == Request::Error ? stderr : stdout;
    std::fputs(text_.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return exitStatus();
}

} // namespace reelyard
