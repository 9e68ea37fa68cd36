/*
 * Tests StoryreelHandoffBuilder::build, which turns a loaded project snapshot into a handoff of
 * project values, shots, cast, locations and assets. The fixture edits JSON for the project, plan
 * and treatment, writes them under root and loads them through ZuzaProjectLoader. A test changes
 * those members first and then calls build or load. Artifacts of exported kinds are checked in
 * order for a path inside the project folder, an existing file and an exactly matching recorded
 * hash, and the first failure throws StoryreelHandoffError. Further tests cover linking media to
 * shots by path, millisecond timing and limits, and the project defaults.
 */
#include "StoryreelTestSupport.h"

#include "Sha256.h"
#include "StoryreelExportedKinds.h"

#include <reelbase/StoryreelHandoffBuilder.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <regex>

namespace {

using namespace reelbase;
using namespace storyreel_test;
using Kind = StoryreelHandoffError::Kind;

// The hash uses the same sha256Bytes helper and has the 7-character "sha256:" prefix that
// artifacts record.
const std::string kMedia = "media bytes";
const std::string kMediaHash = detail::sha256Bytes(kMedia);

class HandoffBuilderTest : public ::testing::Test {
protected:
    // Records an artifact; with `content` also writes its file and records its true hash.
    void addArtifact(const std::string& kind, const std::string& path,
                     const std::optional<std::string>& content = kMedia) {
        // Without content no file is written, but the hash of kMedia is still recorded, which
        // gives an artifact that is missing on disk.
        if (content) {
            writeText(root / path, *content);
        }
        project["artifacts"].push_back(
            artifactJson(kind, path, detail::sha256Bytes(content.value_or(kMedia))));
    }

    // Writes the current JSON members on every call, so edits made after an earlier load take
    // effect.
    ZuzaWorkspaceSnapshot load() {
        writeProject(root, project, plan, treatment);
        return ZuzaProjectLoader::load(root / "run.json");
    }

    // The fixed folder text and export time make the source and exportedAt values predictable. The
    // folder text is copied into the handoff as given, as the ProjectValues test shows with its
    // tilde.
    StoryreelHandoff build() {
        return StoryreelHandoffBuilder::build(load(), "~/Films/alpha", "2026-03-01T10:00:00Z");
    }

    TemporaryFolder temp;
    fs::path root = temp.path() / "alpha";
    nlohmann::json project = projectJson();
    nlohmann::json plan = planJson();
    nlohmann::json treatment = treatmentJson();
};

// Returns the thrown StoryreelHandoffError, or nullopt when the action finishes. Any other
// exception passes through to the test.
std::optional<StoryreelHandoffError> handoffError(const std::function<void()>& action) {
    try {
        action();
    } catch (const StoryreelHandoffError& error) {
        return error;
    }
    return std::nullopt;
}

// The plan is checked first. With it removed, the absolute, escaping and missing artifacts are
// never reached, so the only error is productionPlanMissing.
TEST_F(HandoffBuilderTest, MissingPlanIsReportedBeforeAnyArtifactIsLookedAt) {
    plan = nullptr;
    addArtifact("shot-keyframe", "/etc/passwd", std::nullopt);
    addArtifact("shot-clip", "../outside.mp4", std::nullopt);
    addArtifact("poster", "poster.png", std::nullopt);
    auto error = handoffError([&] { build(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, StoryreelHandoffError::productionPlanMissing());
    EXPECT_STREQ(error->what(),
                 "An accepted production plan is required before publishing to Storyreel.");
}

// accepted means one asset that keeps the path text as written. unsafe and missing expect the
// matching StoryreelHandoffError. fileError expects a std::filesystem error to escape build
// instead.
enum class Outcome { accepted, unsafe, missing, fileError };

struct PathCase {
    const char* name;
    std::string path;
    // Prepares the folder; `outside` is a folder beside the project holding x.png.
    std::function<void(const fs::path& root, const fs::path& outside)> setup;
    Outcome outcome;
};

void noSetup(const fs::path&, const fs::path&) {}
// The file is written with kMedia, so its bytes match the kMediaHash that each case records.
std::function<void(const fs::path&, const fs::path&)> fileAt(std::string path) {
    return [path](const fs::path& root, const fs::path&) { writeText(root / path, kMedia); };
}
std::function<void(const fs::path&, const fs::path&)>
linkAt(std::string path, std::function<fs::path(const fs::path&, const fs::path&)> target) {
    // Parent folders are made first because the link may sit in a folder that does not exist yet.
    // The target is computed from the two folders when the case runs.
    return [path, target](const fs::path& root, const fs::path& outside) {
        fs::create_directories((root / path).parent_path());
        fs::create_symlink(target(root, outside), root / path);
    };
}

TEST_F(HandoffBuilderTest, ArtifactPathsAreCheckedInsideTheProjectFolder) {
    // outside sits beside root in the same temporary folder, so ".." pieces and links can reach
    // it.
    fs::path outside = temp.path() / "outside";
    writeText(outside / "x.png", kMedia);
    // A sibling whose name starts with the project folder's name.
    writeText(temp.path() / "alpha-old" / "x.png", kMedia);

    // Absolute paths, even ones inside the project, and paths with a ".." piece are refused by
    // their text alone. "." pieces, doubled slashes and a leading tilde pass, and the path is
    // reported unchanged. Links are followed and must end inside the folder; sharing the start of
    // the folder's name, as alpha-old does, is not enough. A path naming the folder itself is
    // unsafe, a link loop or dangling link counts as missing, and a path naming a subfolder
    // escapes as a filesystem error.
    const std::vector<PathCase> cases = {
        {"absolute", (outside / "x.png").string(), noSetup, Outcome::unsafe},
        {"absolute inside the project", (root / "media" / "real.png").string(), noSetup,
         Outcome::unsafe},
        {"parent piece inside", "frames/../x.png", fileAt("x.png"), Outcome::unsafe},
        {"leading parent piece", "../outside/x.png", noSetup, Outcome::unsafe},
        {"dots within a name", "frames/..x.png", fileAt("frames/..x.png"), Outcome::accepted},
        {"doubled slash", "frames//s1.png", fileAt("frames/s1.png"), Outcome::accepted},
        {"dot piece", "./frames/s1.png", fileAt("frames/s1.png"), Outcome::accepted},
        {"tilde is an ordinary folder", "~/x.png", fileAt("~/x.png"), Outcome::accepted},
        {"folder link out", "out/x.png", linkAt("out", [](auto&, auto& out) { return out; }),
         Outcome::unsafe},
        {"file link out", "frames/out.png",
         linkAt("frames/out.png", [](auto&, auto& out) { return out / "x.png"; }), Outcome::unsafe},
        {"relative link out", "frames/up.png",
         linkAt("frames/up.png", [](auto&, auto&) { return fs::path("../../outside/x.png"); }),
         Outcome::unsafe},
        {"link to a sibling sharing the name's start", "old/x.png",
         linkAt("old", [](auto& r, auto&) { return r.parent_path() / "alpha-old"; }),
         Outcome::unsafe},
        {"empty path is the folder itself", "", noSetup, Outcome::unsafe},
        {"dot is the folder itself", ".", noSetup, Outcome::unsafe},
        {"link to the folder itself", "self", linkAt("self", [](auto& r, auto&) { return r; }),
         Outcome::unsafe},
        {"link staying inside", "frames/in.png",
         linkAt("frames/in.png", [](auto& r, auto&) { return r / "media" / "real.png"; }),
         Outcome::accepted},
        {"missing file", "frames/missing.png", noSetup, Outcome::missing},
        {"dangling link inside", "frames/dangling.png",
         linkAt("frames/dangling.png", [](auto& r, auto&) { return r / "nothing.png"; }),
         Outcome::missing},
        {"link to itself", "frames/loop.png",
         linkAt("frames/loop.png", [](auto& r, auto&) { return r / "frames" / "loop.png"; }),
         Outcome::missing},
        {"folder link loop on the way", "loop/x.png",
         linkAt("loop", [](auto& r, auto&) { return r / "loop"; }), Outcome::missing},
        {"a folder", "frames", fileAt("frames/a.png"), Outcome::fileError},
    };

    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder with a single poster artifact. media/real.png is
        // written so that links which stay inside have a target.
        fs::remove_all(root);
        project["artifacts"] = nlohmann::json::array();
        project["artifacts"].push_back(artifactJson("poster", c.path, kMediaHash));
        writeProject(root, project, plan, treatment);
        writeText(root / "media" / "real.png", kMedia);
        c.setup(root, outside);
        ZuzaWorkspaceSnapshot snapshot = ZuzaProjectLoader::load(root / "run.json");

        std::optional<StoryreelHandoffError> error;
        bool fileError = false;
        try {
            // Builds from the snapshot directly, with the real folder path and the default export
            // time.
            StoryreelHandoff handoff = StoryreelHandoffBuilder::build(snapshot, root.string());
            ASSERT_EQ(handoff.assets.size(), 1u);
            EXPECT_EQ(handoff.assets[0].relativePath, c.path);
        } catch (const StoryreelHandoffError& e) {
            error = e;
        } catch (const fs::filesystem_error&) {
            fileError = true;
        }
        switch (c.outcome) {
        case Outcome::accepted:
            EXPECT_FALSE(error) << error->what();
            EXPECT_FALSE(fileError);
            break;
        case Outcome::unsafe:
            ASSERT_TRUE(error);
            EXPECT_EQ(*error, StoryreelHandoffError::unsafeArtifactPath(c.path));
            EXPECT_EQ(std::string(error->what()),
                      "The handoff contains an unsafe artifact path: " + c.path);
            break;
        case Outcome::missing:
            ASSERT_TRUE(error);
            EXPECT_EQ(*error, StoryreelHandoffError::missingArtifact(c.path));
            EXPECT_EQ(std::string(error->what()), "The handoff artifact is missing: " + c.path);
            break;
        case Outcome::fileError:
            EXPECT_FALSE(error);
            EXPECT_TRUE(fileError);
            break;
        }
    }
}

// The project is loaded through a link to root and still passes. The second argument to build is
// only folder text for the handoff, so the relative name need not exist.
TEST_F(HandoffBuilderTest, ProjectOpenedThroughALinkToItsFolderPasses) {
    addArtifact("shot-keyframe", "frames/s1.png");
    writeProject(root, project, plan, treatment);
    fs::create_symlink(root, temp.path() / "linked");
    ZuzaWorkspaceSnapshot snapshot = ZuzaProjectLoader::load(temp.path() / "linked" / "run.json");
    EXPECT_EQ(StoryreelHandoffBuilder::build(snapshot, "linked").assets.size(), 1u);
}

// The system calls see a path only up to its first NUL byte; the handoff would
// record the whole text.
TEST_F(HandoffBuilderTest, PathWithANulByteIsNeverTheFileBeforeIt) {
    writeText(root / "frames" / "s1.png", kMedia);
    // The length 23 is given explicitly because a C string would stop at the NUL. It covers the 13
    // characters of frames/s1.png, the NUL and 9 more characters.
    const std::string relative("frames/s1.png\0-evil.exe", 23);
    const std::string absolute = (root / "frames" / "s1.png").string() + std::string(1, '\0');
    struct Case {
        const char* name;
        std::string path;
        StoryreelHandoffError expected;
        std::string text;
    };
    // The relative case reports a missing file even though frames/s1.png exists, so the file
    // before the NUL is never used; the absolute case is refused as absolute. Messages write the
    // NUL as a backslash and a zero, while path() keeps the raw byte.
    const std::vector<Case> cases = {
        {"relative", relative, StoryreelHandoffError::missingArtifact(relative),
         "The handoff artifact is missing: frames/s1.png\\0-evil.exe"},
        {"absolute", absolute, StoryreelHandoffError::unsafeArtifactPath(absolute),
         "The handoff contains an unsafe artifact path: " + (root / "frames" / "s1.png").string() +
             "\\0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project["artifacts"] = {artifactJson("shot-keyframe", c.path, kMediaHash)};
        auto error = handoffError([&] { build(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.expected);
        EXPECT_EQ(error->path(), c.path);
        EXPECT_EQ(std::string(error->what()), c.text);
    }
}

TEST_F(HandoffBuilderTest, RecordedHashMustMatchExactly) {
    // Only characters past the 7-character prefix are upper-cased, so just the hex digits change
    // case.
    std::string upper = kMediaHash;
    for (std::size_t i = 7; i < upper.size(); ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    ASSERT_NE(upper, kMediaHash);
    // Each variant fails with hashMismatch, carrying the recorded text and the actual hash. The
    // comparison is on exact text, so letter case and the prefix both matter, and an empty record
    // does not skip the check.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"upper-case hex", upper},
        {"hash of other bytes", detail::sha256Bytes("other")},
        {"without prefix", kMediaHash.substr(7)},
        {"empty", ""},
    };
    writeText(root / "frames" / "s1.png", kMedia);
    for (const auto& [name, recorded] : cases) {
        SCOPED_TRACE(name);
        project["artifacts"] = {artifactJson("shot-keyframe", "frames/s1.png", recorded)};
        auto error = handoffError([&] { build(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(*error,
                  StoryreelHandoffError::hashMismatch("frames/s1.png", recorded, kMediaHash));
        EXPECT_EQ(std::string(error->what()),
                  "Artifact hash mismatch for frames/s1.png. Expected " + recorded + ", got " +
                      kMediaHash + ".");
    }
}

// Artifacts are checked in order and the first error is thrown. The missing thumbnail is reported,
// and the absolute clip path after it is never examined.
TEST_F(HandoffBuilderTest, FirstFailingArtifactEndsTheBuild) {
    addArtifact("poster", "poster.png");
    addArtifact("thumbnail", "missing.png", std::nullopt);
    addArtifact("shot-clip", "/abs.mp4", std::nullopt);
    auto error = handoffError([&] { build(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, StoryreelHandoffError::missingArtifact("missing.png"));
}

TEST_F(HandoffBuilderTest, OnlyExportedKindsAreCarriedInArtifactOrder) {
    auto kinds = detail::storyreelExportedKinds();
    // The 29 exported kinds are added in reverse list order, each after an artifact of a kind
    // outside the set. The handoff must follow artifact order, not the order of the list.
    ASSERT_EQ(kinds.size(), 29u);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Kinds outside the set are never validated, so missing or unsafe files pass.
        project["artifacts"].push_back(
            artifactJson("Rough-Cut", "/missing/" + std::to_string(i), kMediaHash));
        std::string kind(kinds[kinds.size() - 1 - i]);
        // Each file's content is the kind's own text, so every file has different bytes and a
        // matching hash.
        addArtifact(kind, "media/" + std::to_string(i) + ".bin", kind);
        expected.push_back(kind);
    }
    // This kind differs from shot-keyframe by one letter, and its ".." path is not refused, so
    // kinds match by exact text.
    project["artifacts"].push_back(artifactJson("shot-keyframes", "../x.png", kMediaHash));
    StoryreelHandoff handoff = build();
    std::vector<std::string> carried;
    for (const auto& asset : handoff.assets) {
        carried.push_back(asset.kind);
    }
    EXPECT_EQ(carried, expected);
}

TEST_F(HandoffBuilderTest, AssetCopiesTheArtifactAndHasItsStableId) {
    // The id is the first 20 hex digits of the SHA-256 of
    // {"path":"frames/s1.png","sha256":"sha256:a27f…a335"}, computed with sha256sum.
    addArtifact("shot-keyframe", "frames/s1.png", "s1 keyframe");
    StoryreelHandoff handoff = build();
    ASSERT_EQ(handoff.assets.size(), 1u);
    const StoryreelHandoffAsset& asset = handoff.assets[0];
    EXPECT_EQ(asset.id, "zuza_asset_04185f5a077eb180e77e");
    EXPECT_EQ(asset.kind, "shot-keyframe");
    EXPECT_EQ(asset.relativePath, "frames/s1.png");
    EXPECT_EQ(asset.sha256,
              "sha256:a27f8a63cc06e514cfb7d9a08c7bb0e7104f83fecb21024b96e428c99678a335");
    // bytes is the file size, and "s1 keyframe" is 11 characters.
    EXPECT_EQ(asset.bytes, 11);
    EXPECT_EQ(asset.contentType, "image/png");
    EXPECT_EQ(asset.source, "zuza-tools");
    ASSERT_EQ(handoff.shots.size(), 1u);
    // The default plan's one shot gets this asset as its keyframe through the matching path. No
    // clip artifact exists, so clipAssetId stays empty.
    EXPECT_EQ(handoff.shots[0].keyframeAssetId, asset.id);
    EXPECT_EQ(handoff.shots[0].clipAssetId, std::nullopt);
}

TEST_F(HandoffBuilderTest, ShotMediaAreLinkedByExactPath) {
    // Linking uses exact relative path text, frames/<id>.png for the keyframe and clips/<id>.mp4
    // for the clip, whatever the artifact's kind. "./clips/s2.mp4" and "frames/s3.jpg" differ in
    // text, so s2 and s3 stay unlinked.
    plan["shots"] = {shotJson("s1", 1), shotJson("s2", 1), shotJson("s3", 1)};
    addArtifact("thumbnail", "frames/s1.png", "k1"); // linked whatever its kind
    addArtifact("shot-clip", "clips/s1.mp4", "c1");
    addArtifact("shot-clip", "./clips/s2.mp4", "c2"); // passes, but is not the same path
    addArtifact("shot-keyframe", "frames/s3.jpg", "k3");
    StoryreelHandoff handoff = build();
    ASSERT_EQ(handoff.assets.size(), 4u);
    EXPECT_EQ(handoff.shots[0].keyframeAssetId, handoff.assets[0].id);
    EXPECT_EQ(handoff.shots[0].clipAssetId, handoff.assets[1].id);
    EXPECT_EQ(handoff.shots[1].clipAssetId, std::nullopt);
    EXPECT_EQ(handoff.shots[1].keyframeAssetId, std::nullopt);
    EXPECT_EQ(handoff.shots[2].keyframeAssetId, std::nullopt);
}

TEST_F(HandoffBuilderTest, ShotsLieOnARoundedRunningTimeline) {
    // Each start is the running sum of rounded durations. 1.25 s gives 1250 ms from 0, and 0.5 s
    // gives 500 from 1250. 1.0625 s is 1062.5 ms, rounded away from zero to 1063, from 1750.
    // -0.0625 s gives -63 from 2813, and 0.0005 s gives 1 from 2750, because the negative duration
    // moved the start back.
    plan["shots"] = {shotJson("s1", 1.25), shotJson("s2", 0.5), shotJson("s3", 1.0625),
                     shotJson("s4", -0.0625), shotJson("s5", 0.0005)};
    plan["plannedDurationSeconds"] = 2.0005;
    StoryreelHandoff handoff = build();
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, 1250}, {1250, 500}, {1750, 1063}, {2813, -63}, {2750, 1}};
    ASSERT_EQ(handoff.shots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(handoff.shots[i].order, static_cast<std::int64_t>(i));
        EXPECT_EQ(handoff.shots[i].timelineStartMilliseconds, expected[i].first);
        EXPECT_EQ(handoff.shots[i].durationMilliseconds, expected[i].second);
    }
    // Rounded on its own, not the sum of the shots.
    EXPECT_EQ(handoff.project.durationMilliseconds, 2001);
}

TEST_F(HandoffBuilderTest, DurationsOffTheMillisecondTimelineAreRefused) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> shots;
        double planned;
        std::optional<std::string> refusedShot; // nullopt: the plan's duration
        bool accepted;
    };
    // Each duration in milliseconds must be finite and fit in int64, whose limit is about 9.22e18
    // ms, so 9.3e15 s fails and 9.2e15 s fits. The running start must fit too, so two shots of
    // 5e15 s fail at the second, whose start would be 1e19 ms. The error names the first failing
    // shot, or no shot when the plan's duration fails.
    const std::vector<Case> cases = {
        {"not a number", {1, nan}, 1, "s2", false},
        {"infinite", {inf}, 1, "s1", false},
        {"negative infinite", {-inf}, 1, "s1", false},
        {"milliseconds beyond int64", {9.3e15}, 1, "s1", false},
        {"milliseconds below int64", {-9.3e15}, 1, "s1", false},
        {"running start overflows", {5e15, 5e15}, 1, "s2", false},
        {"largest fitting values", {9.2e15, -9.2e15}, 9.2e15, std::nullopt, true},
        {"planned not a number", {1}, nan, std::nullopt, false},
        {"planned beyond int64", {1}, 1e300, std::nullopt, false},
    };
    // The snapshot is loaded once and copied for each case. Changing the struct directly allows
    // NaN and infinity, which JSON text cannot hold.
    ZuzaWorkspaceSnapshot snapshot = load();
    const ZuzaProductionShot templateShot = snapshot.productionPlan->shots.at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZuzaWorkspaceSnapshot changed = snapshot;
        changed.productionPlan->shots.clear();
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            ZuzaProductionShot shot = templateShot;
            shot.id = "s" + std::to_string(i + 1);
            shot.durationSeconds = c.shots[i];
            changed.productionPlan->shots.push_back(shot);
        }
        changed.productionPlan->plannedDurationSeconds = c.planned;
        auto error = handoffError([&] { StoryreelHandoffBuilder::build(changed, "p"); });
        if (c.accepted) {
            EXPECT_FALSE(error);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, StoryreelHandoffError::invalidDuration(c.refusedShot));
        EXPECT_EQ(error->kind(), Kind::invalidDuration);
        EXPECT_EQ(std::string(error->what()),
                  c.refusedShot ? "The duration of shot " + *c.refusedShot +
                                      " cannot be placed on the Storyreel timeline."
                                : std::string("The planned duration of the production plan cannot "
                                              "be placed on the Storyreel timeline."));
    }
}

TEST_F(HandoffBuilderTest, ShotCopiesThePlanAndPrefersTheSelectedSeed) {
    // seed comes from selectedSeed when it is set, and otherwise from the shot's own seed, which
    // shotJson sets to 3. take comes from selectedCandidate.
    nlohmann::json selected = shotJson("s1", 1);
    selected["selectedSeed"] = 7;
    selected["selectedCandidate"] = 2;
    plan["shots"] = {selected, shotJson("s2", 1)};
    ZuzaWorkspaceSnapshot snapshot = load();
    StoryreelHandoff handoff = StoryreelHandoffBuilder::build(snapshot, "p", "t");
    ASSERT_EQ(handoff.shots.size(), 2u);
    EXPECT_EQ(handoff.shots[0].seed, 7);
    EXPECT_EQ(handoff.shots[1].seed, 3);
    const ZuzaProductionShot& planned = snapshot.productionPlan->shots[0];
    const StoryreelHandoffShot& shot = handoff.shots[0];
    EXPECT_EQ(shot.id, planned.id);
    EXPECT_EQ(shot.purpose, planned.purpose);
    EXPECT_EQ(shot.prompt, planned.prompt);
    EXPECT_EQ(shot.framePrompt, planned.framePrompt);
    EXPECT_EQ(shot.characterIds, planned.characters);
    EXPECT_EQ(shot.locationId, planned.location);
    EXPECT_EQ(shot.transition, planned.transition);
    EXPECT_EQ(shot.take, 2);
    EXPECT_EQ(shot.dialogue, planned.dialogue);
    EXPECT_EQ(shot.soundEffects, planned.soundEffects);
    EXPECT_EQ(handoff.cast, snapshot.productionPlan->cast);
    EXPECT_EQ(handoff.locations, snapshot.productionPlan->locations);
}

TEST_F(HandoffBuilderTest, ProjectValuesAndTheirDefaults) {
    // The default test files give these values: the title comes from the project, not the plan,
    // and 60 s becomes 60000 ms, with no width or height.
    StoryreelHandoff bare = build();
    EXPECT_EQ(bare.contractVersion, "vornline/zuza-storyreel-handoff.v1");
    EXPECT_EQ(bare.exportedAt, "2026-03-01T10:00:00Z");
    EXPECT_EQ(bare.source,
              (StoryreelHandoffSource{"p1", "~/Films/alpha", "run.json", "vornline/zuza-project.v1",
                                      "2026-01-02T00:00:00Z"}));
    EXPECT_EQ(bare.project.title, "Night Ferry"); // the project's, not the plan's
    EXPECT_EQ(bare.project.idea, "A ferry crosses at night.");
    EXPECT_EQ(bare.project.logline, "A crossing.");
    EXPECT_EQ(bare.project.synopsis, "They cross.");
    EXPECT_EQ(bare.project.theme, "distance");
    EXPECT_EQ(bare.project.durationMilliseconds, 60000);
    EXPECT_EQ(bare.project.fps, 24);
    EXPECT_EQ(bare.project.aspectRatio, "16:9");
    EXPECT_EQ(bare.project.width, std::nullopt);
    EXPECT_EQ(bare.project.height, std::nullopt);
    EXPECT_TRUE(bare.proof.clips);
    EXPECT_EQ(bare.proof.completedCount(), 1);
    EXPECT_TRUE(bare.assets.empty());

    // Setting target overrides fps, aspect ratio and size. Removing the treatment empties logline,
    // synopsis and theme, so those three come from the treatment.
    plan["target"] = {{"fps", 30}, {"aspectRatio", "2.39:1"}, {"width", 1920}, {"height", 804}};
    treatment = nullptr;
    StoryreelHandoff full = build();
    EXPECT_EQ(full.project.fps, 30);
    EXPECT_EQ(full.project.aspectRatio, "2.39:1");
    EXPECT_EQ(full.project.width, 1920);
    EXPECT_EQ(full.project.height, 804);
    EXPECT_EQ(full.project.logline, std::nullopt);
    EXPECT_EQ(full.project.synopsis, std::nullopt);
    EXPECT_EQ(full.project.theme, std::nullopt);
}

TEST_F(HandoffBuilderTest, ExportTimeDefaultsToNowInUtc) {
    // Takes the UTC time to the minute before building, so a build that crosses into the next
    // minute still compares as later or equal. Only the first 16 characters are compared, as text,
    // which orders correctly for this fixed-width format.
    std::string before = [] {
        std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M", &utc);
        return std::string(text);
    }();
    StoryreelHandoff handoff = StoryreelHandoffBuilder::build(load(), "p");
    EXPECT_TRUE(
        std::regex_match(handoff.exportedAt, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)")))
        << handoff.exportedAt;
    EXPECT_GE(handoff.exportedAt.substr(0, 16), before);
}

} // namespace
