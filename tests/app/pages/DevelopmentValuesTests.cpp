// What the development page derives: its shape, the beat numbers and dividers, the language
// cards, and the continuity canon's cards with their master images.
#include "pages/development/CanonGrid.h"
#include "pages/development/DevelopmentView.h"

#include <gtest/gtest.h>

namespace {

// The first two flags mirror each other and follow only the treatment. The third follows only the
// production plan.
TEST(DevelopmentValues, ShapeFollowsTreatmentAndPlan) {
    using Shape = DevelopmentView::Shape;
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    EXPECT_EQ(DevelopmentView::shapeFor(snapshot), (Shape{true, false, false}));
    snapshot.productionPlan.emplace();
    EXPECT_EQ(DevelopmentView::shapeFor(snapshot), (Shape{true, false, true}));
    snapshot.treatment.emplace();
    EXPECT_EQ(DevelopmentView::shapeFor(snapshot), (Shape{false, true, true}));
    snapshot.productionPlan.reset();
    EXPECT_EQ(DevelopmentView::shapeFor(snapshot), (Shape{false, true, false}));
}

// Numbers are zero-padded to at least two digits and never cut: 9 gives "09", and 100 stays "100".
TEST(DevelopmentValues, BeatNumbersAndDividers) {
    const struct {
        std::size_t position;
        const char* number;
    } numbers[] = {{1, "01"},  {9, "09"},    {10, "10"},  {11, "11"},
                   {99, "99"}, {100, "100"}, {101, "101"}};
    for (const auto& c : numbers) {
        EXPECT_EQ(DevelopmentView::beatNumber(c.position), c.number);
    }
    // Every case agrees with a divider following a beat only when index + 1 < count, so a last
    // beat and an empty list have none.
    EXPECT_FALSE(DevelopmentView::dividerFollows(0, 1)); // a single beat has none
    EXPECT_TRUE(DevelopmentView::dividerFollows(0, 3));
    EXPECT_TRUE(DevelopmentView::dividerFollows(1, 3));
    EXPECT_FALSE(DevelopmentView::dividerFollows(2, 3));
    EXPECT_FALSE(DevelopmentView::dividerFollows(0, 0));
}

// The cards keep a fixed visual, sound, theme order whatever their texts, and an empty theme still
// gets its card.
TEST(DevelopmentValues, LanguageCardsKeepTheirOrder) {
    reelbase::ZuzaTreatment treatment;
    treatment.visualLanguage = "Z cold blues";
    treatment.soundLanguage = "A wind";
    treatment.theme = "";
    const auto cards = DevelopmentView::languageCards(treatment);
    using Content = LanguageCard::Content;
    EXPECT_EQ(cards[0], (Content{"Visual language", "Z cold blues", "eye"}));
    EXPECT_EQ(cards[1], (Content{"Sound language", "A wind", "ear"}));
    EXPECT_EQ(cards[2], (Content{"Theme", "", "lightbulb"}));
}

// Same record builder as the lookup tests: only kind and path are set.
reelbase::ZuzaArtifact artifact(const char* kind, const char* path) {
    reelbase::ZuzaArtifact a;
    a.kind = kind;
    a.path = path;
    return a;
}

// Cast cards come first, then location cards, each in plan order. A cast card takes the last
// "cast-master" record whose path ends with a slash and the id's whole file name; a location card
// looks only at "location-master" records.
TEST(CanonValues, CardsInPlanOrderWithTheirMasters) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    snapshot.root = "/films/demo";
    // "media/masters/diana.png" does not end in "/dana…" or "/ana…", so it serves neither Dana nor
    // Ana.
    snapshot.project.artifacts = {
        artifact("cast-master", "media/masters/old/ana.png"),
        artifact("cast-master", "media/masters/ana.png"), // listed later, wins
        artifact("shot-keyframe", "media/frames/bo.png"), // another kind never counts
        artifact("Cast-master", "media/masters/bo.png"),  // kinds compare exactly
        artifact("cast-master", "cy.png"),                // the suffix includes the slash
        artifact("cast-master", "media/masters/diana.png"),
        artifact("location-master", "/abs/quay.png"),
        artifact("cast-master", "media/masters/quay.png"), // a cast master is not a location's
    };
    reelbase::ZuzaProductionPlan plan;
    plan.cast = {{"ana", "Ana", "tall", "coat", "", {}},
                 {"bo", "Bo", "short", "", "", {}},
                 {"cy", "Cy", "", " ", "", {}},
                 {"dana", "Dana", "kind", "hat", "", {}}};
    // The location id "ana" matches a cast master's file name, but a location looks only at
    // location-master records, so it gets no image.
    plan.locations = {{"quay", "Quay", "stone", "gulls", {}}, {"ana", "Ana's house", "", "", {}}};

    using Content = CanonCard::Content;
    // Description and footnote texts pass through unchanged, including Cy's lone space.
    const std::vector<Content> expected = {
        {"/films/demo/media/masters/ana.png", "Cast", "Ana", "tall", "coat"},
        {std::nullopt, "Cast", "Bo", "short", ""},
        {std::nullopt, "Cast", "Cy", "", " "},
        {std::nullopt, "Cast", "Dana", "kind", "hat"},
        {"/abs/quay.png", "Location", "Quay", "stone", "gulls"},
        {std::nullopt, "Location", "Ana's house", "", ""}, // an id shared with the cast
    };
    EXPECT_EQ(CanonGrid::cards(snapshot, plan), expected);

    // Any non-empty footnote shows, even a single space; only an empty one is hidden.
    EXPECT_FALSE(CanonCard::showsFootnote(""));
    EXPECT_TRUE(CanonCard::showsFootnote(" "));
    EXPECT_TRUE(CanonCard::showsFootnote("coat"));
    // A default plan has no cast and no locations, so it makes no cards.
    EXPECT_TRUE(CanonGrid::cards(snapshot, {}).empty());
}

} // namespace
