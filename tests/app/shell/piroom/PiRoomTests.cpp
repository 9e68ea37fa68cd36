// The Pi room: its environment and status, its session's life, its header, and the keyboard in its
// terminal.

#include "ShellFixtures.h"

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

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
    StudioSlots screens;
    screens.piRoom = [](StudioModel& model, QWidget* parent) -> QWidget* {
        return new PiRoom(model, parent);
    };
    StudioWorkspaceView workspace(studio.model, screens);
    workspace.resize(1200, 800);
    workspace.show();
    auto room = [&] {
        QWidget* place = workspace.piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return room() && room()->terminal(); }))
        << studio.model.terminalUnavailableReason().toStdString();
    QPointer<PiRoom> first = room();
    QPointer<shellglass::TerminalView> firstTerminal = first->terminal();
    // The terminal's body is the panel's colour: its last cell is blank.
    const QImage body = firstTerminal->grab().toImage();
    EXPECT_EQ(body.pixel(body.width() - 2, body.height() - 2) & 0xFFFFFF,
              qRgb(9, 8, 11) & 0xFFFFFF);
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
    shelltest::spinFor(50);
    EXPECT_EQ(room(), first.data());

    first->restartButton()->click();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() && room() && room()->terminal(); }));
    EXPECT_TRUE(firstTerminal.isNull());

    studio.model.setTerminalVisible(false);
    ASSERT_TRUE(waitUntil([&] { return room() == nullptr; }));
}

TEST_F(OpenFilm, PiRoomWithoutCommandShowsWhy) {
    studio.model.setVornlineExecutable("/nowhere/vornline");
    PiRoom room(studio.model);
    room.show();
    EXPECT_EQ(room.terminal(), nullptr);
    EXPECT_FALSE(room.unavailableNotice()->isHidden());
    EXPECT_TRUE(room.showsLiveStatus()) << "the header keeps its dot and status";
    EXPECT_EQ(room.currentStatusText(),
              PiRoom::statusText(false, shellglass::availability().engineName));
    EXPECT_EQ(room.restartButton()->toolTip(), "Restart Pi session");
    // The panel's own colour under the notice.
    room.resize(600, 300);
    EXPECT_EQ(room.grab().toImage().pixel(4, 296) & 0xFFFFFF, qRgb(9, 8, 11) & 0xFFFFFF);
    const QUuid before = studio.model.terminalSessionId();
    room.restartButton()->click();
    EXPECT_NE(studio.model.terminalSessionId(), before);
}

TEST_F(OpenFilmWindow, TerminalTakesTheKeyboardOnlyWhenTheUserAsks) {
    EXPECT_FALSE(terminalHasFocus()) << "a session that starts does not take the keyboard";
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
    EXPECT_TRUE(waitUntil([&] { return terminalHasFocus(); })) << "its restart button";

    // Under the alert or the sheet, neither showing nor restarting takes the keyboard.
    elsewhere();
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    showPiRoomAgain();
    EXPECT_FALSE(terminalHasFocus());
    EXPECT_TRUE(window->rootView()->alert()->hasFocus());
    studio.model.setErrorMessage(std::nullopt);

    studio.model.setShowCreateZuza(true);
    QWidget* sheet = window->rootView()->sheet()->content();
    ASSERT_NE(sheet, nullptr);
    room()->restartButton()->click();
    shelltest::spinFor(20);
    showPiRoomAgain();
    EXPECT_FALSE(terminalHasFocus());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(OpenFilmWindow, MenuShortcutsReachTheMenusFromTheTerminal) {
    QTest::mouseClick(terminal(), Qt::LeftButton);
    ASSERT_TRUE(terminalHasFocus());
    QTest::keyClick(terminal(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(studio.model.section(), reelyard::StudioSection::shots);
    QTest::keyClick(terminal(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(studio.model.section(), reelyard::StudioSection::overview);
    QTest::keyClick(terminal(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(studio.model.inspectorVisible());

    // Plain Ctrl+letter stays with the shell: Ctrl+N opens no sheet.
    QTest::keyClick(terminal(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(studio.model.showCreateZuza());

    QTest::keyClick(terminal(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(studio.model.terminalVisible());
}

TEST_F(OpenFilm, PiRoomHeaderElidesTheTitleAndAlwaysShowsItsStatus) {
    PiRoom room(studio.model);
    room.resize(520, 240);
    room.show();
    ASSERT_TRUE(waitUntil([&] { return room.terminal() != nullptr; }));
    EXPECT_TRUE(room.showsLiveStatus());
    const QString title = QStringLiteral("pi \u2014 ") + QString(200, u'w');
    room.terminalModel()->setTitle(title);
    QApplication::processEvents();
    const QString shown = room.shownTitle();
    EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
    EXPECT_TRUE(title.startsWith(shown.chopped(1)));
    auto* label = room.findChild<ElidedLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_GT(label->width(), 100) << "the title takes the room the status leaves";

    studio.model.setVornlineExecutable("/nowhere/vornline");
    ASSERT_TRUE(waitUntil([&] { return room.terminal() == nullptr; }));
    EXPECT_TRUE(room.showsLiveStatus()) << "dot and status stay under the unavailable notice";
}

TEST_F(OpenFilm, PiRoomOpensLinksByTheStudiosRulesAndShowsNoticesWhenAway) {
    PiRoom room(studio.model);
    room.resize(520, 240);
    room.show();
    ASSERT_TRUE(waitUntil([&] { return room.terminal() != nullptr; }));
    const std::filesystem::path film = dir.path() / "film";
    const QString manifestUrl = QUrl::fromLocalFile(manifest()).toString();
    const std::filesystem::path program = film / "run.sh";
    dir.write("film/run.sh", "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    dir.write("film/open.desktop", "[Desktop Entry]\n");

    struct Case {
        QString target;
        QStringList links;
        QStringList opened;
    };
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
        studio.platform->links.clear();
        studio.platform->opened.clear();
        emit room.terminalModel()->linkActivated(c.target);
        EXPECT_EQ(studio.platform->links, c.links) << c.target.toStdString();
        EXPECT_EQ(studio.platform->opened, c.opened) << c.target.toStdString();
    }
    EXPECT_TRUE(studio.model.errorMessage().has_value()) << "a refused file says why";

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
