/*
 * Checks the widget-free rules behind the shell's rows and labels: tool settings resolving to
 * found or not-found statuses, the Pi room's merged environment and status text, the sidebar's
 * review badge and ledger health, toolbar toggle labels, alert text trimming and gate card rows.
 * Each test passes plain values to static functions and compares the structs they return. Only the
 * tool status tests touch the file system, through a TempDir and ScopedEnv values that point PATH
 * and XDG_DATA_HOME into it. Most cases sit in tables, and SCOPED_TRACE or a streamed message
 * names the failing input.
 */
#include "FakeTools.h"

#include "shell/GateCard.h"
#include "shell/PiRoom.h"
#include "shell/SidebarHealthRow.h"
#include "shell/StudioAlert.h"
#include "shell/StudioSidebar.h"
#include "shell/ToolStatusRow.h"
#include "shell/WelcomeView.h"
#include "shell/WorkspaceToolbar.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using reelyard::StudioSection;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;

namespace {

// Status texts carry absolute paths, so expectations are built from the same path converted to a
// QString.
QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

TEST(ToolStatusRules, ResolvesAgainstTheFileSystem) {
    TempDir dir;
    // Mode 0755 makes the script executable, so it can resolve both by bare name and by path.
    const auto tool = dir.write("bin/film-tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    // Mode 0644 leaves this file readable but not executable, so it sits on PATH and must still
    // report "Not found".
    const auto plain = dir.write("bin/notes", "text");
    ::chmod(plain.c_str(), 0644);
    // PATH holds only the temporary bin directory, so bare names resolve against it alone.
    ScopedEnv path("PATH", dir.path() / "bin");

    struct Case {
        QString setting;
        bool found;
        QString text;
    };
    // A bare name and an absolute path both report the absolute path. A non-executable file fails
    // by path and by name, and so does an unknown name. A directory fails even though it exists.
    const Case cases[] = {
        {"film-tool", true, q(tool)},
        {q(tool), true, q(tool)},
        {q(plain), false, "Not found"},
        {"notes", false, "Not found"},
        {"no-such-tool-anywhere", false, "Not found"},
        {q(dir.path() / "bin"), false, "Not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        const ToolStatusRow::Status status = ToolStatusRow::toolStatus(c.setting);
        EXPECT_EQ(status.found, c.found);
        EXPECT_EQ(status.text, c.text);
        // Symbol and role follow the found flag alone, whatever the setting was.
        EXPECT_EQ(status.symbol, c.found ? "checkmark.circle.fill" : "xmark.circle.fill");
        EXPECT_EQ(status.role, c.found ? Studio::Role::Pass : Studio::Role::Fail);
    }
}

TEST(ToolStatusRules, PiFallsBackToTheNewestInstall) {
    TempDir dir;
    // PATH names a directory that is never created, so "pi" can only be found through the install
    // fallback.
    ScopedEnv path("PATH", dir.path() / "empty");
    ScopedEnv data("XDG_DATA_HOME", dir.path());
    // Two installs whose order tells version-aware sorting from text sorting: as text "1.2.0"
    // sorts after "1.10.0" because '2' > '1', so expecting 1.10.0 means versions are compared
    // numerically.
    for (const char* version : {"1.2.0", "1.10.0"}) {
        const auto pi = dir.write(std::filesystem::path("Vornline/agents/pi") / version / "pi/pi",
                                  "#!/bin/sh\n");
        ::chmod(pi.c_str(), 0755);
    }
    const ToolStatusRow::Status status = ToolStatusRow::piStatus("pi");
    EXPECT_TRUE(status.found);
    EXPECT_EQ(status.text, q(dir.path() / "Vornline/agents/pi/1.10.0/pi/pi"));
    // toolStatus with the same name finds nothing, and piStatus falls back only for the name "pi",
    // not for "pi-other".
    EXPECT_FALSE(ToolStatusRow::toolStatus("pi").found) << "only the Pi row looks at installs";
    EXPECT_FALSE(ToolStatusRow::piStatus("pi-other").found);
}

TEST(ToolStatusRules, RendererNamesOurEngine) {
    // The braces fill availability, engine name, version and reason. An available engine shows its
    // name and version joined by a space, "libvterm 0.1.4".
    const auto available = ToolStatusRow::rendererStatus({true, "libvterm", "0.1.4", {}});
    EXPECT_EQ(available.text, "libvterm 0.1.4");
    EXPECT_EQ(available.role, Studio::Role::Pass);
    EXPECT_EQ(available.symbol, "checkmark.circle.fill");
    // An unavailable engine shows its reason verbatim, angle brackets included, with a triangle
    // symbol rather than the xmark used for missing tools.
    const auto missing =
        ToolStatusRow::rendererStatus({false, "libvterm", "0.1.4", "No pseudo-terminal <here>"});
    EXPECT_EQ(missing.text, "No pseudo-terminal <here>");
    EXPECT_EQ(missing.role, Studio::Role::Fail);
    EXPECT_EQ(missing.symbol, "exclamationmark.triangle.fill");
}

TEST(PiRoomRules, EnvironmentAndStatus) {
    // The studio map already names a manifest elsewhere. environment() must replace it with the
    // open film's manifest and keep every other key, including one whose value is empty.
    const QMap<QString, QString> studio{{"VORN_ZUZA_RUN_MANIFEST", "/elsewhere/run.json"},
                                        {"VORN_ZUZA_TOOLS_PI_MODEL", "m"},
                                        {"EMPTY", ""}};
    const auto merged = PiRoom::environment(studio, "/films/a/run.json");
    EXPECT_EQ(merged.value("VORN_ZUZA_RUN_MANIFEST"), "/films/a/run.json");
    EXPECT_EQ(merged.value("VORN_ZUZA_TOOLS_PI_MODEL"), "m");
    EXPECT_TRUE(merged.contains("EMPTY"));
    EXPECT_EQ(merged.size(), 3);
    // With no studio variables only the manifest key is added, giving a size of 1.
    EXPECT_EQ(PiRoom::environment({}, "/r.json").size(), 1);

    struct Case {
        bool exited, healthy, live;
        const char* text;
    };
    // isLive holds only when the session has not exited and is healthy. statusText depends on
    // exited alone: the upper-cased engine name with " · LOCAL", or "SESSION ENDED".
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

TEST(SidebarRules, ReviewBadgeAndHealth) {
    reelbase::ZuzaProject project;
    // Three default review requests give badge 3 on the review section and 0 on every other
    // section.
    project.reviewRequests.resize(3);
    for (StudioSection section : reelyard::allStudioSections) {
        EXPECT_EQ(StudioSidebar::badge(section, project), section == StudioSection::review ? 3 : 0);
    }

    struct Case {
        const char* name;
        std::vector<bool> blocking;
        int artifacts;
        bool blocked;
        const char* detail;
    };
    // Any blocking issue marks the ledger blocked. The detail counts artifacts with no singular
    // form, so one artifact reads "1 verified artifacts".
    const Case cases[] = {
        {"no issues", {}, 0, false, "0 verified artifacts"},
        {"only non-blocking", {false, false}, 1, false, "1 verified artifacts"},
        {"one blocking among many", {false, true, false}, 1234, true, "1234 verified artifacts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reelbase::ZuzaProject p;
        for (bool blocking : c.blocking) {
            // Only the blocking flag varies between issues; code and message stay constant.
            p.issues.push_back(
                reelbase::ZuzaIssue{.code = "c", .message = "m", .blocking = blocking});
        }
        p.artifacts.resize(std::size_t(c.artifacts));
        const SidebarHealthRow::Health health = SidebarHealthRow::health(p);
        EXPECT_EQ(health.blocked, c.blocked);
        EXPECT_EQ(health.title, c.blocked ? "Action needed" : "Ledger healthy");
        EXPECT_EQ(health.symbol,
                  c.blocked ? "exclamationmark.triangle.fill" : "checkmark.shield.fill");
        EXPECT_EQ(health.role, c.blocked ? Studio::Role::Fail : Studio::Role::Pass);
        EXPECT_EQ(health.detail, c.detail);
    }
}

TEST(ToolbarRules, TogglesNameWhatAClickWillDo) {
    // Each toggle names what a click will do: a visible room offers "Hide", a hidden one "Show".
    // The Pi room's symbol fills while shown, while the inspector keeps one symbol in both states.
    EXPECT_EQ(WorkspaceToolbar::piRoomToggle(true),
              (WorkspaceToolbar::Toggle{"terminal.fill", "Hide the Pi room"}));
    EXPECT_EQ(WorkspaceToolbar::piRoomToggle(false),
              (WorkspaceToolbar::Toggle{"terminal", "Show the Pi room"}));
    EXPECT_EQ(WorkspaceToolbar::inspectorToggle(true),
              (WorkspaceToolbar::Toggle{"sidebar.trailing", "Hide the inspector"}));
    EXPECT_EQ(WorkspaceToolbar::inspectorToggle(false),
              (WorkspaceToolbar::Toggle{"sidebar.trailing", "Show the inspector"}));
}

TEST(AlertRules, TheMessageShowsWithoutTheLineBreaksThatEndIt) {
    // Only trailing line breaks go, whether "\n", "\r\n" or repeated. Spaces, inner newlines and a
    // leading newline stay, and a lone "\n" becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"failed\n", "failed"},          {"failed\r\n", "failed"},
        {"failed\n\n", "failed"},       {"two\nlines\n", "two\nlines"},
        {"kept as is", "kept as is"},   {" spaced \n", " spaced "},
        {"\n", ""},                     {"", ""},
        {"\nleading", "\nleading"},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(StudioAlert::shownText(QString::fromUtf8(stored)), QString::fromUtf8(shown))
            << stored;
    }
}

TEST(GateCardRules, RowsNumberedFirstHighlightedLastWithoutConnector) {
    using Row = GateCard::Row;
    // Rows are {number from 1, name, highlighted, last without connector}. The first row is
    // highlighted and only the last has the final flag set.
    const auto five = GateCard::rows(WelcomeView::gateNames());
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], (Row{1, "Brief", true, false}));
    EXPECT_EQ(five[3], (Row{4, "Picture lock", false, false}));
    EXPECT_EQ(five[4], (Row{5, "Delivery", false, true}));
    // A single gate is both first and last. Duplicate names are told apart by position alone.
    EXPECT_EQ(GateCard::rows({"Only"}), (std::vector<Row>{{1, "Only", true, true}}));
    EXPECT_EQ(GateCard::rows({"Same", "Same"}),
              (std::vector<Row>{{1, "Same", true, false}, {2, "Same", false, true}}));
    EXPECT_TRUE(GateCard::rows({}).empty());
    // With this long gate name the card's size hint is still 380 wide.
    EXPECT_EQ(GateCard({"A very long gate name indeed"}).sizeHint().width(), 380);
}

} // namespace
