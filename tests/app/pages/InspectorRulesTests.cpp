/*
 * Tests the pure rules behind the inspector panel. It checks which inspector a section, snapshot
 * and selected shot call for, and how absent, empty and blank values show as rows. It covers which
 * brief and model fields are listed and in what order, and how a shot's facts are worded. It ends
 * with when a reroll may be prepared. Each rule takes plain values, so no widget is built.
 */
#include "pages/inspector/InspectorRules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using reelyard::StudioSection;

reelbase::ZuzaProductionShot shot(const char* id, const char* purpose = "") {
    reelbase::ZuzaProductionShot s;
    s.id = id;
    s.purpose = purpose;
    return s;
}

// A snapshot whose plan holds exactly the given shots; everything else stays default.
reelbase::ZuzaWorkspaceSnapshot withPlan(std::vector<reelbase::ZuzaProductionShot> shots) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    snapshot.productionPlan.emplace();
    snapshot.productionPlan->shots = std::move(shots);
    return snapshot;
}

TEST(InspectorRules, ShotInspectorOnlyOnTheShotsPageWithAPlannedSelection) {
    const auto planned = withPlan({shot("S01", "first"), shot("S02"), shot("S01", "second")});
    const reelbase::ZuzaWorkspaceSnapshot noPlan;
    const auto emptyPlan = withPlan({});
    struct Case {
        StudioSection section;
        const reelbase::ZuzaWorkspaceSnapshot* snapshot;
        std::optional<QString> selected;
        pages::InspectorKind kind;
    };
    using K = pages::InspectorKind;
    // The shot inspector needs all three: the shots section, a plan, and a selected id equal to a
    // planned shot's id. Lower-case "s02", a missing plan, an empty plan, no selection or any
    // other section each fall back to the project inspector.
    const Case cases[] = {
        {StudioSection::shots, &planned, QStringLiteral("S02"), K::shot},
        {StudioSection::shots, &planned, std::nullopt, K::project},
        {StudioSection::shots, &planned, QStringLiteral("S09"), K::project},
        {StudioSection::shots, &planned, QStringLiteral("s02"), K::project}, // exact case
        {StudioSection::shots, &noPlan, QStringLiteral("S01"), K::project},
        {StudioSection::shots, &emptyPlan, QStringLiteral("S01"), K::project},
        {StudioSection::review, &planned, QStringLiteral("S01"), K::project},
        {StudioSection::overview, &planned, QStringLiteral("S01"), K::project},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages::inspectorChoice(c.section, *c.snapshot, c.selected), c.kind)
            << int(c.section) << " " << c.selected.value_or("none").toStdString();
    }
    // With two planned shots sharing the id "S01", the first in plan order is returned.
    const auto first = pages::selectedShot(planned, QStringLiteral("S01"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->purpose, "first") << "duplicate ids: the first in plan order";
}

TEST(InspectorRules, FieldAndModelTexts) {
    // An absent value and an empty string both read "Not set" with isSet false. A lone space
    // counts as set and is shown verbatim.
    const auto absent = pages::inspectorField("Tone", std::optional<std::string>());
    const auto empty = pages::inspectorField("Tone", std::optional<std::string>(""));
    const auto space = pages::inspectorField("Tone", std::optional<std::string>(" "));
    EXPECT_EQ(absent.value, "Not set");
    EXPECT_FALSE(absent.isSet);
    EXPECT_EQ(empty.value, "Not set");
    EXPECT_FALSE(empty.isSet);
    EXPECT_EQ(space.value, " ");
    EXPECT_TRUE(space.isSet);
    EXPECT_EQ(absent.label, "Tone") << "upper case only on screen";

    // An empty model name reads "auto" with an empty tooltip. A non-empty name is shown and
    // tooltipped exactly, spaces included.
    const auto music = pages::modelField("Music", "");
    EXPECT_EQ(music.value, "auto");
    EXPECT_EQ(music.tooltip, "");
    const auto video = pages::modelField("Video", " vorn-motion ");
    EXPECT_EQ(video.value, " vorn-motion ");
    EXPECT_EQ(video.tooltip, " vorn-motion ");
}

TEST(InspectorRules, ProjectRowsLeaveOutLanguageAsrAndSfx) {
    reelbase::ZuzaBrief brief;
    brief.audience = "families";
    brief.language = "en";
    brief.platform = "festival";
    brief.openQuestions = {"Night or dawn?"};
    QStringList shown;
    // Six brief rows come in a fixed order. The language and the open questions are left out even
    // when set, and unset fields read "Not set".
    for (const auto& field : pages::briefFields(brief)) {
        shown << field.label + "=" + field.value;
    }
    EXPECT_EQ(shown, (QStringList{"Audience=families", "Genre=Not set", "Tone=Not set",
                                  "Rating=Not set", "Usage=Not set", "Platform=festival"}));

    reelbase::ZuzaModelConfiguration models;
    models.imageMaster = "xl";
    models.speechAsr = "asr";
    models.sfx = "foley";
    models.speechTts = "voice";
    shown.clear();
    // The speech row takes speechTts. speechAsr and sfx have no row, and the four unset models
    // read "auto".
    for (const auto& field : pages::modelFields(models)) {
        shown << field.label + "=" + field.value;
    }
    EXPECT_EQ(shown, (QStringList{"Image master=xl", "Shot image=auto", "Video=auto", "Vision=auto",
                                  "Speech=voice", "Music=auto"}));
}

TEST(InspectorRules, ShotFacts) {
    struct Case {
        std::vector<std::string> characters;
        std::string location, transition, purpose;
        double duration;
        std::int64_t take;
        QStringList expected;
    };
    // 75.5 s is worded as minutes and seconds with one decimal, "1:15.5"; 5 s becomes "0:05.0".
    // Underscores and hyphens become spaces and the first letter is raised, so "mara_vale" becomes
    // "Mara vale". Characters are joined with ", ". Take 0 still shows as "0", and empty texts
    // read "Not set".
    const Case cases[] = {
        {{"mara_vale", "old-sailor"},
         "lamp_room",
         "hard-cut",
         "Establish",
         75.5,
         3,
         {"Establish", "1:15.5", "Lamp room", "Mara vale, Old sailor", "Hard cut", "3"}},
        {{}, "", "", "", 5, 0, {"Not set", "0:05.0", "Not set", "Not set", "Not set", "0"}},
    };
    for (const auto& c : cases) {
        reelbase::ZuzaProductionShot s;
        s.characters = c.characters;
        s.location = c.location;
        s.transition = c.transition;
        s.purpose = c.purpose;
        s.durationSeconds = c.duration;
        s.take = c.take;
        QStringList values, labels;
        for (const auto& field : pages::shotFacts(s)) {
            values << field.value;
            labels << field.label;
        }
        EXPECT_EQ(values, c.expected);
        EXPECT_EQ(labels, (QStringList{"Purpose", "Duration", "Location", "Characters",
                                       "Transition", "Take"}));
    }
}

TEST(InspectorRules, PrepareRerollNeedsANoteAndAnIdleStudio) {
    struct Case {
        const char* note;
        bool busy;
        bool enabled;
    };
    // A note counts only if it has a character other than white space, and a busy studio blocks
    // even a valid note.
    const Case cases[] = {
        {"", false, false}, {" \n\t ", false, false},    {" tighter framing ", false, true},
        {"x", true, false}, {"\nwarmer\n", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages::canPrepareReroll(QString::fromUtf8(c.note), c.busy), c.enabled)
            << '"' << c.note << "\" busy " << c.busy;
    }
}

} // namespace
