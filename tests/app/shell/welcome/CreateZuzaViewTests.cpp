/*
 * Tests the new-film sheet, first through its static rules and then as a live sheet. The rules
 * derive the working title, the folder name, the project path and the length labels. The live
 * sheet sits over a StudioModel whose film tool and pi executables are programs from fakeProgram.
 * The fixture sets two environment variables: one names the file where each run records its
 * arguments, and one names a file the run waits for, so a creation stays busy until release()
 * writes it. Tests read runs() to see what a creation passed, and they count dismissals through
 * the callback given to the sheet.
 */
#include "FakeTools.h"
#include "ShellTestHelpers.h"

#include "components/ElidedLabel.h"
#include "components/SegmentedControl.h"
#include "components/StudioButton.h"
#include "components/StudioTextEditor.h"
#include "components/StudioTextField.h"
#include "shell/welcome/CreateZuzaView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using reelyard::StudioModel;
using shelltest::waitUntil;

namespace {

// A trimmed title is kept; a blank one falls back to the idea's first six space-separated words
// joined by single spaces, so a newline or tab inside a word stays. The folder is the lower-cased
// title with each run of characters other than ASCII letters and digits turned into one hyphen and
// trimmed at both ends, or untitled-film when nothing is left, e.g. 2:00 AM gives 2-00-am.
TEST(CreateZuzaRules, EffectiveTitleAndFolderName) {
    struct Case {
        QString title, idea, effectiveTitle, folder;
    };
    const Case cases[] = {
        {"", "A lighthouse keeper receives a signal from a ship",
         "A lighthouse keeper receives a signal", "a-lighthouse-keeper-receives-a-signal"},
        {"  Café Noir!  ", "", "Café Noir!", "caf-noir"},
        {"2:00 AM", "", "2:00 AM", "2-00-am"},
        {"???", "idea", "???", "untitled-film"},
        // The algorithm gives 'my-zuza' (an example elsewhere says 'my-film').
        {"  My Zuza  ", "", "My Zuza", "my-zuza"},
        {"", "  one two   three four five six seven", "one two three four five six",
         "one-two-three-four-five-six"},
        {"", "one\ntwo three", "one\ntwo three", "one-two-three"},
        {"", "tab\there too", "tab\there too", "tab-here-too"},
        {"Noon, 12:00!", "", "Noon, 12:00!", "noon-12-00"},
        {" \n\t", "   ", "", "untitled-film"},
        {"\u212Aelvin", "", "\u212Aelvin", "kelvin"}, // Kelvin sign lower-cases to 'k'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.title + " | " + c.idea).toStdString());
        const QString title = CreateZuzaView::effectiveTitle(c.title, c.idea);
        EXPECT_EQ(title, c.effectiveTitle);
        EXPECT_EQ(CreateZuzaView::folderName(title), c.folder);
    }
    // The folder name is appended to the parent, and the parent's trailing slash is not doubled.
    EXPECT_EQ(CreateZuzaView::projectDirectory("/films/", "Café Noir!"), "/films/caf-noir");
    // Only leading and trailing newlines, spaces and tabs are removed.
    EXPECT_EQ(CreateZuzaView::trimmedIdea("\n  an idea \t\n"), "an idea");
}

TEST(CreateZuzaRules, LengthLabels) {
    QStringList labels;
    // targetLengths is in seconds, and lengthLabel writes minutes:seconds with two-digit seconds,
    // so 90 becomes 1:30 and 15 becomes 0:15.
    for (int seconds : CreateZuzaView::targetLengths) {
        labels << CreateZuzaView::lengthLabel(seconds);
    }
    EXPECT_EQ(labels, QStringList({"0:15", "0:30", "0:45", "1:00", "1:30", "2:00"}));
    EXPECT_EQ(CreateZuzaView::defaultLength, 45);
}

TEST(CreateZuzaRules, DefaultLocationIsTheVideosFolder) {
    // The platform's writable Movies location with a fixed subfolder appended.
    EXPECT_EQ(CreateZuzaView::defaultParentDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + "/Vorn Films");
}

// The sheet over a model whose film tools are the recording stand-in.
class CreateZuzaSheet : public ::testing::Test {
protected:
    // Members initialise in declaration order, so dir exists before both ScopedEnv values use its
    // path, and studio and dismissals exist before sheet takes them.
    CreateZuzaSheet()
        : record("FAKE_RECORD", dir.path() / "record"),
          wait("FAKE_VORN_FILM_TOOLS_WAIT_FOR", dir.path() / "go"),
          studio(reelyard::StudioServices{}), sheet(studio, [this] { ++dismissals; }) {
        // Both executables come from fakeProgram, so Create runs those programs and nothing
        // installed.
        studio.setZuzaToolExecutable(
            QString::fromStdString(reelyard::testing::fakeProgram("vorn-film-tools").string()));
        studio.setPiExecutable(
            QString::fromStdString(reelyard::testing::fakeProgram("pi").string()));
        sheet.show();
    }
    // Writing the file on teardown lets a run still waiting finish before the members are
    // destroyed.
    ~CreateZuzaSheet() override { release(); }

    void release() { dir.write("go", ""); }
    void typeIdea(const QString& text) {
        // Focus goes to the editor first so that keyClicks lands in it as typed text.
        sheet.ideaEditor()->editor()->setFocus();
        QTest::keyClicks(sheet.ideaEditor()->editor(), text);
    }
    std::vector<reelyard::testing::FakeRecord> runs() const {
        return reelyard::testing::readFakeRecords(dir.path() / "record");
    }

    reelyard::testing::TempDir dir;
    reelyard::testing::ScopedEnv record;
    reelyard::testing::ScopedEnv wait;
    StudioModel studio;
    int dismissals = 0;
    CreateZuzaView sheet;
};

TEST_F(CreateZuzaSheet, CreateIsEnabledByAnIdeaAndNotWhileBusy) {
    EXPECT_EQ(sheet.duration(), 45);
    EXPECT_EQ(sheet.locationLabel()->text(), CreateZuzaView::defaultParentDirectory());
    EXPECT_FALSE(sheet.createButton()->isEnabled());
    // Spaces plus the newline from Return leave Create disabled: an idea that trims to empty does
    // not count.
    typeIdea("  ");
    QTest::keyClick(sheet.ideaEditor()->editor(), Qt::Key_Return);
    EXPECT_FALSE(sheet.createButton()->isEnabled());

    // One visible character enables Create, with the blanks typed before it still in the editor.
    typeIdea("a");
    EXPECT_TRUE(sheet.createButton()->isEnabled());

    sheet.createButton()->click();
    ASSERT_TRUE(studio.isBusy());
    EXPECT_FALSE(sheet.createButton()->isEnabled());
    EXPECT_TRUE(sheet.cancelButton()->isEnabled());
    // A second request while busy starts nothing.
    sheet.titleField()->setFocus();
    // Return in the title field creates when idle; here the single record counted after release
    // shows it started no second run.
    QTest::keyClick(sheet.titleField(), Qt::Key_Return);

    release();
    ASSERT_TRUE(waitUntil([&] { return !studio.isBusy(); }));
    EXPECT_EQ(runs().size(), 1u);
    // The stand-in's empty reply fails the creation: the sheet keeps every input.
    EXPECT_TRUE(studio.errorMessage().has_value());
    // The idea keeps exactly what was typed, untrimmed: two spaces, the newline from Return, and
    // the a.
    EXPECT_EQ(sheet.idea(), "  \na");
    EXPECT_TRUE(sheet.createButton()->isEnabled());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(CreateZuzaSheet, ReturnCreatesOutsideTheIdeaEditorWithTheDerivedValues) {
    // Released first, so the creation below finishes as soon as it runs.
    release();
    typeIdea("  one two three four five six seven  ");
    QTest::keyClick(sheet.ideaEditor()->editor(), Qt::Key_Return);
    EXPECT_EQ(sheet.idea(), "  one two three four five six seven  \n")
        << "Return in the idea editor is a line break";
    EXPECT_FALSE(studio.isBusy());

    // 120 seconds, the last of targetLengths, checked below as the argument 120.
    sheet.lengthPicker()->setValue(120);
    sheet.setFolderChooser([](QWidget*) { return std::optional<QString>("/tmp/films"); });
    sheet.chooseButton()->click();
    EXPECT_EQ(sheet.locationLabel()->text(), "/tmp/films");
    sheet.setFolderChooser([](QWidget*) { return std::optional<QString>(); });
    sheet.chooseButton()->click();
    EXPECT_EQ(sheet.locationLabel()->text(), "/tmp/films") << "cancelling keeps the folder";

    sheet.titleField()->setFocus();
    QTest::keyClick(sheet.titleField(), Qt::Key_Return);
    // Waits for both a recorded run and the model leaving busy, so runs() is read after the run
    // wrote its record.
    ASSERT_TRUE(waitUntil([&] { return !runs().empty() && !studio.isBusy(); }));
    const std::vector<std::string> args = runs().front().arguments();
    auto has = [&](const std::string& word) {
        return std::find(args.begin(), args.end(), word) != args.end();
    };
    // The arguments hold the trimmed idea, its six-word effective title, the length, and the
    // chosen folder joined with the title's folder name.
    EXPECT_TRUE(has("one two three four five six seven")) << "the idea, trimmed";
    EXPECT_TRUE(has("one two three four five six"));
    EXPECT_TRUE(has("120"));
    EXPECT_TRUE(has("/tmp/films/one-two-three-four-five-six"));
}

TEST_F(CreateZuzaSheet, TheIdeaEditorTakesItsMinimumHeightAtTheSheetsOwnSize) {
    sheet.resize(sheet.sizeHint());
    sheet.show();
    QApplication::processEvents();
    // At the sheet's own size hint the editor gets 124 pixels.
    EXPECT_EQ(sheet.ideaEditor()->height(), 124);
}

TEST_F(CreateZuzaSheet, CancelDismisses) {
    sheet.cancelButton()->click();
    EXPECT_EQ(dismissals, 1);
    // Cancelling before any Create leaves no recorded run.
    EXPECT_TRUE(runs().empty());
}

} // namespace
