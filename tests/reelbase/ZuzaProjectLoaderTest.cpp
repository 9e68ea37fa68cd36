// Loading a project folder: the failure table, location standardization, the
// fixtures, and the snapshot's artifact lookups.

#include "LoaderTestSupport.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace reelbase {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::StartsWith;
using testing::TempFolder;

using Kind = ZuzaProjectError::Kind;

// The load's error, which must be a ZuzaProjectError.
std::optional<ZuzaProjectError> loadError(const fs::path& manifest) {
    // Catches only ZuzaProjectError, so any other exception type escapes and fails the calling
    // test. A load that succeeds yields nullopt, which is why every caller asserts has_value
    // before looking at the error.
    try {
        (void)ZuzaProjectLoader::load(manifest);
    } catch (const ZuzaProjectError& error) {
        return error;
    }
    return std::nullopt;
}

// Writes an empty-object manifest and the minimal project, with no plan or treatment, so those two
// optionals stay empty unless a test adds them.
void writeMinimal(const TempFolder& folder) {
    folder.write("run.json", "{}");
    folder.writeJson("film-project.json", testing::minimalProject());
}

// Adds both optional files beside an existing project, so a later load fills productionPlan and
// treatment.
void writeRichPlanAndTreatment(const TempFolder& folder) {
    folder.writeJson("production-plan.json", testing::richPlan());
    folder.writeJson("treatment.json", testing::richTreatment());
}

// Starts from the minimal project and overwrites only contractVersion, so the contract is the one
// thing a row using this varies.
json withContract(const char* contract) {
    json project = testing::minimalProject();
    project["contractVersion"] = contract;
    return project;
}

// Prefix of every invalidProject message; the rows append the file name, a colon and the reason,
// while the error's detail holds only the part after the prefix.
const std::string kInvalid = "The film project could not be read: ";

// Each row builds a fresh folder, loads its run.json and checks both the error kind and the exact
// or prefix message. Several rows pin the order of checks: the project is decoded before its
// contract is tested, and the contract is tested before the plan is read.
TEST(ZuzaProjectLoader, FailureTable) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> setUp;
        Kind kind;
        std::string text; // "@" stands for the folder; a trailing "…" means a prefix
    } cases[] = {
        {"nothing at the manifest", [](const TempFolder&) {}, Kind::missingRunManifest,
         "No run.json exists at @/run.json."},
        {"manifest is a dangling link",
         [](const TempFolder& f) { fs::create_symlink(f / "gone.json", f / "run.json"); },
         Kind::missingRunManifest, "No run.json exists at @/run.json."},
        {"manifest is a loop of links",
         [](const TempFolder& f) {
             // run.json and loop.json point at each other, so resolving either fails with a link
             // loop. That is reported as invalidProject with the system text, not as a missing
             // manifest the way a dangling link is.
             fs::create_symlink(f / "loop.json", f / "run.json");
             fs::create_symlink(f / "run.json", f / "loop.json");
         },
         Kind::invalidProject, kInvalid + "run.json: Too many levels of symbolic links"},
        {"project is a loop of links",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // A link to itself gives the same loop error, this time for the project file.
             fs::create_symlink(f / "film-project.json", f / "film-project.json");
         },
         Kind::invalidProject, kInvalid + "film-project.json: Too many levels of symbolic links"},
        {"no project beside the manifest", [](const TempFolder& f) { f.write("run.json", "{}"); },
         Kind::missingProject, "No film-project.json exists at @/film-project.json."},
        {"project is a dangling link",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // A dangling link is reported exactly like an absent file: missingProject, with the
             // full location in the message.
             fs::create_symlink(f / "gone.json", f / "film-project.json");
         },
         Kind::missingProject, "No film-project.json exists at @/film-project.json."},
        {"project is empty",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // Zero bytes get their own message rather than being handed to the JSON parser.
             f.write("film-project.json", "");
         },
         Kind::invalidProject, kInvalid + "film-project.json: the file is empty, expected JSON"},
        {"project is not JSON",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             f.write("film-project.json", "{\n  \"title\": \"half");
         },
         Kind::invalidProject, kInvalid + "film-project.json: not valid JSON at line 2…"},
        {"project lacks a required key",
         [](const TempFolder& f) {
             json project = testing::minimalProject();
             // An erased key and a key set to null, as in the next row, give different messages:
             // "required key is missing" against "expected a list, found null".
             project.erase("issues");
             f.write("run.json", "{}");
             f.writeJson("film-project.json", project);
         },
         Kind::invalidProject, kInvalid + "film-project.json: issues: required key is missing"},
        {"project has a null required key",
         [](const TempFolder& f) {
             json project = testing::minimalProject();
             project["issues"] = nullptr;
             f.write("run.json", "{}");
             f.writeJson("film-project.json", project);
         },
         Kind::invalidProject, kInvalid + "film-project.json: issues: expected a list, found null"},
        {"project is a folder",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // A folder with the file's name is rejected with its own message before any read is
             // tried.
             fs::create_directory(f / "film-project.json");
         },
         Kind::invalidProject, kInvalid + "film-project.json: is a folder, not a file"},
        {"project is a FIFO",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // No writer ever opens this FIFO, so a plain blocking open for reading would wait;
             // the row expects the file type to be checked first. If mkfifo fails, ASSERT_EQ
             // returns only from the lambda, and the load then reports a missing project.
             ASSERT_EQ(::mkfifo((f / "film-project.json").c_str(), 0600), 0);
         },
         Kind::invalidProject, kInvalid + "film-project.json: is not a regular file"},
        // Reading offset 0 of a process's memory file fails whatever the user's rights.
        {"project read fails",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // The link is followed, and the read error surfaces as the system's text for EIO.
             fs::create_symlink("/proc/self/mem", f / "film-project.json");
         },
         Kind::invalidProject, kInvalid + "film-project.json: Input/output error"},
        // A NUL byte ends the input for the JSON parser; the file goes on.
        {"project followed by a NUL byte and garbage",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // The length argument keeps the embedded NUL; without it the string would end at the
             // NUL. The expected column is the dump's length plus one: with a 100-character dump,
             // the NUL sits at column 101.
             f.write("film-project.json",
                     testing::minimalProject().dump() + std::string("\0garbage", 8));
         },
         Kind::invalidProject,
         kInvalid + "film-project.json: not valid JSON at line 1, column " +
             std::to_string(testing::minimalProject().dump().size() + 1) + ": a NUL byte"},
        // Sparse: the size is claimed, the bytes are not there.
        {"project claims a terabyte",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // write returns the file's path. Resizing to 2^40 bytes makes a sparse file, and the
             // size check rejects it before reading.
             fs::resize_file(f.write("film-project.json", ""), std::uintmax_t{1} << 40);
         },
         Kind::invalidProject, kInvalid + "film-project.json: the file is larger than 256 MiB"},
        // Exactly at the bound the whole file is read; its NUL bytes are what the parser stops at.
        {"plan exactly at the bound",
         [](const TempFolder& f) {
             writeMinimal(f);
             // 256 << 20 is 268,435,456 bytes, exactly 256 MiB. The bound is inclusive, so the
             // file is read; after the two characters "{}" the padding is zero bytes, and the
             // first of these sits at column 3.
             fs::resize_file(f.write("production-plan.json", "{}"), std::uintmax_t{256} << 20);
         },
         Kind::invalidProject,
         kInvalid + "production-plan.json: not valid JSON at line 1, column 3: a NUL byte"},
        {"plan one byte over the bound",
         [](const TempFolder& f) {
             writeMinimal(f);
             // One byte past 256 MiB gets the size message rather than a parse error.
             fs::resize_file(f.write("production-plan.json", ""), (std::uintmax_t{256} << 20) + 1);
         },
         Kind::invalidProject, kInvalid + "production-plan.json: the file is larger than 256 MiB"},
        {"foreign contract",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // Only the version suffix differs from a supported contract, and that is enough to
             // reject it.
             f.writeJson("film-project.json", withContract("vornline/zuza-project.v2"));
         },
         Kind::unsupportedContract, "Unsupported film contract: vornline/zuza-project.v2."},
        {"contract in other letter case",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // The contract is matched case-sensitively, and the message echoes it as written.
             f.writeJson("film-project.json", withContract("Vornline/Zuza-Project.v1"));
         },
         Kind::unsupportedContract, "Unsupported film contract: Vornline/Zuza-Project.v1."},
        {"contract with a trailing blank",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             // No trimming is done: the trailing blank survives into the message, just before the
             // final period.
             f.writeJson("film-project.json", withContract("vornline/zuza-project.v1 "));
         },
         Kind::unsupportedContract, "Unsupported film contract: vornline/zuza-project.v1 ."},
        {"foreign contract that also lacks keys: decoding comes first",
         [](const TempFolder& f) {
             json project = withContract("other/contract");
             // Removing proof makes the decode fail, and that error wins over the foreign
             // contract.
             project.erase("proof");
             f.write("run.json", "{}");
             f.writeJson("film-project.json", project);
         },
         Kind::invalidProject, kInvalid + "film-project.json: proof: required key is missing"},
        {"foreign contract beside a broken plan: the contract comes first",
         [](const TempFolder& f) {
             f.write("run.json", "{}");
             f.writeJson("film-project.json", withContract("other/contract"));
             // The plan is empty, yet the contract error is what comes back, so the plan is not
             // read once the contract is rejected.
             f.write("production-plan.json", "");
         },
         Kind::unsupportedContract, "Unsupported film contract: other/contract."},
        {"empty plan",
         [](const TempFolder& f) {
             writeMinimal(f);
             // writeMinimal supplies a valid project and contract, so the empty plan is the only
             // fault left to report.
             f.write("production-plan.json", "");
         },
         Kind::invalidProject, kInvalid + "production-plan.json: the file is empty, expected JSON"},
        {"plan without a target",
         [](const TempFolder& f) {
             writeMinimal(f);
             json plan = testing::richPlan();
             // Only target is removed from an otherwise complete plan, so the message names that
             // key.
             plan.erase("target");
             f.writeJson("production-plan.json", plan);
         },
         Kind::invalidProject, kInvalid + "production-plan.json: target: required key is missing"},
        {"plan is a FIFO",
         [](const TempFolder& f) {
             writeMinimal(f);
             // The same FIFO rule as for the project applies to the plan.
             ASSERT_EQ(::mkfifo((f / "production-plan.json").c_str(), 0600), 0);
         },
         Kind::invalidProject, kInvalid + "production-plan.json: is not a regular file"},
        {"treatment without beats",
         [](const TempFolder& f) {
             writeMinimal(f);
             json treatment = testing::richTreatment();
             treatment.erase("beats");
             // Without beats the treatment fails to decode, and the error names treatment.json.
             f.writeJson("treatment.json", treatment);
         },
         Kind::invalidProject, kInvalid + "treatment.json: beats: required key is missing"},
        {"treatment is a folder",
         [](const TempFolder& f) {
             writeMinimal(f);
             // A valid rich plan is written so the plan loads cleanly and the only fault is the
             // treatment folder.
             f.writeJson("production-plan.json", testing::richPlan());
             fs::create_directory(f / "treatment.json");
         },
         Kind::invalidProject, kInvalid + "treatment.json: is a folder, not a file"},
    };
    // Each row gets its own TempFolder, so files from one row never leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.setUp(folder);
        // ASSERT_TRUE ends the whole test at the first row whose load succeeds.
        auto error = loadError(folder / "run.json");
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), c.kind);
        std::string expected = c.text;
        // Only the first '@' is replaced; every row uses at most one.
        if (auto at = expected.find('@'); at != std::string::npos) {
            expected.replace(at, 1, folder.path().string());
        }
        // The ellipsis is three bytes in UTF-8, so size() - 3 strips it and leaves the prefix to
        // match.
        if (expected.ends_with("…")) {
            EXPECT_THAT(error->what(), StartsWith(expected.substr(0, expected.size() - 3)));
        } else {
            EXPECT_EQ(error->what(), expected);
        }
    }
}

// Setting the mode to none makes opening fail with EACCES for any user except root, which is why
// root skips the test.
TEST(ZuzaProjectLoader, UnreadableProjectGivesTheSystemReason) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads files whatever their mode";
    }
    TempFolder folder;
    writeMinimal(folder);
    fs::permissions(folder / "film-project.json", fs::perms::none);
    auto error = loadError(folder / "run.json");
    ASSERT_TRUE(error.has_value());
    // Error equality covers kind and detail, and the detail excludes the kInvalid prefix that
    // what() adds.
    EXPECT_EQ(*error, ZuzaProjectError::invalidProject("film-project.json: Permission denied"));
    EXPECT_EQ(error->what(), kInvalid + "film-project.json: Permission denied");
}

TEST(ZuzaProjectLoader, ErrorsCarryTheirPayloads) {
    TempFolder folder;
    // alpha does not exist, yet "alpha/.." still collapses, so the reported location is
    // folder/run.json.
    auto missing = loadError(folder / "alpha" / ".." / "run.json");
    ASSERT_TRUE(missing.has_value());
    // The location is carried as a path payload, separate from the message text.
    EXPECT_EQ(*missing, ZuzaProjectError::missingRunManifest(folder / "run.json"));
    EXPECT_EQ(missing->location(), folder / "run.json");

    folder.write("run.json", "{}");
    auto noProject = loadError(folder / "run.json");
    ASSERT_TRUE(noProject.has_value());
    EXPECT_EQ(noProject->location(), folder / "film-project.json");
    // The two errors differ in both kind and location, so they compare unequal.
    EXPECT_NE(*noProject, *missing);

    // Errors can be built straight from the factories, with no load involved; equality then
    // depends on both kind and detail.
    auto contract = ZuzaProjectError::unsupportedContract("x/y");
    EXPECT_EQ(contract.kind(), Kind::unsupportedContract);
    EXPECT_EQ(contract.detail(), "x/y");
    EXPECT_EQ(contract, ZuzaProjectError::unsupportedContract("x/y"));
    EXPECT_NE(contract, ZuzaProjectError::unsupportedContract("x/z"));
    EXPECT_NE(contract, ZuzaProjectError::invalidProject("x/y"));
    // Through a base-class reference, what() still gives the formatted message, not the bare
    // detail.
    const Error& asBase = contract;
    EXPECT_STREQ(asBase.what(), "Unsupported film contract: x/y.");
}

TEST(ZuzaProjectLoader, StandardizesTheManifestLocation) {
    TempFolder films;
    TempFolder cwd;
    // The empty manifest is enough, because manifest contents are never parsed (see
    // TheManifestIsOnlyTestedForExistence).
    films.write("alpha/run.json", "");
    films.writeJson("alpha/film-project.json", testing::minimalProject());
    // beta is created so the dot-dot row passes through a real folder.
    fs::create_directory(films / "beta");
    const fs::path alpha = films / "alpha";

    struct Case {
        const char* name;
        fs::path given;
        fs::path runManifest;
        fs::path root;
    } cases[] = {
        {"plain", alpha / "run.json", alpha / "run.json", alpha},
        {"dot component", films.path().string() + "/alpha/./run.json", alpha / "run.json", alpha},
        {"dot-dot component", films.path().string() + "/beta/../alpha/run.json", alpha / "run.json",
         alpha},
        {"doubled separators", films.path().string() + "//alpha//run.json", alpha / "run.json",
         alpha},
        // The name is not checked: a folder loads from its parent, if at all.
        {"a folder", films.path().string() + "/alpha/sub/..", alpha, films.path()},
        {"relative to the current folder",
         "../" + alpha.lexically_relative(cwd.path().parent_path()).string() + "/run.json",
         alpha / "run.json", alpha},
    };
    // The "a folder" row needs a project in the films folder itself.
    films.write("run.json", "");
    films.writeJson("film-project.json", testing::minimalProject());
    // sub must exist for "alpha/sub/.." to name alpha on disk.
    fs::create_directory(alpha / "sub");

    // The current folder is switched so the relative row resolves against cwd. For example, if cwd
    // is /tmp/x and alpha is /tmp/y/alpha, that row gives "../y/alpha/run.json". The previous
    // folder is restored after the loop.
    fs::path previous = fs::current_path();
    fs::current_path(cwd.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto snapshot = ZuzaProjectLoader::load(c.given);
        EXPECT_EQ(snapshot.runManifest, c.runManifest);
        EXPECT_EQ(snapshot.root, c.root);
        // Every form given, relative ones included, comes back as an absolute path.
        EXPECT_TRUE(snapshot.runManifest.is_absolute());
    }
    fs::current_path(previous);

    // A trailing separator names the same folder.
    auto trailing = ZuzaProjectLoader::load(alpha.string() + "/");
    // The trailing separator is dropped: runManifest is alpha itself, and the root is its parent.
    EXPECT_EQ(trailing.runManifest, alpha);
    EXPECT_EQ(trailing.root, films.path());
}

// Empty, non-JSON and truncated manifests all load. So does a FIFO, which would block if it were
// opened, so the manifest is only checked for existence.
TEST(ZuzaProjectLoader, TheManifestIsOnlyTestedForExistence) {
    for (const char* manifest : {"", "not json at all", "{\"broken\": "}) {
        SCOPED_TRACE(manifest);
        TempFolder folder;
        folder.write("run.json", manifest);
        folder.writeJson("film-project.json", testing::minimalProject());
        EXPECT_NO_THROW(ZuzaProjectLoader::load(folder / "run.json"));
    }
    TempFolder fifo;
    ASSERT_EQ(::mkfifo((fifo / "run.json").c_str(), 0600), 0);
    fifo.writeJson("film-project.json", testing::minimalProject());
    EXPECT_NO_THROW(ZuzaProjectLoader::load(fifo / "run.json"));
}

TEST(ZuzaProjectLoader, MinimalFixture) {
    auto manifest = testing::fixtureProject("minimal") / "run.json";
    auto snapshot = ZuzaProjectLoader::load(manifest);
    // The root is compared with the canonical fixture folder, so the loader resolves any links in
    // the fixture path.
    EXPECT_EQ(snapshot.root, fs::canonical(testing::fixtureProject("minimal")));
    EXPECT_EQ(snapshot.project.projectId, "minimal");
    // A project with no brief data decodes to a default-constructed brief.
    EXPECT_EQ(snapshot.project.brief, ZuzaBrief{});
    EXPECT_TRUE(snapshot.project.approvals.empty());
    EXPECT_EQ(snapshot.project.proof.completedCount(), 0);
    EXPECT_FALSE(snapshot.productionPlan.has_value());
    EXPECT_FALSE(snapshot.treatment.has_value());
    // With no artifacts there is no cut to find and no artifact of any kind.
    EXPECT_FALSE(snapshot.playableCutURL().has_value());
    EXPECT_FALSE(snapshot.latestArtifact("rough-cut").has_value());
}

TEST(ZuzaProjectLoader, BrokenFixtures) {
    auto foreign = loadError(testing::fixtureProject("foreign-contract") / "run.json");
    ASSERT_TRUE(foreign.has_value());
    EXPECT_EQ(*foreign, ZuzaProjectError::unsupportedContract("vornline/zuza-project.v2"));

    auto malformed = loadError(testing::fixtureProject("malformed") / "run.json");
    ASSERT_TRUE(malformed.has_value());
    EXPECT_EQ(malformed->kind(), Kind::invalidProject);
    // Only the prefix is pinned, because the line and column depend on the fixture's content.
    EXPECT_THAT(malformed->what(),
                StartsWith(kInvalid + "film-project.json: not valid JSON at line "));
}

TEST(ZuzaProjectLoader, RichFixture) {
    auto snapshot = ZuzaProjectLoader::load(testing::fixtureProject("rich") / "run.json");
    const ZuzaProject& project = snapshot.project;

    EXPECT_EQ(project.title, "The Lighthouse Keeper's Daughter");
    // Nested groups win, flat keys fill in, openQuestions are flat only.
    const ZuzaBrief& brief = project.brief;
    EXPECT_EQ(brief.audience, "young adults");
    EXPECT_EQ(brief.genre, "drama");
    EXPECT_EQ(brief.tone, "hopeful");
    EXPECT_EQ(brief.rating, "G");
    EXPECT_EQ(brief.targetDurationSeconds, 45.0);
    EXPECT_EQ(brief.mustHaves, (std::vector<std::string>{"the lamp room", "a storm at sea"}));
    EXPECT_TRUE(brief.exclusions.empty());
    EXPECT_EQ(brief.references, std::vector<std::string>{"The Red Turtle"});
    EXPECT_EQ(brief.openQuestions.size(), 2u);

    EXPECT_EQ(project.approvals.size(), 6u);
    // approvals is keyed by name; at() throws on an absent key, which fails the test rather than
    // crashing it.
    EXPECT_EQ(project.approvals.at("picture-lock").status, "pending");
    EXPECT_EQ(project.approvals.at("colour-grade").note, "kept as read");
    EXPECT_FALSE(project.approvals.at("delivery").summary.has_value());

    EXPECT_EQ(project.shots.size(), 6u);
    EXPECT_FALSE(project.shots[2].selectedCandidate.has_value());
    // Shot S06 carries only its id; every optional field is empty and compares equal to the
    // default.
    EXPECT_EQ(project.shots[5], (ZuzaShotState{"S06", {}, {}, {}}));
    EXPECT_EQ(project.reviewRequests[0].id(), "S03:2026-02-04T08:00:00Z");
    EXPECT_EQ(project.jobs[2], ZuzaJob{.id = "job-0003"});
    EXPECT_EQ(project.proof.completedCount(), 7);
    EXPECT_TRUE(project.issues[0].blocking);
    EXPECT_FALSE(project.issues[1].recordedAt.has_value());

    auto finalMaster = snapshot.latestArtifact("final-master");
    ASSERT_TRUE(finalMaster.has_value());
    // 3,221,225,472 is 3 × 2^30, above the 32-bit signed maximum, so the bytes field must hold
    // values past 2^31 - 1 without truncating. The same holds for 3,400,000,000 below.
    EXPECT_EQ(finalMaster->bytes, 3221225472);
    EXPECT_EQ(snapshot.latestArtifact("rough-cut")->path, "media/cut/rough-cut.mp4");
    EXPECT_EQ(snapshot.latestArtifact("shot-clip")->path, "media/clips/S03.mp4");
    EXPECT_EQ(snapshot.latestArtifact("archive-copy")->bytes, 3400000000);

    ASSERT_TRUE(snapshot.productionPlan.has_value());
    const ZuzaProductionPlan& plan = *snapshot.productionPlan;
    EXPECT_EQ(plan.shots.size(), 6u);
    EXPECT_EQ(plan.target.fps, 24);
    EXPECT_EQ(plan.plannedDurationSeconds, 45.0);
    // Exact equality assumes the fixture's per-shot durations add up with no floating-point
    // rounding.
    double total = 0;
    for (const auto& shot : plan.shots) {
        total += shot.durationSeconds;
    }
    EXPECT_EQ(total, plan.plannedDurationSeconds);
    EXPECT_FALSE(plan.cast[1].seed.has_value());
    EXPECT_EQ(plan.shots[4].soundEffects.size(), 2u);
    EXPECT_EQ(plan.shots[5].dialogue[1].text, "I saw.");
    EXPECT_FALSE(plan.shots[2].selectedSeed.has_value());
    ASSERT_TRUE(snapshot.treatment.has_value());
    EXPECT_EQ(snapshot.treatment->beats.size(), 5u);
}

TEST(ZuzaProjectLoader, SnapshotsAreValuesComparedWhole) {
    TempFolder folder;
    writeMinimal(folder);
    auto first = ZuzaProjectLoader::load(folder / "run.json");
    // Loading the same unchanged folder twice gives equal snapshots, so no per-load state takes
    // part in the comparison.
    EXPECT_EQ(first, ZuzaProjectLoader::load(folder / "run.json"));

    writeRichPlanAndTreatment(folder);
    auto withPlan = ZuzaProjectLoader::load(folder / "run.json");
    EXPECT_NE(withPlan, first);
    EXPECT_TRUE(withPlan.productionPlan.has_value());
    EXPECT_TRUE(withPlan.treatment.has_value());

    // The copy owns its own plan, so clearing its shots leaves withPlan untouched, and the two
    // then differ.
    auto copy = withPlan;
    copy.productionPlan->shots.clear();
    EXPECT_NE(copy, withPlan);

    // With the plan removed, the treatment still loads, so the two optional files are read
    // independently.
    fs::remove(folder / "production-plan.json");
    auto withoutPlan = ZuzaProjectLoader::load(folder / "run.json");
    EXPECT_FALSE(withoutPlan.productionPlan.has_value());
    EXPECT_TRUE(withoutPlan.treatment.has_value());
    EXPECT_NE(withoutPlan, withPlan);
}

// Every field except kind and path is fixed, so the rows that use this differ only in those two.
ZuzaArtifact artifact(std::string kind, std::string path) {
    return ZuzaArtifact{.bytes = 1,
                        .contentType = "video/mp4",
                        .createdAt = "t",
                        .kind = std::move(kind),
                        .path = std::move(path),
                        .sha256 = "sha256:00",
                        .source = "s"};
}

// Relative paths are joined onto the root, and absolute ones are kept as given. There is no tilde
// expansion and no lexical normalization, and a trailing slash is kept.
TEST(ZuzaWorkspaceSnapshot, ArtifactPathRule) {
    ZuzaWorkspaceSnapshot snapshot;
    snapshot.root = "/Films/alpha";
    struct Case {
        std::string path;
        fs::path location;
    } cases[] = {
        {"exports/cut.mov", "/Films/alpha/exports/cut.mov"},
        {"/Volumes/Disk/cut.mov", "/Volumes/Disk/cut.mov"},
        {"~/cut.mov", "/Films/alpha/~/cut.mov"},
        {"../beta/cut.mov", "/Films/alpha/../beta/cut.mov"},
        {"review/", "/Films/alpha/review/"},
        {"cut.mov", "/Films/alpha/cut.mov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The second check compares native() strings, which pins the exact spelling that
        // element-by-element path equality could let differ.
        EXPECT_EQ(snapshot.artifactURL(artifact("rough-cut", c.path)), c.location);
        EXPECT_EQ(snapshot.artifactURL(artifact("rough-cut", c.path)).native(),
                  c.location.native());
    }
}

// Delivery master comes before final master, which comes before rough cut. Only the latest
// artifact of each kind is tested for existence; links are followed, and folders count.
TEST(ZuzaWorkspaceSnapshot, PlayableCut) {
    struct Case {
        const char* name;
        std::vector<ZuzaArtifact> artifacts;
        std::optional<std::string> expected; // relative to the folder
    } cases[] = {
        {"no cut kinds", {artifact("shot-clip", "on-disk.mp4")}, std::nullopt},
        {"delivery master first",
         {artifact("rough-cut", "on-disk.mp4"), artifact("delivery-master", "on-disk-2.mp4"),
          artifact("final-master", "on-disk-3.mp4")},
         "on-disk-2.mp4"},
        {"latest delivery master missing: the final master, not an older delivery master",
         {artifact("delivery-master", "on-disk.mp4"), artifact("delivery-master", "missing.mp4"),
          artifact("final-master", "on-disk-2.mp4")},
         "on-disk-2.mp4"},
        {"only the latest rough cut counts",
         {artifact("rough-cut", "on-disk.mp4"), artifact("rough-cut", "missing.mp4")},
         std::nullopt},
        {"latest rough cut",
         {artifact("rough-cut", "missing.mp4"), artifact("rough-cut", "on-disk-3.mp4")},
         "on-disk-3.mp4"},
        {"a link to an existing file counts", {artifact("rough-cut", "link.mp4")}, "link.mp4"},
        {"a dangling link does not", {artifact("rough-cut", "dangling.mp4")}, std::nullopt},
        {"a folder counts as existing", {artifact("final-master", "masters")}, "masters"},
        {"a NUL byte never names an existing file",
         {artifact("rough-cut", std::string("on-disk.mp4\0.x", 15))},
         std::nullopt},
        {"none exists",
         {artifact("delivery-master", "missing.mp4"), artifact("final-master", "missing.mp4"),
          artifact("rough-cut", "missing.mp4")},
         std::nullopt},
    };
    // The files are made after the rows are declared; the rows hold only path strings, so the
    // order does not matter.
    TempFolder folder;
    folder.write("on-disk.mp4", "x");
    folder.write("on-disk-2.mp4", "x");
    folder.write("on-disk-3.mp4", "x");
    fs::create_directory(folder / "masters");
    // link.mp4 resolves to an existing file, while dangling.mp4 points at missing.mp4, which is
    // never created.
    fs::create_symlink(folder / "on-disk.mp4", folder / "link.mp4");
    fs::create_symlink(folder / "missing.mp4", folder / "dangling.mp4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZuzaWorkspaceSnapshot snapshot;
        snapshot.root = folder.path();
        // Artifacts are set directly on the snapshot, with no loader involved; only root and
        // artifacts matter to playableCutURL.
        snapshot.project.artifacts = c.artifacts;
        auto cut = snapshot.playableCutURL();
        if (c.expected) {
            // A relative expected value is compared after joining it onto the folder.
            EXPECT_EQ(cut, folder / *c.expected);
        } else {
            EXPECT_EQ(cut, std::nullopt);
        }
    }

    // An absolute path resolves to itself, wherever the project lies.
    ZuzaWorkspaceSnapshot elsewhere;
    // The root does not exist, but that is irrelevant because the artifact's path is absolute.
    elsewhere.root = "/nonexistent-project";
    elsewhere.project.artifacts = {artifact("rough-cut", (folder / "on-disk.mp4").string())};
    EXPECT_EQ(elsewhere.playableCutURL(), folder / "on-disk.mp4");
}

// The scan runs from the end and needs an exact, case-sensitive kind match. "Rough-Cut", though
// later, does not count for "rough-cut", and "rough" is not matched as a prefix.
TEST(ZuzaWorkspaceSnapshot, LatestArtifactScansFromTheEnd) {
    ZuzaWorkspaceSnapshot snapshot;
    snapshot.project.artifacts = {artifact("rough-cut", "a.mp4"), artifact("score", "s.wav"),
                                  artifact("rough-cut", "b.mp4"), artifact("Rough-Cut", "c.mp4")};
    EXPECT_EQ(snapshot.latestArtifact("rough-cut")->path, "b.mp4");
    EXPECT_EQ(snapshot.latestArtifact("score")->path, "s.wav");
    EXPECT_FALSE(snapshot.latestArtifact("final-master").has_value());
    EXPECT_FALSE(snapshot.latestArtifact("rough").has_value());
}

} // namespace
} // namespace reelbase
