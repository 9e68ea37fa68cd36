// The Pi room: its environment and status, its session's life, its header, and the keyboard in its
// terminal.

#include "ShellFixtures.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

// The studio environment passes through unchanged, empty values included, and only the manifest
// entry is replaced by the open film's. With nothing given, the result holds just the manifest
// entry.
TEST(PiRoomRules, EnvironmentAndStatus) {
    const QMap<QString, QString> studio{{"VORN_ZUZA_RUN_MANIFEST", "/elsewhere/run.json"},
                                        {"VORN_ZUZA_TOOLS_PI_MODEL", "m"},
                                        {"EMPTY", ""}};
    const auto merged = PiRoom::environment(studio, "/films/a/run.json");
    EXPECT_EQ(merged.value("VORN_ZUZA_RUN_MANIFEST"), "/films/a/run.json");
    EXPECT_EQ(merged.value("VORN_ZUZA_TOOLS_PI_MODEL"), "m");
    EXPECT_TRUE(merged.contains("EMPTY"));
    EXPECT_EQ(merged.size(), 3);
    EXPECT_EQ(PiRoom::environment({}, "/r.json").size(), 1);

    struct Case {
        bool exited, healthy, live;
        const char* text;
    };
    // isLive is true only for a session that has not exited and is healthy. The status text
    // depends on exiting alone: the engine's name upper-cased with " · LOCAL", or "SESSION ENDED".
    const Case cases[] = {
        {false, true, true, "LIBVTERM \u00b7 LOCAL"},
        {true, true, false, "SESSION ENDED"},
        {false, false, false, "LIBVTERM \u00b7 LOCAL"},
        {true, false, false, "SESSION ENDED"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PiRoom::isLive(c.exited, c.healthy), c.live);
        EXPECT_EQ(PiRoom::statusText(c.exited, "libvterm"), QString::fromUtf8(c.text));
    }
}

TEST_F(OpenFilm, PiRoomLivesExactlyAsLongAsItsSessionIdentity) {
    ASSERT_TRUE(studio.model.snapshot().has_value());
    // Only the Pi room slot is filled; the workspace builds the room through it.
    StudioSlots screens;
    screens.piRoom = [](StudioModel& model, QWidget* parent) -> QWidget* {
        return new PiRoom(model, parent);
    };
    StudioWorkspaceView workspace(studio.model, screens);
    workspace.resize(1200, 800);
    workspace.show();
    // Null while the workspace shows no Pi room place.
    auto room = [&] {
        QWidget* place = workspace.piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return room() && room()->terminal(); }))
        << studio.model.terminalUnavailableReason().toStdString();
    // QPointers, so the checks after a restart can see both widgets destroyed.
    QPointer<PiRoom> first = room();
    QPointer<shellglass::TerminalView> firstTerminal = first->terminal();
    // The terminal's body is the panel's colour: its last cell is blank.
    const QImage body = firstTerminal->grab().toImage();
    // A pixel two in from the bottom-right corner, masked to its RGB so alpha does not count.
    EXPECT_EQ(body.pixel(body.width() - 2, body.height() - 2) & 0xFFFFFF,
              qRgb(9, 8, 11) & 0xFFFFFF);
    // Either status form is accepted, since the session may already have ended.
    EXPECT_EQ(first->currentStatusText().endsWith(QStringLiteral(" \u00b7 LOCAL")) ||
                  first->currentStatusText() == "SESSION ENDED",
              true);

    // The stand-in runtime in the terminal saw the open manifest in its environment.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& run : reelyard::testing::readFakeRecords(dir.path() / "record")) {
            const auto args = run.arguments();
            if (!args.empty() && args[0] == "agent" && args.size() > 1 && args[1] == "start") {
                return true;
            }
        }
        return false;
    }));
    // Each start run carries the open film's manifest, PI_STUDIO set to 1 and the model the studio
    // was configured with.
    for (const auto& run : reelyard::testing::readFakeRecords(dir.path() / "record")) {
        const auto args = run.arguments();
        if (args.size() > 1 && args[1] == "start") {
            EXPECT_EQ(run.env("VORN_ZUZA_RUN_MANIFEST"), manifest().toStdString());
            EXPECT_EQ(run.env("PI_STUDIO"), "1");
            EXPECT_EQ(run.env("VORN_ZUZA_TOOLS_PI_MODEL"), "m1");
        }
    }
    // The session ends by itself here: the panel says so and stays.
    ASSERT_TRUE(waitUntil([&] { return first->currentStatusText() == "SESSION ENDED"; }));
    EXPECT_EQ(first->dotRole(), Studio::Role::Fail);

    // Reloading the same film keeps the panel and its terminal.
    studio.model.refresh();
    // A short spin lets any rebuild the refresh would cause take place before the room is
    // compared.
    shelltest::spinFor(50);
    EXPECT_EQ(room(), first.data());

    // A restart destroys the old room and its terminal and builds new ones.
    first->restartButton()->click();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() && room() && room()->terminal(); }));
    EXPECT_TRUE(firstTerminal.isNull());

    // Hiding hides: the room and its terminal stay for the film.
    QPointer<PiRoom> restarted = room();
    // Hiding takes the room out of the visible place but keeps it in the session place.
    studio.model.setTerminalVisible(false);
    EXPECT_EQ(room(), nullptr) << "no room in view";
    EXPECT_EQ(workspace.piRoomSessionPlace()->findChild<PiRoom*>(), restarted.data());
    studio.model.setTerminalVisible(true);
    EXPECT_EQ(room(), restarted.data());
}

TEST_F(OpenFilm, PiRoomWithoutCommandShowsWhy) {
    // A path where no program exists, so the model reports a setup error and no terminal can
    // start.
    studio.model.setVornlineExecutable("/nowhere/vornline");
    ASSERT_TRUE(waitUntil([&] { return studio.model.terminalSetupError().has_value(); }));
    // A room built straight on the model, with no workspace around it.
    PiRoom room(studio.model);
    room.show();
    EXPECT_EQ(room.dotRole(), Studio::Role::Fail) << "nothing is live under the notice";
    EXPECT_EQ(room.terminal(), nullptr);
    EXPECT_FALSE(room.unavailableNotice()->isHidden());
    EXPECT_TRUE(room.showsLiveStatus()) << "the header keeps its dot and status";
    // Without a session the status shows the not-exited form, with the engine the terminal library
    // reports.
    EXPECT_EQ(room.currentStatusText(),
              PiRoom::statusText(false, shellglass::availability().engineName));
    EXPECT_EQ(room.restartButton()->toolTip(), "Restart Pi session");
    // The panel's own colour under the notice.
    room.resize(600, 300);
    // A pixel near the bottom-left corner of the 600×300 room, below the notice.
    EXPECT_EQ(room.grab().toImage().pixel(4, 296) & 0xFFFFFF, qRgb(9, 8, 11) & 0xFFFFFF);
    // Restarting with no terminal still gives the model a new session identity.
    const QUuid before = studio.model.terminalSessionId();
    room.restartButton()->click();
    EXPECT_NE(studio.model.terminalSessionId(), before);
}

TEST_F(OpenFilmWindow, TerminalTakesTheKeyboardOnlyWhenTheUserAsks) {
    EXPECT_FALSE(terminalHasFocus()) << "a session that starts does not take the keyboard";
    // A restart from the model rather than the room's button leaves the keyboard where it was.
    studio.model.restartTerminalSession();
    ASSERT_NE(terminal(), nullptr);
    EXPECT_FALSE(terminalHasFocus()) << "a new identity from elsewhere";

    QTest::mouseClick(terminal(), Qt::LeftButton);
    EXPECT_TRUE(terminalHasFocus()) << "a click";
    // A click on the page, which takes no focus itself, leaves the keyboard with the terminal.
    QWidget* page = window->rootView()->workspace()->page();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_TRUE(terminalHasFocus());
    // Moves focus to the toolbar's refresh button; its assertion returns from this lambda only.
    const auto elsewhere = [&] {
        auto* toolbar = window->findChild<WorkspaceToolbar*>();
        toolbar->refreshButton()->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(terminalHasFocus());
    };
    elsewhere();

    showPiRoomAgain();
    EXPECT_TRUE(terminalHasFocus()) << "showing the Pi room";
    elsewhere();
    room()->restartButton()->click();
    ASSERT_NE(terminal(), nullptr);
    // The new terminal arrives after the click, so its focus is waited for.
    EXPECT_TRUE(waitUntil([&] { return terminalHasFocus(); })) << "its restart button";

    // Under the alert or the sheet, neither showing nor restarting takes the keyboard.
    elsewhere();
    // The alert takes the keyboard, and showing the Pi room again leaves it there.
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    showPiRoomAgain();
    EXPECT_FALSE(terminalHasFocus());
    EXPECT_TRUE(window->rootView()->alert()->hasFocus());
    studio.model.setErrorMessage(std::nullopt);

    // With the sheet up, a restart and a show of the room both leave focus inside the sheet.
    studio.model.setShowCreateZuza(true);
    QWidget* sheet = window->rootView()->sheet()->content();
    ASSERT_NE(sheet, nullptr);
    room()->restartButton()->click();
    // Lets the restart's new terminal be built before the room is shown again.
    shelltest::spinFor(20);
    showPiRoomAgain();
    EXPECT_FALSE(terminalHasFocus());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(OpenFilmWindow, MenuShortcutsReachTheMenusFromTheTerminal) {
    QTest::mouseClick(terminal(), Qt::LeftButton);
    ASSERT_TRUE(terminalHasFocus());
    // Ctrl+3 picks the shots section and Ctrl+1 the overview, even with the terminal focused.
    QTest::keyClick(terminal(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(studio.model.section(), reelyard::StudioSection::shots);
    QTest::keyClick(terminal(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(studio.model.section(), reelyard::StudioSection::overview);
    QTest::keyClick(terminal(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(studio.model.inspectorVisible());

    // Plain Ctrl+letter stays with the shell: Ctrl+N opens no sheet.
    QTest::keyClick(terminal(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(studio.model.showCreateZuza());

    // Ctrl+Shift+J toggles the Pi room, which was showing.
    QTest::keyClick(terminal(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(studio.model.terminalVisible());
}

TEST_F(OpenFilm, PiRoomHeaderElidesTheTitleAndAlwaysShowsItsStatus) {
    PiRoom room(studio.model);
    room.resize(520, 240);
    room.show();
    ASSERT_TRUE(waitUntil([&] { return room.terminal() != nullptr; }));
    EXPECT_TRUE(room.showsLiveStatus());
    // A title of 200 "w"s after its prefix, far wider than the 520-pixel room.
    const QString title = QStringLiteral("pi \u2014 ") + QString(200, u'w');
    room.terminalModel()->setTitle(title);
    QApplication::processEvents();
    const QString shown = room.shownTitle();
    // The shown title is a prefix of the real one followed by an ellipsis, and it fits the label's
    // width.
    EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
    EXPECT_TRUE(title.startsWith(shown.chopped(1)));
    auto* label = room.findChild<ElidedLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_GT(label->width(), 100) << "the title takes the room the status leaves";

    // The stand-in's session ends by itself, so nothing is asked before it is replaced.
    ASSERT_TRUE(waitUntil([&] { return !room.runsAProgram(); }));
    studio.model.setVornlineExecutable("/nowhere/vornline");
    // An executable that does not exist removes the terminal.
    ASSERT_TRUE(waitUntil([&] { return room.terminal() == nullptr; }));
    EXPECT_TRUE(room.showsLiveStatus()) << "dot and status stay under the unavailable notice";
}

// The whole window on a film whose Pi room runs an interactive shell, where the user's jobs
// live as long as the session does.
class PiRoomShell : public OpenFilm {
protected:
    void SetUp() override {
        // The session identity before the change, so the wait below sees a new session start on
        // the shell runtime.
        const QUuid before = studio.model.terminalSessionId();
        studio.model.setVornlineExecutable(q(shellRuntime("runtime")));
        ASSERT_TRUE(waitUntil([&] {
            return studio.model.hasPiRoomConfiguration() &&
                   studio.model.terminalSessionId() != before;
        })) << studio.model.terminalUnavailableReason().toStdString();
        // The window is built only after the new session exists, so its Pi room starts on the
        // shell.
        window = std::make_unique<StudioMainWindow>(studio.model, StudioSlots::standard());
        window->resize(1180, 760);
        window->show();
        // A process id above zero means the shell is running.
        ASSERT_TRUE(waitUntil([&] { return terminal() && terminal()->processId() > 0; }));
    }
    void TearDown() override {
        // Only a job that startJob recorded is killed; the shell itself ends with its session.
        if (job > 0) {
            ::kill(pid_t(job), SIGKILL);
        }
    }
    // The runtime stand-in, with "agent start" an interactive shell.
    std::filesystem::path shellRuntime(const std::string& folder) const {
        const auto file = dir.path() / folder / "vornline";
        // The script runs an interactive sh with a "$ " prompt for "agent start" and passes every
        // other call, with its arguments, to the program fakeProgram names.
        reelyard::testing::makeExecutable(file, "#!/bin/sh\nif [ \"$1 $2\" = 'agent start' ]; then "
                                                "PS1='$ ' exec /bin/sh -i; fi\nexec '" +
                                                    fakeProgram("vornline").string() +
                                                    "' \"$@\"\n");
        return file;
    }
    PiRoom* room() const {
        QWidget* place = window->rootView()->workspace()->piRoomSessionPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    }
    shellglass::TerminalView* terminal() const { return room() ? room()->terminal() : nullptr; }
    // Starts `sleep 600 &` in the room's shell and returns its process id.
    qint64 startJob() {
        // The carriage return submits the line; the shell prints the background job's process id
        // after "job=".
        QTest::keyClicks(terminal(), "sleep 600 & echo job=$!\r");
        static const QRegularExpression started(QStringLiteral("job=(\\d+)"));
        QRegularExpressionMatch match;
        EXPECT_TRUE(waitUntil([&] {
            match = started.match(terminal()->screenText());
            return match.hasMatch();
        })) << terminal()->screenText().toStdString();
        // Kept in the fixture so TearDown can kill the job whatever the test does.
        job = match.captured(1).toLongLong();
        return job;
    }
    // Signal 0 only checks that the process exists. A pid of 0 would address the process group, so
    // it is ruled out first.
    static bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

    std::unique_ptr<StudioMainWindow> window;
    qint64 job = 0;
};

TEST_F(PiRoomShell, AShellJobOutlivesHidingAndShowingTheRoomTenTimes) {
    QPointer<PiRoom> kept = room();
    QPointer<shellglass::TerminalView> shell = terminal();
    const qint64 shellPid = shell->processId();
    // The job must survive every hide and show below, along with the shell that started it.
    const qint64 sleeper = startJob();
    ASSERT_TRUE(alive(sleeper));
    const QSize size = shell->terminalSize();
    auto* toolbar = window->findChild<WorkspaceToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        toolbar->piRoomButton()->click();
        ASSERT_FALSE(studio.model.terminalVisible());
        EXPECT_EQ(window->rootView()->workspace()->piRoomPlace(), nullptr) << "out of view";
        // Runs any deleteLater now, so a widget deleted on hiding would be gone before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shelltest::spinFor(30);
        ASSERT_TRUE(alive(sleeper));
        ASSERT_TRUE(alive(shellPid));
        toolbar->piRoomButton()->click();
        ASSERT_TRUE(studio.model.terminalVisible());
        QApplication::processEvents();
        // The same room, terminal, process, size and screen text come back on each show.
        ASSERT_EQ(room(), kept.data());
        ASSERT_EQ(terminal(), shell.data());
        EXPECT_EQ(shell->processId(), shellPid);
        EXPECT_EQ(shell->terminalSize(), size);
        EXPECT_TRUE(shell->screenText().contains(QStringLiteral("job="))) << "the scrollback stays";
    }
    // What does end it: a restart.
    kept->restartButton()->click();
    ASSERT_TRUE(waitUntil([&] { return kept.isNull() && terminal(); }));
    ASSERT_TRUE(waitUntil([&] { return !alive(shellPid); }));
}

TEST_F(PiRoomShell, ChangedSettingsEndARunningProgramOnlyWhenTheUserSaysSo) {
    QPointer<shellglass::TerminalView> shell = terminal();
    const qint64 sleeper = startJob();
    const QUuid session = studio.model.terminalSessionId();
    // Waits for the room's question, checks its wording, and clicks the button with the given
    // text; FAIL ends the test if there is none.
    const auto answer = [&](const QString& button) {
        ASSERT_TRUE(waitUntil([&] { return room()->sessionQuestion() != nullptr; }));
        QMessageBox* question = room()->sessionQuestion();
        EXPECT_EQ(question->text(), "A program is still running in the Pi room. The changed "
                                    "settings start a new session, which ends it.");
        for (QAbstractButton* b : question->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    };

    // The same program under another spelling asks nothing and keeps everything.
    studio.model.setVornlineExecutable("  " + studio.model.vornlineExecutable() + " ");
    shelltest::spinFor(100);
    shelltest::spinFor(30);
    EXPECT_EQ(room()->sessionQuestion(), nullptr);
    EXPECT_EQ(terminal(), shell.data());

    // A different runtime, so the room asks before replacing the running session.
    studio.model.setVornlineExecutable(q(shellRuntime("other")));
    answer(QStringLiteral("Keep Session"));
    shelltest::spinFor(100);
    shelltest::spinFor(30);
    // Keeping the session keeps the terminal, the session identity and the job.
    EXPECT_EQ(terminal(), shell.data());
    EXPECT_EQ(studio.model.terminalSessionId(), session);
    EXPECT_TRUE(alive(sleeper));

    studio.model.setVornlineExecutable(q(shellRuntime("third")));
    // Ending the session destroys the terminal and starts a new session under a new identity.
    answer(QStringLiteral("End Session"));
    ASSERT_TRUE(waitUntil([&] {
        return shell.isNull() && studio.model.terminalSessionId() != session && terminal();
    }));
}

TEST_F(OpenFilm, PiRoomOpensLinksByTheStudiosRulesAndShowsNoticesWhenAway) {
    PiRoom room(studio.model);
    room.resize(520, 240);
    room.show();
    ASSERT_TRUE(waitUntil([&] { return room.terminal() != nullptr; }));
    // A file URL is opened only if it names the film's manifest on this machine. An executable, a
    // .desktop file, a missing file or another host's file is refused.
    const std::filesystem::path film = dir.path() / "film";
    const QString manifestUrl = QUrl::fromLocalFile(manifest()).toString();
    const std::filesystem::path program = film / "run.sh";
    dir.write("film/run.sh", "#!/bin/sh\n");
    // owner_all gives the owner execute permission, making run.sh a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    dir.write("film/open.desktop", "[Desktop Entry]\n");

    struct Case {
        QString target;
        QStringList links;
        QStringList opened;
    };
    // http, https and mailto links go to the platform as links; ftp, javascript and text that is
    // no URL do nothing.
    const Case cases[] = {
        {"https://example.com/a?b=c", {"https://example.com/a?b=c"}, {}},
        {"http://example.com/", {"http://example.com/"}, {}},
        {"mailto:ada@example.com", {"mailto:ada@example.com"}, {}},
        {"ftp://example.com/file", {}, {}},
        {"javascript:alert(1)", {}, {}},
        {"not a url at all", {}, {}},
        {manifestUrl, {}, {manifest()}},
        {"file://localhost" + manifest(), {}, {manifest()}},
        {"file://elsewhere.example.com" + manifest(), {}, {}},
        {QUrl::fromLocalFile(q(program)).toString(), {}, {}},
        {QUrl::fromLocalFile(q(film / "open.desktop")).toString(), {}, {}},
        {QUrl::fromLocalFile(q(film / "missing.png")).toString(), {}, {}},
    };
    for (const Case& c : cases) {
        // Both lists are cleared so each case sees only its own effect.
        studio.platform->links.clear();
        studio.platform->opened.clear();
        emit room.terminalModel()->linkActivated(c.target);
        EXPECT_EQ(studio.platform->links, c.links) << c.target.toStdString();
        EXPECT_EQ(studio.platform->opened, c.opened) << c.target.toStdString();
    }
    // At least one refused file left an error message on the model.
    EXPECT_TRUE(studio.model.errorMessage().has_value()) << "a refused file says why";

    // While the room is the active window its notice is held back; once inactive, notices show as
    // "title: body", and an empty title becomes "Pi room".
    QApplication::setActiveWindow(&room);
    ASSERT_TRUE(waitUntil([&] { return room.isActiveWindow(); }));
    emit room.terminalModel()->notificationRequested("Agent", "in front: not shown");
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(waitUntil([&] { return !room.isActiveWindow(); }));
    emit room.terminalModel()->notificationRequested("Agent", "Waiting for you");
    emit room.terminalModel()->notificationRequested("", "No title");
    EXPECT_EQ(studio.platform->notices,
              (QStringList{"Agent: Waiting for you", "Pi room: No title"}));
}

} // namespace
