/*
 * Checks that an artifact lookup by kind and path suffix returns the last-listed record whose kind
 * matches exactly and whose path ends with the suffix. Relative paths are joined onto the snapshot
 * root, and absolute paths are returned as stored. The lookup is tested two ways: straight from
 * the snapshot, and from the records that recordsOfKinds kept beforehand. Both must give the same
 * answer for every case. The records overload searches only the records it is given.
 */
#include "pages/kit/ArtifactLookup.h"

#include <gtest/gtest.h>

namespace {

// Builds a record with only kind and path set, so every other field keeps its default.
reelbase::ZuzaArtifact artifact(const char* kind, const char* path) {
    reelbase::ZuzaArtifact a;
    a.kind = kind;
    a.path = path;
    return a;
}

TEST(ArtifactLookup, NewestRecordWhoseKindAndSuffixBothMatch) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    snapshot.root = "/films/demo";
    // List order stands for age: v2/S01.png comes after S01.png, so it wins. The .bak and folder
    // entries listed after it never match "/S01.png".
    snapshot.project.artifacts = {
        artifact("shot-keyframe", "media/frames/S01.png"),
        artifact("shot-keyframe", "media/frames/v2/S01.png"),
        artifact("shot-clip", "media/frames/S02.png"),      // suffix right, kind wrong
        artifact("shot-keyframe", "media/frames/S02.mp4"),  // kind right, suffix wrong
        artifact("Shot-keyframe", "media/frames/S03.png"),  // kinds compare exactly
        artifact("shot-keyframe", "media/frames/XS04.png"), // only a whole file name matches
        artifact("shot-keyframe", "/abs/S05.png"),
        artifact("rough-cut", "exports/cut.mp4"),
        artifact("rough-cut", "exports/cut-v2.mp4"),
        // The suffix must end the path: neither a longer name nor a folder of that name.
        artifact("shot-keyframe", "media/frames/S01.png.bak"),
        artifact("shot-keyframe", "media/frames/S01.png/x"),
        artifact("shot-keyframe", "media/frames/S06.png.bak"),
        artifact("shot-keyframe", "media/frames/S06.png/x"),
    };
    struct Case {
        const char* kind;
        const char* suffix;
        std::optional<std::filesystem::path> expected;
    };
    // An empty suffix matches any path of the kind, so "rough-cut" gives the later cut-v2.mp4. The
    // leading slash in each suffix stops "XS04.png" from answering "/S04.png".
    const Case cases[] = {
        {"shot-keyframe", "/S01.png", "/films/demo/media/frames/v2/S01.png"},
        {"shot-keyframe", "/S02.png", std::nullopt},
        {"shot-clip", "/S02.mp4", std::nullopt},
        {"shot-keyframe", "/S03.png", std::nullopt},
        {"shot-keyframe", "/S04.png", std::nullopt},
        {"shot-keyframe", "/S05.png", "/abs/S05.png"},
        {"shot-keyframe", "/S06.png", std::nullopt},
        {"rough-cut", "", "/films/demo/exports/cut-v2.mp4"},
        {"delivery-master", "", std::nullopt},
    };
    // Looked up among the records kept by kind, every answer is the same.
    const pages::ArtifactRecords kept =
        pages::recordsOfKinds(snapshot, {"shot-keyframe", "shot-clip", "rough-cut"});
    // Twelve of the thirteen records are kept; only "Shot-keyframe" is dropped, because kinds
    // compare exactly.
    EXPECT_EQ(kept.size(), 12u);
    for (const auto& c : cases) {
        EXPECT_EQ(pages::artifactLocation(snapshot, c.kind, c.suffix), c.expected)
            << c.kind << " " << c.suffix;
        EXPECT_EQ(pages::artifactLocation(snapshot, kept, c.kind, c.suffix), c.expected)
            << "kept: " << c.kind << " " << c.suffix;
    }
    // The snapshot does hold S01 keyframes, but the records passed in have none, so the result is
    // empty.
    EXPECT_EQ(pages::artifactLocation(snapshot, pages::recordsOfKinds(snapshot, {"shot-clip"}),
                                      "shot-keyframe", "/S01.png"),
              std::nullopt)
        << "a kind that was not kept is not found";
}

} // namespace
