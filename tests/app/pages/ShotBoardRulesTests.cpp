#include "pages/kit/ArtifactLookup.h"
#include "pages/shots/ShotBoardRules.h"

#include <gtest/gtest.h>

namespace {

using Path = std::optional<std::filesystem::path>;

reelbase::ZuzaArtifact artifact(const char* kind, const char* path) {
    reelbase::ZuzaArtifact a;
    a.kind = kind;
    a.path = path;
    return a;
}

TEST(ShotBoardRules, KeyframeAndClipLookups) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    snapshot.root = "/films/demo";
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
    const std::pair<int, const char*> numbers[] = {{0, "SHOT 01"},   {8, "SHOT 09"},
                                                   {9, "SHOT 10"},   {98, "SHOT 99"},
                                                   {99, "SHOT 100"}, {1999, "SHOT 2000"}};
    for (const auto& [index, text] : numbers) {
        EXPECT_EQ(pages::shotNumberText(index), QString::fromLatin1(text)) << index;
    }
    EXPECT_EQ(pages::takeText(2), "Take 2");
    EXPECT_EQ(pages::takeText(0), "Take 0");
}

TEST(ShotBoardRules, MenuItemsFollowTheLookups) {
    using Item = pages::ShotMenuItem;
    struct Case {
        bool clip, keyframe;
        std::vector<Item> items;
    };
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
    EXPECT_EQ(pages::shotMenuText(Item::showKeyframe), "Show keyframe in file manager");
    EXPECT_EQ(pages::shotMenuText(Item::reroll), QString::fromUtf8("Reroll\u2026"));
}

} // namespace
