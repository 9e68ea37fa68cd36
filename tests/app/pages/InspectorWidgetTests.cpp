/*
 * Drives a real StudioInspector over the rich fixture film through the studio model. Section and
 * selection changes reach the inspector from the model without a new snapshot. Reloads, opening
 * another film and closing the project reach it through setSnapshot or the model. Also checked:
 * one reroll-note draft is kept per shot and dropped when the project inspector returns or the
 * film changes, and a reroll sends the note exactly as typed. The tests also cover how unset or
 * markup-looking values show in rows and tooltips.
 */
#include "PagesTestSupport.h"

#include "components/ElidedLabel.h"
#include "components/StudioButton.h"
#include "components/StudioTextEditor.h"
#include "components/WrappingLabel.h"
#include "pages/inspector/InspectorField.h"
#include "pages/inspector/ModelField.h"
#include "pages/inspector/ProjectInspector.h"
#include "pages/inspector/ShotInspector.h"
#include "pages/inspector/StudioInspector.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

using pagestest::OpenRichFilm;
using reelyard::StudioSection;

class Inspector : public ::testing::Test, public OpenRichFilm {
protected:
    // The inspector is built on the fixture's model and given the first snapshot before it is
    // shown. The tall size leaves room for every row.
    Inspector() : inspector(model()) {
        inspector.resize(300, 900);
        inspector.setSnapshot(snapshot());
        inspector.show();
    }
    ShotInspector* shot() { return inspector.shotInspector(); }
    // Replaces the whole note. selectAll makes the first keystroke overwrite any draft, and each
    // newline is sent as a Return press between lines because keyClicks types one line at a time.
    void type(const QString& text) {
        ASSERT_TRUE(shot());
        QPlainTextEdit* editor = shot()->noteEditor()->editor();
        editor->selectAll();
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(editor, Qt::Key_Return);
            }
            QTest::keyClicks(editor, lines[i]);
        }
    }
    StudioInspector inspector;
};

// Only the model changes here. The inspector must follow the section and selection itself,
// starting from the overview, where the project inspector shows.
TEST_F(Inspector, FollowsTheSectionAndTheSelectionWithoutANewSnapshot) {
    model().setSelectedShotId(QStringLiteral("S03"));
    EXPECT_EQ(inspector.kind(), pages::InspectorKind::project) << "overview";
    EXPECT_TRUE(inspector.projectInspector());

    model().setSection(StudioSection::shots);
    ASSERT_EQ(inspector.kind(), pages::InspectorKind::shot);
    EXPECT_FALSE(inspector.projectInspector());
    EXPECT_EQ(shot()->shotId(), "S03");
    EXPECT_EQ(shot()->title()->text(), "S03");

    // QPointer goes null if the widget is deleted, so an equal pointer after the switch proves the
    // same shot inspector was reused.
    QPointer<ShotInspector> same = shot();
    model().setSelectedShotId(QStringLiteral("S05"));
    EXPECT_EQ(shot(), same.data()) << "another shot updates the rows in place";
    EXPECT_EQ(shot()->shotId(), "S05");

    // An id the plan lacks falls back to the project inspector, and a planned id brings the shot
    // inspector back.
    model().setSelectedShotId(QStringLiteral("S99"));
    EXPECT_EQ(inspector.kind(), pages::InspectorKind::project);
    model().setSelectedShotId(QStringLiteral("S02"));
    EXPECT_EQ(inspector.kind(), pages::InspectorKind::shot);

    auto noPlan = snapshot();
    noPlan.productionPlan.reset();
    inspector.setSnapshot(noPlan);
    EXPECT_EQ(inspector.kind(), pages::InspectorKind::project);
}

// Each shot keeps its own draft across selection changes and a reload. Switching to the review
// section shows the project inspector and discards every draft.
TEST_F(Inspector, OneDraftPerShotThatSurvivesReloadsUntilTheProjectInspectorReturns) {
    model().setSection(StudioSection::shots);
    model().setSelectedShotId(QStringLiteral("S03"));
    type("tighter");
    model().setSelectedShotId(QStringLiteral("S05"));
    EXPECT_EQ(shot()->note(), "") << "S05 has no draft of its own yet";
    EXPECT_FALSE(shot()->rerollButton()->isEnabled());
    type("warmer");
    model().setSelectedShotId(QStringLiteral("S03"));
    EXPECT_EQ(shot()->note(), "tighter");

    model().refresh(); // a reload pushes a new snapshot through the workspace
    inspector.setSnapshot(snapshot());
    EXPECT_EQ(shot()->note(), "tighter");
    EXPECT_EQ(inspector.draft("S05"), "warmer");

    model().setSection(StudioSection::review);
    EXPECT_EQ(inspector.draftCount(), 0);
    model().setSection(StudioSection::shots);
    EXPECT_EQ(shot()->note(), "");
}

// The other film comes from the same "rich" template, so it plans the same shot ids.
TEST_F(Inspector, AnotherFilmFindsEveryDraftEmptyAlsoForAShotOfTheSameId) {
    // Both films plan S01…S06: a draft keyed by the id alone would show in the other film.
    const auto other = reelyard::testing::makeProject(harness.dir().path() / "other", "rich");
    model().setSection(StudioSection::shots);
    model().setSelectedShotId(QStringLiteral("S03"));
    type("tighter");
    model().setSelectedShotId(QStringLiteral("S01"));
    type("warmer");
    ASSERT_EQ(inspector.draftCount(), 2);

    // The second argument to openProject is passed as true. Once loading finishes, the new
    // snapshot is handed over by hand.
    model().openProject(reelyard::testing::qs(other), true);
    ASSERT_TRUE(harness.waitLoaded());
    inspector.setSnapshot(snapshot()); // as the workspace hands on the new film
    ASSERT_EQ(shot()->shotId(), "S01");
    EXPECT_EQ(shot()->note(), "") << "A's note for S01 would go with B's reroll";
    EXPECT_FALSE(shot()->rerollButton()->isEnabled());
    EXPECT_EQ(inspector.draftCount(), 0);
    model().setSelectedShotId(QStringLiteral("S03"));
    EXPECT_EQ(shot()->note(), "");

    // Closing the project drops the draft typed after the switch as well.
    type("closer");
    model().closeProject();
    EXPECT_EQ(inspector.draftCount(), 0);
}

TEST_F(Inspector, PrepareRerollSendsTheNoteAsTypedAndKeepsIt) {
    model().setSection(StudioSection::shots);
    model().setSelectedShotId(QStringLiteral("S03"));
    StudioButton* button = shot()->rerollButton();
    EXPECT_FALSE(button->isEnabled());
    type(" \n ");
    EXPECT_FALSE(button->isEnabled()) << "white space is no note";
    type(" tighter framing ");
    EXPECT_TRUE(button->isEnabled());

    // Holding the tool keeps the run open so the busy state can be seen; release lets it finish.
    harness.hold("VORN_FILM_TOOLS");
    const std::size_t before = harness.runs("vorn-film-tools").size();
    button->click();
    EXPECT_TRUE(model().isBusy());
    EXPECT_FALSE(button->isEnabled()) << "disabled while the studio works";
    EXPECT_TRUE(shot()->noteEditor()->editor()->isEnabled()) << "the editor stays editable";
    harness.release();
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(shot()->note(), " tighter framing ");

    const auto runs = harness.runs("vorn-film-tools");
    ASSERT_GT(runs.size(), before);
    std::vector<std::string> reroll;
    // Keeps the arguments of the last run whose first argument is "reroll".
    for (const auto& run : runs) {
        if (!run.arguments().empty() && run.arguments().front() == "reroll") {
            reroll = run.arguments();
        }
    }
    // Uses the run manifest path, then the shot and the note, with leading and trailing spaces
    // kept.
    EXPECT_EQ(reroll, (std::vector<std::string>{"reroll", snapshot().runManifest.string(), "--shot",
                                                "S03", "--note", " tighter framing "}));
}

// Rows follow briefFields order, so row 1 is the genre and row 2 the tone. A blank genre is set
// and takes another colour than the unset tone's "Not set".
TEST_F(Inspector, FieldsShowNotSetInTheTertiaryStyle) {
    ProjectInspector* project = inspector.projectInspector();
    ASSERT_TRUE(project);
    auto changed = snapshot();
    changed.project.brief.tone.reset();
    changed.project.brief.genre = " ";
    inspector.setSnapshot(changed);
    const auto& rows = project->briefRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_FALSE(rows[2]->isSet());
    EXPECT_EQ(rows[2]->valueLabel()->text(), "Not set");
    EXPECT_TRUE(rows[1]->isSet());
    EXPECT_NE(rows[1]->valueLabel()->color(), rows[2]->valueLabel()->color());
    changed.project.brief.genre = "<b>noir</b>";
    inspector.setSnapshot(changed);
    EXPECT_EQ(rows[1]->valueLabel()->text(), "<b>noir</b>") << "plain text, as stored";
}

// What the user reads in a tooltip: markup-looking text is shown through its rich-text wrapper.
QString shownToolTip(const QString& tip) {
    // Qt::mightBeRichText is Qt's own test for showing a tooltip as HTML. The fragment turns
    // entities back into the characters on screen, so "a&b" compares by what is read.
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// Row 5 is the music row, the last in modelFields order. The empty name's tooltip is empty, which
// matches the empty expected text.
TEST_F(Inspector, ModelTooltipsShowTheNameExactlyAsStored) {
    const char* names[] = {"vorn-image", "a&b", "<b>bold</b> & co", "  spaced  ", ""};
    for (const char* name : names) {
        auto changed = snapshot();
        changed.project.production.models.music = name;
        inspector.setSnapshot(changed);
        const auto& rows = inspector.projectInspector()->modelRows();
        ASSERT_EQ(rows.size(), 6u);
        const QString tip = rows[5]->nameLabel()->toolTip();
        EXPECT_EQ(shownToolTip(tip), QString::fromUtf8(name)) << tip.toStdString();
    }
}

} // namespace
