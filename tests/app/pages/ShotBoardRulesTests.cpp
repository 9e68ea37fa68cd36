/*
 * Tests the pure rules behind the shot board on plain values, with no widgets and no files read.
 * The rules cover finding a shot's keyframe and clip among a snapshot's artifact records, and the
 * number and take texts on cards. They also cover which context-menu items appear with their
 * labels, and which card an arrow key moves to in a grid of a given column count.
 */
#include "pages/kit/ArtifactLookup.h"
#include "pages/shots/ShotBoardRules.h"

#include <gtest/gtest.h>

namespace {

using Path = std::optional<std::filesystem::path>;

// Sets only kind and path; every other field keeps its default.
reelbase::ZuzaArtifact artifact(const char* kind, const char* path) {
    reelbase::ZuzaArtifact a;
    a.kind = kind;
    a.path = path;
    return a;
}

TEST(ShotBoardRules, KeyframeAndClipLookups) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    snapshot.root = "/films/demo";
    // Order matters: per the cases, a later matching record replaces an earlier one. A relative
    // path is joined onto snapshot.root and an absolute one is returned as it stands.
    snapshot.project.artifacts = {
        artifact("shot-keyframe", "frames/sh01.png"),
        artifact("shot-clip", "clips/sh01.mp4"),
        artifact("shot-keyframe", "frames/v2/sh01.png"), // later wins
        artifact("shot-keyframe", "shots/sh1.png"),      // not h1: the suffix holds the slash
        artifact("shot-keyframe", "h1.png"),             // a bare name has no slash
        artifact("shot-keyframe", "clips/c1.mp4"),       // keyframe kind, clip suffix
        artifact("shot-clip", "frames/c1.png"),          // clip kind, keyframe suffix
        artifact("Shot-Keyframe", "frames/c2.png"),      // kinds compare exactly
        artifact("shot-keyframe", "/archive/abs.png"),
        artifact("shot-clip", "/missing/on/disk/abs.mp4"), // existence is not tested
        artifact("shot-keyframe", "shots/h2.png"),
    };
    struct Case {
        const char* id;
        Path keyframe;
        Path clip;
    };
    // sh01 gets the v2 keyframe because it is listed later. h1 gets nothing: shots/sh1.png ends in
    // sh1.png rather than /h1.png, and h1.png has no slash before its name. c1 gets nothing
    // because the kind and the extension must both fit, and c2 gets nothing because Shot-Keyframe
    // is not shot-keyframe.
    const Case cases[] = {
        {"sh01", "/films/demo/frames/v2/sh01.png", "/films/demo/clips/sh01.mp4"},
        {"h1", std::nullopt, std::nullopt},
        {"sh1", "/films/demo/shots/sh1.png", std::nullopt},
        {"c1", std::nullopt, std::nullopt},
        {"c2", std::nullopt, std::nullopt},
        {"abs", "/archive/abs.png", "/missing/on/disk/abs.mp4"},
        {"h2", "/films/demo/shots/h2.png", std::nullopt},
        {"nobody", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages::shotKeyframe(snapshot, c.id), c.keyframe) << c.id;
        EXPECT_EQ(pages::shotClip(snapshot, c.id), c.clip) << c.id;
    }
}

TEST(ShotBoardRules, CardTexts) {
    // Indices are zero based and padded to two digits. Index 8 shows SHOT 09, and index 99 shows
    // SHOT 100 with no padding left to add.
    const std::pair<int, const char*> numbers[] = {{0, "SHOT 01"},   {8, "SHOT 09"},
                                                   {9, "SHOT 10"},   {98, "SHOT 99"},
                                                   {99, "SHOT 100"}, {1999, "SHOT 2000"}};
    for (const auto& [index, text] : numbers) {
        EXPECT_EQ(pages::shotNumberText(index), QString::fromLatin1(text)) << index;
    }
    // Take numbers are shown as given: no padding and no shift, so zero stays zero.
    EXPECT_EQ(pages::takeText(2), "Take 2");
    EXPECT_EQ(pages::takeText(0), "Take 0");
}

TEST(ShotBoardRules, MenuItemsFollowTheLookups) {
    using Item = pages::ShotMenuItem;
    struct Case {
        bool clip, keyframe;
        std::vector<Item> items;
    };
    // Open clip and Show keyframe appear only when their lookup found something. Copy prompt, the
    // divider and reroll are always there, in that order.
    const Case cases[] = {
        {true,
         true,
         {Item::openClip, Item::showKeyframe, Item::copyPrompt, Item::divider, Item::reroll}},
        {false, true, {Item::showKeyframe, Item::copyPrompt, Item::divider, Item::reroll}},
        {true, false, {Item::openClip, Item::copyPrompt, Item::divider, Item::reroll}},
        {false, false, {Item::copyPrompt, Item::divider, Item::reroll}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages::shotMenuItems(c.clip, c.keyframe), c.items) << c.clip << c.keyframe;
    }
    // The reroll label ends in the single ellipsis character, not three dots.
    EXPECT_EQ(pages::shotMenuText(Item::showKeyframe), "Show keyframe in file manager");
    EXPECT_EQ(pages::shotMenuText(Item::reroll), QString::fromUtf8("Reroll\u2026"));
}

// 3 columns of 8 cards: a last row of two.
//   0 1 2
//   3 4 5
//   6 7
TEST(ShotBoardRules, ArrowsMoveByColumnAndRow) {
    using pages::BoardStep;
    struct Case {
        int from;
        BoardStep step;
        int to;
    };
    // Left from 3 goes to 2 at the end of the row above, and right from 2 goes on to 3. At the
    // ends of the list, moving up from the top row or down from the bottom row keeps the card.
    // From 5, down finds no card 8, so it lands on 7, the last card.
    const Case cases[] = {
        {4, BoardStep::left, 3},
        {4, BoardStep::right, 5},
        {4, BoardStep::up, 1},
        {4, BoardStep::down, 7},
        {3, BoardStep::left, 2},
        {2, BoardStep::right, 3},
        {0, BoardStep::left, 0},
        {7, BoardStep::right, 7},
        {1, BoardStep::up, 1},
        {6, BoardStep::down, 6},
        {7, BoardStep::down, 7},
        {5, BoardStep::down, 7}, // nothing below: the last card, a row down
        {7, BoardStep::up, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages::boardStepTarget(c.from, c.step, 3, 8), c.to)
            << c.from << " by " << int(c.step);
    }
    // With one column down simply steps to the next card. With three cards in four columns there
    // is one row, so down from 2 stays put.
    EXPECT_EQ(pages::boardStepTarget(0, BoardStep::down, 1, 3), 1) << "one column";
    EXPECT_EQ(pages::boardStepTarget(2, BoardStep::down, 4, 3), 2) << "one row";
}

} // namespace
