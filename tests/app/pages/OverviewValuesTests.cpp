// What the overview page derives from a project: labels, counts, durations, the next move, the
// department glyphs and the issue marks.
#include "pages/overview/DepartmentGlyph.h"
#include "pages/overview/IssueStrip.h"
#include "pages/overview/NextMoveCard.h"
#include "pages/overview/StudioOverview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Only the status varies; id and role are fixed.
reelbase::ZuzaDepartmentTask task(const char* status) {
    reelbase::ZuzaDepartmentTask t;
    t.id = "t";
    t.role = "writer";
    t.status = status;
    return t;
}

// Only the byte size varies between these records.
reelbase::ZuzaArtifact sized(std::int64_t bytes) {
    reelbase::ZuzaArtifact a;
    a.kind = "poster";
    a.path = "media/poster.png";
    a.bytes = bytes;
    return a;
}

// The singular appears only for exactly one; zero takes the plural.
TEST(OverviewValues, OpenQuestionsLabel) {
    EXPECT_EQ(StudioOverview::openQuestionsLabel(1), "1 creative question for you");
    EXPECT_EQ(StudioOverview::openQuestionsLabel(3), "3 creative questions for you");
    EXPECT_EQ(StudioOverview::openQuestionsLabel(0), "0 creative questions for you");
    EXPECT_EQ(StudioOverview::openQuestionsLabel(12), "12 creative questions for you");
}

// Seconds round to whole seconds, halves away from zero: 59.5 gives 60, shown as "1:00". Minutes
// never roll into hours. Negative, NaN and infinite values show 0:00. 1e300 clamps to the int64
// maximum, 9223372036854775807 s, which is 153722867280912930 minutes with 7 s left over.
TEST(OverviewValues, DurationTextRoundsHalvesAwayAndNeverShowsNonsense) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<double> seconds;
        const char* text;
    } cases[] = {
        {std::nullopt, "awaiting plan"},
        {95.4, "1:35 planned"},
        {59.5, "1:00 planned"}, // halves round away from zero
        {59.49, "0:59 planned"},
        {0.0, "0:00 planned"},
        {3600.0, "60:00 planned"}, // no hours
        {45.0, "0:45 planned"},
        {-0.4, "0:00 planned"},
        {-90.0, "0:00 planned"},
        {std::nan(""), "0:00 planned"},
        {inf, "0:00 planned"},
        {-inf, "0:00 planned"},
        {1e300, "153722867280912930:07 planned"}, // saturates at the 64-bit maximum
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudioOverview::durationText(c.seconds), c.text)
            << (c.seconds ? *c.seconds : -1.0);
    }
}

// Only the exact lower-case "succeeded" and "accepted" count; a capital letter or a trailing space
// excludes a task.
TEST(OverviewValues, CompletedDepartmentsCountsExactlySucceededAndAccepted) {
    EXPECT_EQ(StudioOverview::completedDepartments({}), 0);
    EXPECT_EQ(StudioOverview::completedDepartments(
                  {task("succeeded"), task("accepted"), task("completed"), task("approved"),
                   task("Succeeded"), task("accepted "), task("running"), task("")}),
              2);
}

// Negative sizes are skipped and the sum clamps at the int64 maximum. For example, most - 5 plus 3
// is most - 2, and adding 10 would overflow, so the sum stays at most; the -1 is skipped. The
// 3221225472 + 3400000000 case needs more than 32 bits.
TEST(OverviewValues, ArtifactBytesSaturateAndIgnoreNegativeSizes) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::vector<std::int64_t> sizes;
        std::int64_t sum;
    } cases[] = {
        {{}, 0},
        {{1, 999, 1000}, 2000},
        {{3221225472, 3400000000}, 6621225472},
        {{-500, 200}, 200},
        {{std::numeric_limits<std::int64_t>::min(), 7}, 7},
        {{most, 1}, most},
        {{most - 5, 3, 10, -1}, most},
        {{most / 2 + 1, most / 2 + 1}, most},
    };
    for (const auto& c : cases) {
        std::vector<reelbase::ZuzaArtifact> artifacts;
        for (std::int64_t size : c.sizes) {
            artifacts.push_back(sized(size));
        }
        EXPECT_EQ(StudioOverview::artifactBytes(artifacts), c.sum);
    }
}

// The four cards come in a fixed order. Without a plan, the shot count comes from the project and
// the detail reads "awaiting plan". Departments show completed/total, here 2/3. 12,345,678 bytes
// read "12.3 MB", with one decimal. "fast_preview" becomes "Fast preview mode".
TEST(OverviewValues, MetricCardsReadTheSnapshot) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    auto& project = snapshot.project;
    project.shots.resize(4);
    project.departments = {task("succeeded"), task("completed"), task("accepted")};
    project.artifacts = {sized(1000), sized(12345678 - 1000)};
    project.production.takesPerShot = 3;
    project.production.mode = "fast_preview";

    using Metric = StudioOverview::Metric;
    auto metrics = StudioOverview::metrics(snapshot);
    EXPECT_EQ(metrics[0], (Metric{"Shots", "4", "awaiting plan"})); // no plan: the shot states
    EXPECT_EQ(metrics[1], (Metric{"Departments", "2/3", "creative tasks complete"}));
    EXPECT_EQ(metrics[2], (Metric{"Artifacts", "2", "12.3 MB"}));
    EXPECT_EQ(metrics[3], (Metric{"Takes", "3\u00d7", "Fast preview mode"}));

    // With a plan, its six shots replace the project's four and its duration is the detail. An
    // empty mode still leaves " mode", and no departments give "0/0".
    snapshot.productionPlan.emplace();
    snapshot.productionPlan->shots.resize(6);
    snapshot.productionPlan->plannedDurationSeconds = 95.4;
    project.production.mode = "";
    project.departments.clear();
    metrics = StudioOverview::metrics(snapshot);
    EXPECT_EQ(metrics[0], (Metric{"Shots", "6", "1:35 planned"})); // the plan's shots win
    EXPECT_EQ(metrics[1].value, "0/0");
    EXPECT_EQ(metrics[3].detail, " mode");
}

// Sets only each gate's status; summaries stay absent until a test fills them.
NextMoveCard::Approvals
approvals(std::initializer_list<std::pair<const char*, const char*>> gates) {
    NextMoveCard::Approvals result;
    for (const auto& [gate, status] : gates) {
        result[gate].status = status;
    }
    return result;
}

// A gate waits only with the exact status "pending". Gate names without a known place, such as
// "colour-grade", never wait. A pending brief is chosen over a pending delivery listed before it.
TEST(NextMoveValues, TheFirstPendingGateInListOrderWaits) {
    const struct {
        NextMoveCard::Approvals approvals;
        std::optional<std::string> gate;
    } cases[] = {
        {{}, std::nullopt},
        {approvals({{"brief", "approved"}, {"treatment", "pending"}}), "treatment"},
        {approvals({{"delivery", "pending"}, {"brief", "pending"}}), "brief"},
        {approvals({{"production", "pending"}}), "production"},
        {approvals({{"brief", "Pending"}, {"treatment", "pending "}}), std::nullopt},
        {approvals({{"colour-grade", "pending"}}), std::nullopt},
        {approvals({{"colour-grade", "pending"}, {"picture-lock", "pending"}}), "picture-lock"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextMoveCard::moveFor(c.approvals).gate, c.gate);
    }
}

// With no waiting gate, the card offers to advance. A waiting gate's wording fills the headline
// and button, and its summary becomes the detail with markup left as text.
TEST(NextMoveValues, WaitingAndReadyStates) {
    const auto ready = NextMoveCard::moveFor({});
    EXPECT_EQ(ready.symbol, "play.circle.fill");
    EXPECT_EQ(ready.tint, Studio::Role::Pass);
    EXPECT_EQ(ready.headline, "Ready to continue");
    EXPECT_EQ(ready.detail, "Pi advances through approved work and stops at the next gate.");
    EXPECT_EQ(ready.buttonLabel, "Advance");

    auto gates = approvals({{"picture-lock", "pending"}});
    gates["picture-lock"].summary = "The rough cut & <b>captions</b>";
    const auto waiting = NextMoveCard::moveFor(gates);
    EXPECT_EQ(waiting.gate, "picture-lock");
    EXPECT_EQ(waiting.symbol, "hand.raised.circle.fill");
    EXPECT_EQ(waiting.tint, Studio::Role::Accent);
    EXPECT_EQ(waiting.headline, "Review the picture lock");
    EXPECT_EQ(waiting.detail, "The rough cut & <b>captions</b>");
    EXPECT_EQ(waiting.buttonLabel, "Approve picture lock");

    // An empty summary that is present still replaces the default detail; only an absent one
    // brings the default back.
    gates["picture-lock"].summary = "";
    EXPECT_EQ(NextMoveCard::detail(gates), "");
    gates["picture-lock"].summary.reset();
    EXPECT_EQ(NextMoveCard::detail(gates),
              "Pi advances through approved work and stops at the next gate.");
    // A summary of a gate that does not wait is not the detail.
    auto approved = approvals({{"brief", "approved"}});
    approved["brief"].summary = "Audience, tone and length.";
    EXPECT_EQ(NextMoveCard::detail(approved),
              "Pi advances through approved work and stops at the next gate.");

    // Only "picture-lock" changes: its hyphen becomes a space.
    for (const auto& [gate, wording] :
         std::vector<std::pair<std::string, QString>>{{"brief", "brief"},
                                                      {"treatment", "treatment"},
                                                      {"production", "production"},
                                                      {"picture-lock", "picture lock"},
                                                      {"delivery", "delivery"}}) {
        EXPECT_EQ(NextMoveCard::gateWording(gate), wording);
    }
}

// The role is matched as text, case-sensitive, and the first match wins: "continuity-critic" gives
// link rather than the critic's bubble. "sound-director" gives waveform, not the director's
// megaphone. Anything unmatched, including "", falls back to person.fill.
TEST(DepartmentGlyphValues, SymbolFromTheRoleFirstMatchWins) {
    const struct {
        const char* role;
        const char* symbol;
    } cases[] = {
        {"sound-director", "waveform"}, {"sound_designer", "waveform"},
        {"Sound", "person.fill"}, // case-sensitive
        {"camera_operator", "camera"},  {"cinematographer", "camera"},
        {"writer", "text.quote"},       {"storyboard-artist", "text.quote"},
        {"continuity-critic", "link"},  {"continuity_supervisor", "link"},
        {"critic", "checkmark.bubble"}, {"director", "megaphone"},
        {"editor", "person.fill"},      {"", "person.fill"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DepartmentGlyph::symbolFor(c.role), c.symbol) << c.role;
    }
}

// Statuses compare exactly. Only "running" pulses, and any unknown or differently cased status
// takes the secondary colour without a pulse.
TEST(DepartmentGlyphValues, ColourAndPulseFromTheStatus) {
    const struct {
        const char* status;
        Studio::Role role;
        bool pulses;
    } cases[] = {
        {"accepted", Studio::Role::Pass, false},      {"succeeded", Studio::Role::Pass, false},
        {"running", Studio::Role::Accent, true},      {"ready", Studio::Role::Accent, false},
        {"failed", Studio::Role::Fail, false},        {"completed", Studio::Role::Secondary, false},
        {"approved", Studio::Role::Secondary, false}, {"pending", Studio::Role::Secondary, false},
        {"Running", Studio::Role::Secondary, false},  {"", Studio::Role::Secondary, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DepartmentGlyph::colorRole(c.status), c.role) << c.status;
        EXPECT_EQ(DepartmentGlyph::pulses(c.status), c.pulses) << c.status;
    }
}

// A blocking issue gets the warning triangle in the fail colour; any other issue gets the info
// mark in the accent colour.
TEST(IssueStripValues, BlockingIssuesWarnOthersInform) {
    EXPECT_EQ(IssueStrip::markSymbol(true), "exclamationmark.triangle.fill");
    EXPECT_EQ(IssueStrip::markRole(true), Studio::Role::Fail);
    EXPECT_EQ(IssueStrip::markSymbol(false), "info.circle.fill");
    EXPECT_EQ(IssueStrip::markRole(false), Studio::Role::Accent);
}

} // namespace
