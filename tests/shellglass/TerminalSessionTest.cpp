/*
 * Starts real child programs through Session and checks them from outside. The checks cover their
 * output on screen, environment and working folder, titles set by escape sequences and how each
 * way of ending is reported. They also cover process state read from /proc: process groups,
 * session leadership, the controlling terminal, open descriptors and signal masks. The /proc
 * helpers split each stat line after the last closing parenthesis, because the command name before
 * it may contain spaces. Tests that change process-wide state (environment variables, blocked or
 * ignored signals, an open descriptor) undo it once their child has run.
 */
#include "TerminalTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shellglass::testing {
namespace {

bool processAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    return true; // a zombie still has its entry: only a reaped child is gone
}

// Live (not zombie) processes whose process group is `group`.
int liveMembersOfGroup(qint64 group) {
    int count = 0;
    // Entries that are not all digits, such as self, are skipped. A process that vanishes between
    // the listing and the open is skipped too.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // After ') ' the fields begin with state, parent pid and process group, so [0] rules out
        // zombies and [2] is the group.
        if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group)
            ++count;
    }
    return count;
}

TEST(TerminalSession, RunsInItsFolderWithTheOverlaidEnvironment) {
    qputenv("SHELLGLASS_INHERITED", "from-parent");
    qputenv("SHELLGLASS_REPLACED", "from-parent");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QMap<QString, QString> overlay;
        QString expected;
    };
    // The terminal the tests run in is not the one the program runs in.
    qputenv("KITTY_WINDOW_ID", "3");
    qputenv("TERM_PROGRAM", "outer");
    const QString program = QCoreApplication::applicationName();
    // Without an overlay the child gets TERM=xterm-256color and COLORTERM=truecolor. The second
    // and third cases show that an overlay wins over both of them and over TERM_PROGRAM.
    const Case cases[] = {
        {"overlay",
         {{"SHELLGLASS_REPLACED", "from-overlay"}, {"SHELLGLASS_NEW", "new value"}},
         "[from-parent] [from-overlay] [new value] [xterm-256color] [truecolor] [" + program +
             "] []"},
        {"overlay sets TERM",
         {{"TERM", "vt100"}},
         "[from-parent] [from-parent] [] [vt100] [truecolor] [" + program + "] []"},
        {"overlay sets COLORTERM and TERM_PROGRAM",
         {{"COLORTERM", "24bit"}, {"TERM_PROGRAM", "mine"}},
         "[from-parent] [from-parent] [] [xterm-256color] [24bit] [mine] []"},
    };
    for (const Case& c : cases) {
        Session session(QStringLiteral("pwd; echo \"[$SHELLGLASS_INHERITED] [$SHELLGLASS_REPLACED] "
                                       "[$SHELLGLASS_NEW] [$TERM] [$COLORTERM] [$TERM_PROGRAM] "
                                       "[$KITTY_WINDOW_ID]\""),
                        folder.path(), c.overlay);
        ASSERT_TRUE(session.waitForExit()) << c.name;
        // pwd prints the resolved folder, so the temporary path is canonicalised before comparing.
        EXPECT_EQ(session.view->rowText(0), QDir(folder.path()).canonicalPath()) << c.name;
        EXPECT_EQ(session.view->rowText(1), c.expected) << c.name;
    }
    qunsetenv("SHELLGLASS_INHERITED");
    qunsetenv("SHELLGLASS_REPLACED");
    qunsetenv("KITTY_WINDOW_ID");
    qunsetenv("TERM_PROGRAM");
}

TEST(TerminalSession, QuotedWordsSurviveTheShell) {
    // Single and double quotes nested inside each other must reach printf unchanged, one argument
    // per output line.
    Session session(QStringLiteral("printf '<%s>\\n' \"it's a 'quoted' word\" 'say \"hi\"'"));
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.view->rowText(0), QStringLiteral("<it's a 'quoted' word>"));
    EXPECT_EQ(session.view->rowText(1), QStringLiteral("<say \"hi\">"));
}

TEST(TerminalSession, OscZeroAndTwoSetTheTitle) {
    struct Case {
        QString command;
        QString title;
    };
    // The second case ends its sequence with ESC backslash instead of BEL. The third expects the
    // later of two titles to win.
    const Case cases[] = {
        {"printf '\\033]0;zero: pi room\\007'", "zero: pi room"},
        {"printf '\\033]2;two \\342\\200\\224 title\\033\\\\'",
         QString::fromUtf8("two \u2014 title")},
        {"printf '\\033]0;first\\007\\033]2;second\\007'", "second"},
    };
    for (const Case& c : cases) {
        Session session(c.command);
        QSignalSpy spy(&session.model, &TerminalModel::titleChanged);
        ASSERT_TRUE(session.waitForExit()) << c.command.toStdString();
        EXPECT_EQ(session.model.title(), c.title) << c.command.toStdString();
    }
}

TEST(TerminalSession, EveryEndOfTheProgramEndsTheSession) {
    // A clean exit, a failing exit status and death by SIGKILL must each be reported exactly once,
    // with the last output kept on screen.
    const char* commands[] = {"echo last words; exit 0", "echo last words; exit 3",
                              "echo last words; kill -KILL $$"};
    for (const char* command : commands) {
        Session session(QString::fromLatin1(command));
        QSignalSpy exited(&session.model, &TerminalModel::processExitedChanged);
        ASSERT_TRUE(session.waitForExit()) << command;
        EXPECT_EQ(exited.count(), 1) << command;
        EXPECT_EQ(session.view->rowText(0), QStringLiteral("last words")) << command;
        EXPECT_TRUE(session.model.rendererHealthy()) << command;
        // Typing into an ended session changes nothing.
        QTest::keyClicks(session.view.get(), QStringLiteral("ls\r"));
        QTest::qWait(50);
        EXPECT_EQ(session.view->rowText(0), QStringLiteral("last words")) << command;
        EXPECT_EQ(session.view->rowText(1), QString()) << command;
    }
}

TEST(TerminalSession, ASessionKilledFromOutsideEnds) {
    // exec makes sleep keep the shell's process id, so the kill below reaches the program itself.
    // Waiting for 'started' ensures the shell is running before the kill.
    Session session(QStringLiteral("echo started; exec sleep 30"));
    ASSERT_TRUE(session.waitForText(QStringLiteral("started")));
    ::kill(static_cast<pid_t>(session.view->processId()), SIGKILL);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.view->rowText(0), QStringLiteral("started"));
}

TEST(TerminalSession, DestroyingTheViewEndsTheSessionAndLeavesNoZombie) {
    struct Case {
        const char* name;
        const char* command; // "@" stands for a scratch folder
        bool memberHearsHangup;
    };
    const Case cases[] = {
        // Nothing here ends by itself: only the hang-up, or the kill after its grace, ends it.
        {"sleep", "echo up; exec sleep infinity", false},
        // The shell and a member of its group both ignore the hang-up; only a kill of the
        // whole group after the grace ends the member.
        {"ignores hangup", "trap '' HUP; sleep infinity & echo up; wait; echo never", false},
        // The shell ignores the hang-up; a member of its group still gets it and cleans up.
        {"member of a shell that ignores hangup",
         "sh -c 'trap \"echo hup > @/heard; exit 0\" HUP; : > @/ready; "
         "while :; do sleep 0.05; done' & trap '' HUP; "
         "while [ ! -e @/ready ]; do sleep 0.01; done; echo up; wait",
         true},
    };
    for (const Case& c : cases) {
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        // Each case gets its own scratch folder, so a 'heard' file from one case cannot satisfy
        // another.
        const QString command = QString::fromLatin1(c.command).replace(u'@', scratch.path());
        auto session = std::make_unique<Session>(command);
        // The third command prints 'up' only after the member has created 'ready', so its HUP trap
        // is in place before the view is destroyed.
        ASSERT_TRUE(session->waitForText(QStringLiteral("up"))) << c.name;
        const qint64 pid = session->view->processId();
        ASSERT_GT(pid, 0) << c.name;
        QTest::qWait(50); // let the shell reach its sleep
        // Destroying the Session destroys the view, which must end the child, reap it and clear
        // its whole process group.
        session.reset();
        EXPECT_TRUE(waitUntil([&] { return !processAlive(pid); })) << c.name << ": not reaped";
        // The child's pid doubles as its process group id, since it leads its own session, as a
        // later test checks.
        EXPECT_TRUE(waitUntil([&] { return liveMembersOfGroup(pid) == 0; }))
            << c.name << ": the session's processes survive";
        EXPECT_EQ(QFile::exists(scratch.filePath(QStringLiteral("heard"))), c.memberHearsHangup)
            << c.name;
        if (liveMembersOfGroup(pid) > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL); // leave nothing running after a failure
    }
}

// Fields of /proc/<pid>/stat after the command name: state is [0], session [3], tty_nr [4].
QList<QByteArray> statFields(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

TEST(TerminalSession, TheChildLeadsASessionWithThePtyAsItsTerminal) {
    Session session(QStringLiteral(
        "trap 'echo caught INT' INT; trap 'echo caught TSTP' TSTP; "
        "if : </dev/tty; then echo tty opens; fi; echo READY; while :; do sleep 0.05; done"));
    // Waits for READY so both traps are installed and the /dev/tty probe has run before anything
    // is checked.
    ASSERT_TRUE(session.waitForText(QStringLiteral("READY"))) << session.text().toStdString();
    // Opening /dev/tty succeeds only for a process that has a controlling terminal.
    EXPECT_TRUE(session.text().contains(QStringLiteral("tty opens")));

    const qint64 pid = session.view->processId();
    const QList<QByteArray> fields = statFields(pid);
    ASSERT_GT(fields.size(), 4);
    // A session leader's session id is its own pid.
    EXPECT_EQ(fields[3].toLongLong(), pid) << "not a session leader";
    struct stat terminal {};
    ASSERT_EQ(::stat(QStringLiteral("/proc/%1/fd/0").arg(pid).toLocal8Bit().constData(), &terminal),
              0);
    // tty_nr is the device number of the controlling terminal. It must match the device behind the
    // child's standard input, which is the pty.
    EXPECT_EQ(fields[4].toULongLong(), static_cast<unsigned long long>(terminal.st_rdev))
        << "its controlling terminal is not the pty";

    // The terminal's own line discipline turns these keys into signals for the foreground job.
    QTest::keyClick(session.view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(session.waitForText(QStringLiteral("caught INT"))) << session.text().toStdString();
    QTest::keyClick(session.view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(session.waitForText(QStringLiteral("caught TSTP"))) << session.text().toStdString();
}

TEST(TerminalSession, TheChildGetsNoDescriptorAboveTwo) {
    // An inheritable descriptor in this process must not reach the child.
    const int leak = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leak, 3);
    Session session(QStringLiteral("ls /proc/$$/fd | tr '\\n' ' '; echo; true"));
    ASSERT_TRUE(session.waitForExit());
    ::close(leak);
    // Only stdin, stdout and stderr may be open in the shell; the leaked descriptor would show as
    // a fourth number.
    EXPECT_EQ(session.view->rowText(0), QStringLiteral("0 1 2"));
}

TEST(TerminalSession, TheChildStartsWithDefaultSignalState) {
    // What this process ignores or blocks must not be handed down.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previousMask;
    // The previous mask and handlers are kept so they can be restored as soon as the child exits,
    // before any assertion can return early.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    const auto previousHup = std::signal(SIGHUP, SIG_IGN);
    Session session(
        QStringLiteral("grep -E '^Sig(Blk|Ign)' /proc/$$/status | tr '\\t\\n' '  '; echo; true"));
    const bool exited = session.waitForExit();
    std::signal(SIGHUP, previousHup);
    std::signal(SIGPIPE, previousPipe);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ASSERT_TRUE(exited);
    // The two status lines become 'SigBlk: <hex> SigIgn: <hex>', so [1] is the blocked mask and
    // [3] the ignored mask, both in hexadecimal.
    const QStringList fields = session.view->rowText(0).simplified().split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 4) << session.text().toStdString();
    EXPECT_EQ(fields[1].toULongLong(nullptr, 16), 0u) << "blocked";
    // glibc's posix_spawn leaves its own two internal signals (32 and 33) ignored.
    const unsigned long long glibcInternal = (1ull << 31) | (1ull << 32);
    EXPECT_EQ(fields[3].toULongLong(nullptr, 16) & ~glibcInternal, 0u) << "ignored";
}

TEST(TerminalSession, ResizingReachesTheProgram) {
    // stty size prints rows, then columns. read holds the program until Return, so the resize
    // lands between the two prints.
    Session session(QStringLiteral("stty size; read line; stty size"), {}, {}, QSize(800, 400));
    const QSize before = session.view->terminalSize();
    const QString first = QStringLiteral("%1 %2").arg(before.height()).arg(before.width());
    ASSERT_TRUE(session.waitForText(first)) << session.text().toStdString();
    // The smaller widget must give fewer cells, and the program must see the new count through its
    // terminal size.
    session.view->resize(500, 250);
    const QSize after = session.view->terminalSize();
    ASSERT_NE(after, before);
    QTest::keyClick(session.view.get(), Qt::Key_Return);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_TRUE(
        session.text().contains(QStringLiteral("%1 %2").arg(after.height()).arg(after.width())))
        << session.text().toStdString();
}

TEST(TerminalSession, ABadFolderEndsTheSessionWithAMessage) {
    Session session(QStringLiteral("echo never"), QStringLiteral("/nonexistent/shellglass-folder"));
    ASSERT_TRUE(session.waitForExit());
    // The view reports process id 0 because no child was started for a folder that does not exist.
    EXPECT_EQ(session.view->processId(), 0);
    const QString first = session.view->rowText(0);
    EXPECT_TRUE(first.contains(QStringLiteral("/nonexistent/shellglass-folder")))
        << first.toStdString();
    EXPECT_FALSE(session.text().contains(QStringLiteral("never")));
}

TEST(TerminalSession, AFloodOfOutputLeavesRoomForEvents) {
    // head stops the flood after 200000 lines, so the program ends on its own; the long timeout
    // allows for slow machines.
    Session session(QStringLiteral("yes 'a line of output that keeps on coming' | head -n 200000"));
    bool handledWhileRunning = false;
    // The timer is due 20 ms in. If output handling starved the event loop, it would fire only
    // after the exit and record false.
    QTimer::singleShot(20, [&] { handledWhileRunning = !session.model.processExited(); });
    ASSERT_TRUE(session.waitForExit(120000));
    EXPECT_TRUE(handledWhileRunning);
}

} // namespace
} // namespace shellglass::testing
