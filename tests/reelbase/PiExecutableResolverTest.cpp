/*
 * Tests PiExecutableResolver: how a version folder name becomes numeric components and is ordered,
 * where the install folder comes from, how installs are listed newest first, and how resolve
 * chooses between the search path and installs. The PiResolve fixture points XDG_DATA_HOME, PATH
 * and HOME at temporary folders through ScopedEnv, so a test sees only what it creates. It skips
 * when one of the fixed system folders already holds a pi.
 */
#include <reelbase/PiExecutableResolver.h>
#include <reelbase/ZuzaToolError.h>

#include "FakeTools.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace reelyard::testing;
using reelbase::PiExecutableResolver;
using reelbase::ZuzaToolError;
namespace fs = std::filesystem;

// True when any of these folders holds an entry named pi; PiResolve then skips, because its
// environment variables cannot hide such a pi.
bool piInFixedFolders() {
    for (const char* folder :
         {"/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin", "/usr/bin", "/bin"}) {
        if (fs::exists(fs::path(folder) / "pi")) {
            return true;
        }
    }
    return false;
}

TEST(PiVersionOrder, Components) {
    using C = std::vector<std::int64_t>;
    // Input and expected components. The cases show one leading lower-case v dropped, empty parts
    // dropped, each part read from its leading ASCII digit run, and 0 for a part with no such run
    // or one beyond 64 bits.
    const std::pair<const char*, C> cases[] = {
        {"1.10.0", {1, 10, 0}},
        {"v1.9.2", {1, 9, 2}},
        {"vv1.2", {0, 2}}, // only one "v" goes
        {"V1.2", {0, 2}},  // and only a lower-case one
        {"1..2.", {1, 2}}, // empty parts are dropped
        {"...", {}},
        {"", {}},
        {"v", {}},
        {"latest", {0}},
        {"10beta.3rc1", {10, 3}}, // characters after the numeric run are ignored
        {"beta10", {0}},
        {"\u0661\u0662", {0}},              // Arabic-Indic digits are numbers, but not ASCII
        {"12\u00BD", {0}},                  // 12 and a fraction form one run that does not parse
        {"12\u00E9", {12}},                 // a letter ends the run
        {"12\u0301", {0}},                  // a combining mark belongs to the 2
        {"1\u4E09", {0}},                   // an ideographic numeral is a number
        {"99999999999999999999.1", {0, 1}}, // beyond 64 bits
        {"9223372036854775807", {9223372036854775807}},
        {"1\xFF.2", {1, 2}}, // ill-formed bytes end the run
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(PiExecutableResolver::versionComponents(name), expected) << name;
    }
}

TEST(PiVersionOrder, IsNewer) {
    struct Case {
        const char* a;
        const char* b;
        bool aNewer;
        bool bNewer;
    };
    // isNewer is checked both ways. Parts compare as numbers, so 1.10.0 beats 1.9.12; a longer
    // list with an equal prefix wins, so 1.2.0 beats 1.2; equal lists, such as 1.2 and v1.2, or
    // latest and 0 ({0} each), are newer in neither direction.
    const Case cases[] = {
        {"1.10.0", "1.9.12", true, false}, {"1.9.12", "1.9.2", true, false},
        {"1.2.1", "1.2", true, false},     {"1.2", "", true, false},
        {"1.2", "v1.2", false, false},     {"1.2.0", "1.2", true, false},
        {"0.1", "latest", true, false},    {"latest", "0", false, false},
        {"2", "10", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(PiExecutableResolver::isNewer(c.a, c.b), c.aNewer);
        EXPECT_EQ(PiExecutableResolver::isNewer(c.b, c.a), c.bNewer);
    }
}

TEST(PiInstalls, InstallFolderFollowsXdgDataHome) {
    {
        // An absolute XDG_DATA_HOME is used as the data folder.
        ScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(PiExecutableResolver::installFolder(), fs::path("/data/home/Vornline/agents/pi"));
    }
    ScopedEnv home("HOME", "/home/someone");
    // An unset, empty or relative XDG_DATA_HOME falls back to HOME/.local/share.
    for (std::optional<std::string> value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/data")}) {
        ScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(PiExecutableResolver::installFolder(),
                  fs::path("/home/someone/.local/share/Vornline/agents/pi"));
    }
}

TEST(PiInstalls, CandidatesNewestFirstWithExecutablesOnly) {
    TempDir installs;
    // Six usable installs; 1.9.2 and v1.9.2 share the components {1, 9, 2}.
    for (const char* version : {"latest", "1.9", "1.9.12", "1.10.0", "v1.9.2", "1.9.2"}) {
        makeExecutable(installs.path() / version / "pi" / "pi");
    }
    fs::create_directories(installs.path() / "2.0.0" / "pi");      // no executable
    std::ofstream(installs.path() / "3.0.0");                      // a plain file
    makeExecutable(installs.path() / ".9.9.9" / "pi" / "pi");      // hidden
    std::ofstream(installs.path() / "2.5" / "pi" / "pi") << "x";   // not executable
    fs::create_directories(installs.path() / "2.6" / "pi" / "pi"); // a directory

    // Each candidate is installs/version/pi/pi, so the version is read back from two folders up.
    std::vector<fs::path> candidates = PiExecutableResolver::bundledCandidates(installs.path());
    std::vector<std::string> versions;
    for (const fs::path& candidate : candidates) {
        EXPECT_EQ(candidate.filename(), "pi");
        EXPECT_EQ(candidate.parent_path().filename(), "pi");
        versions.push_back(candidate.parent_path().parent_path().filename().string());
    }
    // The two spellings of 1.9.2 compare equal and keep the listing's order.
    std::vector<std::string> listed;
    // Equal versions keep directory order, which the file system decides, so the expected order is
    // read from the listing here.
    for (const auto& entry : fs::directory_iterator(installs.path())) {
        std::string name = entry.path().filename().string();
        if (name == "1.9.2" || name == "v1.9.2") {
            listed.push_back(name);
        }
    }
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(versions, (std::vector<std::string>{"1.10.0", "1.9.12", listed[0], listed[1], "1.9",
                                                  "latest"}));

    // A missing folder, or a plain file in its place, gives no candidates rather than an error.
    EXPECT_TRUE(PiExecutableResolver::bundledCandidates(installs.path() / "missing").empty());
    EXPECT_TRUE(PiExecutableResolver::bundledCandidates(installs.path() / "3.0.0").empty());
}

class PiResolve : public ::testing::Test {
protected:
    void SetUp() override {
        if (piInFixedFolders()) {
            GTEST_SKIP() << "this machine has a pi in a fixed search folder";
        }
    }
    // Lays out an install under the fixture's XDG_DATA_HOME, as installFolder builds it, and
    // returns the executable's path.
    fs::path install(const char* version) const {
        fs::path pi = data.path() / "Vornline" / "agents" / "pi" / version / "pi" / "pi";
        makeExecutable(pi);
        return pi;
    }
    // Expects resolve to throw executableNotFound carrying the requested value and returns its
    // message; a successful resolve is recorded as a failure and returns an empty string.
    static std::string notFound(const std::string& value) {
        try {
            PiExecutableResolver::resolve(value);
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error.kind(), ZuzaToolError::Kind::executableNotFound);
            EXPECT_EQ(error.detail(), value);
            return error.what();
        }
        ADD_FAILURE() << value << " resolved";
        return {};
    }

    TempDir data;
    TempDir bin;
    // Members are built in order, so the folders exist before the ScopedEnv members point at them;
    // destruction runs in reverse and restores the variables before the folders are removed.
    ScopedEnv dataHome{"XDG_DATA_HOME", data.path()};
    ScopedEnv path{"PATH", bin.path()};
    // The user's own tool folder is searched too: keep the real one out.
    ScopedEnv home{"HOME", data.path()};
};

TEST_F(PiResolve, SearchPathBeatsInstalls) {
    install("1.10.0");
    makeExecutable(bin.path() / "pi");
    // A pi on PATH is returned even though an install exists.
    EXPECT_EQ(PiExecutableResolver::resolve("pi"), bin.path() / "pi");
}

TEST_F(PiResolve, NewestInstallWithAnExecutable) {
    install("1.9.2");
    fs::path newest = install("1.10.0");
    EXPECT_EQ(PiExecutableResolver::resolve("pi"), newest);

    // With the newest executable gone, its folder is skipped and the next newest install is
    // chosen.
    fs::remove(newest);
    EXPECT_EQ(PiExecutableResolver::resolve("pi"), data.path() / "Vornline/agents/pi/1.9.2/pi/pi");
}

TEST_F(PiResolve, OnlyTheExactNamePiLooksAtInstalls) {
    install("1.10.0");
    // Only the exact name pi falls back to installs: another case, padding, other names and paths
    // all fail, even with 1.10.0 installed.
    for (const char* value : {"Pi", "pi ", "pi-agent", "./pi", "~/pi", "/usr/bin/pi"}) {
        SCOPED_TRACE(value);
        notFound(value);
    }
    // Other names still resolve through PATH.
    makeExecutable(bin.path() / "pi-agent");
    EXPECT_EQ(PiExecutableResolver::resolve("pi-agent"), bin.path() / "pi-agent");
}

TEST_F(PiResolve, NothingFound) {
    EXPECT_EQ(notFound("pi"), "Required executable not found: pi");
    // A version folder without an executable does not count as an install.
    fs::create_directories(data.path() / "Vornline/agents/pi/1.0/pi");
    notFound("pi");
}

} // namespace
