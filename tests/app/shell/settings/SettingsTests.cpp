// The settings window's rows: what each executable resolves to, and edits that write through.

#include "ShellFixtures.h"

#include <sys/stat.h>

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

TEST(ToolStatusRules, ResolvesAgainstTheFileSystem) {
    TempDir dir;
    // Written with a shebang and made executable, so it counts as a tool; the notes file below
    // stays at 0644, so the same lookup must reject it even though it sits on PATH.
    const auto tool = dir.write("bin/film-tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    const auto plain = dir.write("bin/notes", "text");
    ::chmod(plain.c_str(), 0644);
    // PATH holds only this bin folder, so a bare name like film-tool resolves to the file above
    // and nothing installed on the machine can satisfy any case.
    ScopedEnv path("PATH", dir.path() / "bin");

    struct Case {
        QString setting;
        bool found;
        QString text;
    };
    // The last case is the bin directory itself: it has execute permission, yet the test requires
    // it to read Not found.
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
        // Symbol and role depend on found alone: found pairs the checkmark with Pass, and not
        // found pairs the xmark with Fail.
        EXPECT_EQ(status.symbol, c.found ? "checkmark.circle.fill" : "xmark.circle.fill");
        EXPECT_EQ(status.role, c.found ? Studio::Role::Pass : Studio::Role::Fail);
    }
}

TEST(ToolStatusRules, PiFallsBackToTheNewestInstall) {
    TempDir dir;
    // PATH points at a folder that is never created, so nothing resolves through it and success
    // must come from the install tree under XDG_DATA_HOME.
    ScopedEnv path("PATH", dir.path() / "empty");
    ScopedEnv data("XDG_DATA_HOME", dir.path());
    // 1.10.0 is written last and also sorts below 1.2.0 as plain text, so the expected pick rules
    // out a plain text comparison of the folder names.
    for (const char* version : {"1.2.0", "1.10.0"}) {
        const auto pi = dir.write(std::filesystem::path("Vornline/agents/pi") / version / "pi/pi",
                                  "#!/bin/sh\n");
        ::chmod(pi.c_str(), 0755);
    }
    const ToolStatusRow::Status status = ToolStatusRow::piStatus("pi");
    EXPECT_TRUE(status.found);
    EXPECT_EQ(status.text, q(dir.path() / "Vornline/agents/pi/1.10.0/pi/pi"));
    // The same name through toolStatus fails, and piStatus with another name does not reach this
    // tree either.
    EXPECT_FALSE(ToolStatusRow::toolStatus("pi").found) << "only the Pi row looks at installs";
    EXPECT_FALSE(ToolStatusRow::piStatus("pi-other").found);
}

TEST(ToolStatusRules, RendererNamesOurEngine) {
    // When available, the text is the engine name and version joined by one space; otherwise it is
    // the reason as given, angle brackets included, with the warning triangle rather than the
    // xmark that tool rows use.
    const auto available = ToolStatusRow::rendererStatus({true, "libvterm", "0.1.4", {}});
    EXPECT_EQ(available.text, "libvterm 0.1.4");
    EXPECT_EQ(available.role, Studio::Role::Pass);
    EXPECT_EQ(available.symbol, "checkmark.circle.fill");
    const auto missing =
        ToolStatusRow::rendererStatus({false, "libvterm", "0.1.4", "No pseudo-terminal <here>"});
    EXPECT_EQ(missing.text, "No pseudo-terminal <here>");
    EXPECT_EQ(missing.role, Studio::Role::Fail);
    EXPECT_EQ(missing.symbol, "exclamationmark.triangle.fill");
}

TEST(StudioSettingsView, EditsWriteThroughAndStatusRowsFollow) {
    StudioUnderTest studio;
    StudioSettingsView view(studio.model);
    view.show();
    // Before the model has prepared its agent, the model row shows this progress text ending in an
    // ellipsis character.
    EXPECT_EQ(view.modelLabel()->text(), "Preparing local agent\u2026");
    const shellglass::Availability engine = shellglass::availability();
    // Checked against what this machine's engine reports, so the test holds with or without a
    // pseudo-terminal.
    EXPECT_TRUE(view.rendererRow()->status().text.startsWith(engine.available ? engine.engineName
                                                                              : engine.reason));

    ExecutableField* tools = view.field(0);
    // Selecting all and then typing replaces the whole field; the edit writes through, so the
    // model, the stored setting and the status row all follow the new text.
    tools->field()->selectAll();
    QTest::keyClicks(tools->field(), "/nowhere/tool");
    EXPECT_EQ(studio.model.zuzaToolExecutable(), "/nowhere/tool");
    EXPECT_EQ(studio.settings->string("zuzaToolExecutable"), "/nowhere/tool");
    EXPECT_EQ(view.statusRow(0)->status().text, "Not found");

    const QString fakePi = q(fakeProgram("pi"));
    // The file chooser is injectable: returning a path makes the choose button act as if that file
    // was picked, with no dialog shown.
    view.field(2)->setFileChooser([&](QWidget*) { return std::optional<QString>(fakePi); });
    view.field(2)->chooseButton()->click();
    EXPECT_EQ(studio.model.piExecutable(), fakePi);
    EXPECT_EQ(studio.settings->string("piExecutable"), fakePi);
    EXPECT_EQ(view.statusRow(2)->status().text, fakePi);
    EXPECT_EQ(view.statusRow(2)->label(), "Pi agent");

    // An empty optional is how a cancelled dialog reports, and it must leave the model untouched.
    view.field(2)->setFileChooser([](QWidget*) { return std::optional<QString>(); });
    view.field(2)->chooseButton()->click();
    EXPECT_EQ(studio.model.piExecutable(), fakePi) << "cancelling changes nothing";

    view.field(3)->field()->selectAll();
    QTest::keyClicks(view.field(3)->field(), "storyreel-x");
    EXPECT_EQ(studio.settings->string("storyreelExecutable"), "storyreel-x");

    // A change made elsewhere shows in the field.
    studio.model.setVornlineExecutable(q(fakeProgram("vornline")));
    // The model was set directly, not through the view, and both the field text and its status row
    // must still follow.
    EXPECT_EQ(view.field(1)->text(), q(fakeProgram("vornline")));
    EXPECT_TRUE(view.statusRow(1)->status().found);
}

} // namespace
