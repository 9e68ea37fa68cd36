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
QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}
} // namespace

namespace {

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
    EXPECT_EQ(CreateZuzaView::projectDirectory("/films/", "Café Noir!"), "/films/caf-noir");
    EXPECT_EQ(CreateZuzaView::trimmedIdea("\n  an idea \t\n"), "an idea");
}

TEST(CreateZuzaRules, LengthLabels) {
    QStringList labels;
    for (int seconds : CreateZuzaView::targetLengths) {
        labels << CreateZuzaView::lengthLabel(seconds);
    }
    EXPECT_EQ(labels, QStringList({"0:15", "0:30", "0:45", "1:00", "1:30", "2:00"}));
    EXPECT_EQ(CreateZuzaView::defaultLength, 45);
}

TEST(CreateZuzaRules, DefaultLocationIsTheVideosFolder) {
    EXPECT_EQ(CreateZuzaView::defaultParentDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + "/Vorn Films");
}

// The sheet over a model whose film tools are the recording stand-in.
class CreateZuzaSheet : public ::testing::Test {
protected:
    CreateZuzaSheet()
        : record("FAKE_RECORD", dir.path() / "record"),
          wait("FAKE_VORN_FILM_TOOLS_WAIT_FOR", dir.path() / "go"),
          studio(reelyard::StudioServices{}), sheet(studio, [this] { ++dismissals; }) {
        studio.setZuzaToolExecutable(
            QString::fromStdString(reelyard::testing::fakeProgram("vorn-film-tools").string()));
        studio.setPiExecutable(
            QString::fromStdString(reelyard::testing::fakeProgram("pi").string()));
        sheet.show();
    }
    ~CreateZuzaSheet() override { release(); }

    void release() { dir.write("go", ""); }
    void typeIdea(const QString& text) {
        sheet.ideaEditor()->editor()->setFocus();
        QTest::keyClicks(sheet.ideaEditor()->editor(), text);
        waitPicked();
    }
    // The free folder for what is typed is looked for off the GUI thread.
    void waitPicked() {
        EXPECT_TRUE(waitUntil(
            [&] { return !sheet.plannedFolder().isEmpty() || !sheet.folderRefusal().isEmpty(); }));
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
    typeIdea("  ");
    QTest::keyClick(sheet.ideaEditor()->editor(), Qt::Key_Return);
    EXPECT_FALSE(sheet.createButton()->isEnabled());

    typeIdea("a");
    EXPECT_TRUE(sheet.createButton()->isEnabled());

    sheet.createButton()->click();
    ASSERT_TRUE(studio.isBusy());
    EXPECT_FALSE(sheet.createButton()->isEnabled());
    EXPECT_TRUE(sheet.cancelButton()->isEnabled());
    // A second request while busy starts nothing.
    sheet.titleField()->setFocus();
    QTest::keyClick(sheet.titleField(), Qt::Key_Return);

    release();
    ASSERT_TRUE(waitUntil([&] { return !studio.isBusy(); }));
    EXPECT_EQ(runs().size(), 1u);
    // The stand-in's empty reply fails the creation: the sheet keeps every input.
    EXPECT_TRUE(studio.errorMessage().has_value());
    EXPECT_EQ(sheet.idea(), "  \na");
    EXPECT_TRUE(sheet.createButton()->isEnabled());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(CreateZuzaSheet, ReturnCreatesOutsideTheIdeaEditorWithTheDerivedValues) {
    release();
    typeIdea("  one two three four five six seven  ");
    QTest::keyClick(sheet.ideaEditor()->editor(), Qt::Key_Return);
    EXPECT_EQ(sheet.idea(), "  one two three four five six seven  \n")
        << "Return in the idea editor is a line break";
    EXPECT_FALSE(studio.isBusy());

    sheet.lengthPicker()->setValue(120);
    sheet.setFolderChooser([](QWidget*) { return std::optional<QString>("/tmp/films"); });
    sheet.chooseButton()->click();
    EXPECT_EQ(sheet.locationLabel()->text(), "/tmp/films");
    sheet.setFolderChooser([](QWidget*) { return std::optional<QString>(); });
    sheet.chooseButton()->click();
    EXPECT_EQ(sheet.locationLabel()->text(), "/tmp/films") << "cancelling keeps the folder";

    sheet.titleField()->setFocus();
    QTest::keyClick(sheet.titleField(), Qt::Key_Return); // waits for the folder, then creates
    ASSERT_TRUE(waitUntil([&] { return !runs().empty() && !studio.isBusy(); }));
    const std::vector<std::string> args = runs().front().arguments();
    auto has = [&](const std::string& word) {
        return std::find(args.begin(), args.end(), word) != args.end();
    };
    EXPECT_TRUE(has("one two three four five six seven")) << "the idea, trimmed";
    EXPECT_TRUE(has("one two three four five six"));
    EXPECT_TRUE(has("120"));
    EXPECT_TRUE(has("/tmp/films/one-two-three-four-five-six"));
}

TEST_F(CreateZuzaSheet, ANewFilmGetsTheNextFreeFolderOrNone) {
    release();
    const auto films = dir.path() / "films";
    std::filesystem::create_directories(films / "night-ferry");
    dir.write("films/night-ferry/run.json", "{}");
    sheet.setFolderChooser([&](QWidget*) { return std::optional<QString>(q(films)); });
    sheet.chooseButton()->click();
    typeIdea("A crossing");
    sheet.titleField()->setText("Night Ferry");
    waitPicked();
    EXPECT_EQ(sheet.plannedFolder(), q(films / "night-ferry-2"));
    EXPECT_EQ(sheet.folderLabel()->text(), "New folder: night-ferry-2");
    EXPECT_EQ(sheet.locationLabel()->text(), q(films)) << "the location line keeps the parent";

    // Made meanwhile: the model looks again at Create and refuses; the sheet picks anew.
    std::filesystem::create_directories(films / "night-ferry-2");
    sheet.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !studio.isBusy() && studio.errorMessage(); }));
    EXPECT_EQ(*studio.errorMessage(), q(films / "night-ferry-2") +
                                          " already exists. A new film needs a folder of its "
                                          "own: choose another title or location.");
    EXPECT_TRUE(runs().empty()) << "nothing ran";
    waitPicked();
    EXPECT_EQ(sheet.plannedFolder(), q(films / "night-ferry-3"));
    studio.setErrorMessage(std::nullopt);
    sheet.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !runs().empty() && !studio.isBusy(); }));
    const auto args = runs().front().arguments();
    EXPECT_NE(std::find(args.begin(), args.end(), (films / "night-ferry-3").string()), args.end());
    EXPECT_EQ(reelyard::testing::readFakeRecords(dir.path() / "record").size(), 1u);

    // No folder at all where the location is a file.
    const auto file = dir.write("a-file", "x");
    sheet.setFolderChooser([&](QWidget*) { return std::optional<QString>(q(file)); });
    sheet.chooseButton()->click();
    waitPicked();
    EXPECT_EQ(sheet.folderRefusal(), q(file) + " is not a folder. Choose another location.");
    EXPECT_EQ(sheet.folderLabel()->text(), sheet.folderRefusal());
    EXPECT_FALSE(sheet.createButton()->isEnabled());
}

TEST_F(CreateZuzaSheet, TheIdeaEditorTakesItsMinimumHeightAtTheSheetsOwnSize) {
    sheet.resize(sheet.sizeHint());
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet.ideaEditor()->height(), 124);
}

TEST_F(CreateZuzaSheet, CancelDismisses) {
    sheet.cancelButton()->click();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(runs().empty());
}

} // namespace
