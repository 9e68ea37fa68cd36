// The plain functions behind the sound, review and delivery pages.
#include "pages/delivery/DeliveryPlan.h"
#include "pages/review/ReviewPlan.h"
#include "pages/sound/SoundPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tests for the plain helpers that turn a production plan, proof flags, an import receipt and a
// workspace snapshot into the texts, symbol names and rows that the sound, review and delivery
// pages show. Small builders at the top each fill only the fields a case reads and leave the rest
// default-constructed. Most tests compare whole expected values, such as metric tiles, cue panels,
// receipt lines and reroll rows. A change in text, symbol name, order or role then shows up as a
// failure. Table-driven cases stream a level or a row name into each failure message, so it tells
// which row broke.
reelbase::ZuzaDialogueLine line(const char* speaker, const char* text, double start) {
    reelbase::ZuzaDialogueLine l;
    l.speaker = speaker;
    l.text = text;
    l.startSeconds = start;
    return l;
}

reelbase::ZuzaSoundEffect effect(const char* prompt, double start, double level) {
    reelbase::ZuzaSoundEffect e;
    e.prompt = prompt;
    e.startSeconds = start;
    e.levelDb = level;
    return e;
}

// Dialogue and effects are moved in, so the vectors passed by value become the shot's lists in the
// order given.
reelbase::ZuzaProductionShot shot(const char* id, double duration,
                                  std::vector<reelbase::ZuzaDialogueLine> dialogue,
                                  std::vector<reelbase::ZuzaSoundEffect> effects) {
    reelbase::ZuzaProductionShot s;
    s.id = id;
    s.durationSeconds = duration;
    s.dialogue = std::move(dialogue);
    s.soundEffects = std::move(effects);
    return s;
}

TEST(SoundPlan, EffectLevelIsAWholeNumberTruncatedTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Levels are cut toward zero, not rounded: -12.7 gives -12 and 3.9 gives 3. -0.4 and -0.0 both
    // read 0 with no minus sign. NaN reads 0, and the two infinities clamp to the ends of the
    // signed 64-bit range.
    const struct {
        double level;
        const char* text;
    } cases[] = {
        {-12.7, "-12"},
        {-0.4, "0"},
        {-0.0, "0"},
        {0.9, "0"},
        {3.9, "3"},
        {-16, "-16"},
        {nan, "0"},
        {inf, "9223372036854775807"},
        {-inf, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages::effectLevelText(c.level), QString::fromLatin1(c.text)) << c.level;
    }
    // The title wraps that same truncated number with an SFX prefix, a middle dot and a dB suffix,
    // so -12.7 reads as -12 dB.
    EXPECT_EQ(pages::effectTitle(-12.7), QString::fromUtf8("SFX \u00b7 -12 dB"));
}

TEST(SoundPlan, TilesCountEveryCueAndReadTheProof) {
    reelbase::ZuzaProductionPlan plan;
    // S01 has two lines and S03 one, giving the 3 dialogue cues; S01's single effect gives 1 sound
    // cue. The empty S02 adds nothing, and these counts stay the same for every proof row.
    plan.shots = {shot("S01", 4, {line("a", "x", 0), line("b", "y", 1)}, {effect("e", 0, 0)}),
                  shot("S02", 4, {}, {}), shot("S03", 4, {line("a", "z", 0)}, {})};
    const struct {
        const char* name;
        bool captions;
        bool sound;
        const char* captionsValue;
        const char* mixValue;
    } proofs[] = {
        {"neither", false, false, "Pending", "Pending"},
        {"captions only", true, false, "Ready", "Pending"},
        {"both", true, true, "Ready", "Mixed"},
    };
    // Only the captions and sound flags change between rows: the captions tile reads Ready or
    // Pending from the captions flag, and the mix tile reads Mixed or Pending from the sound flag.
    for (const auto& p : proofs) {
        reelbase::ZuzaProof proof;
        proof.captions = p.captions;
        proof.sound = p.sound;
        const std::vector<pages::SoundMetric> expected = {
            {"quote.bubble", "3", "dialogue cues"},
            {"waveform.badge.plus", "1", "sound cues"},
            {"captions.bubble", p.captionsValue, "captions"},
            {"dial.high", p.mixValue, "-16 LUFS target"},
        };
        EXPECT_EQ(pages::soundMetrics(plan, proof), expected) << p.name;
    }
    // An empty plan with a default proof still yields tiles, and both count tiles read 0.
    const auto silent = pages::soundMetrics(reelbase::ZuzaProductionPlan{}, {});
    EXPECT_EQ(silent[0].value, "0");
    EXPECT_EQ(silent[1].value, "0");
}

TEST(SoundPlan, OnlyShotsWithCuesGetPanelsDialogueFirstInStoredOrder) {
    reelbase::ZuzaProductionPlan plan;
    // S02 has neither dialogue nor effects and gets no panel, so four shots give three panels.
    // S04's line with a blank speaker and empty text still counts as a cue.
    plan.shots = {
        shot("S01_open", 6.5, {line("narrator_voice", "Late.", 4.0), line("mara", "Now.", 1.0)},
             {effect("Waves", 0.5, -12.7)}),
        shot("S02", 3, {}, {}),
        shot("S03", 9.25, {}, {effect("Foghorn", 2, 0.9), effect("Gulls", 1, -3)}),
        shot("S04", 2, {line("  ", "", 0)}, {}),
    };
    const std::vector<pages::CuePanel> panels = pages::cuePanels(plan);
    ASSERT_EQ(panels.size(), 3u);

    // Dialogue rows come before effect rows and keep their stored order instead of sorting by
    // start time, so 4.0 precedes 1.0. The speaker narrator_voice is shown as Narrator voice and
    // mara as Mara.
    const std::vector<pages::CueRow> first = {
        {4.0, "quote.bubble.fill", "Narrator voice", "Late."},
        {1.0, "quote.bubble.fill", "Mara", "Now."},
        {0.5, "waveform", QString::fromUtf8("SFX \u00b7 -12 dB"), "Waves"},
    };
    // The shot id is relabelled the same way, so S01_open becomes S01 open. The panel duration
    // comes from the shot, not from its cues.
    EXPECT_EQ(panels[0].shotLabel, "S01 open");
    EXPECT_EQ(panels[0].durationSeconds, 6.5) << "the planned length, not the last cue";
    EXPECT_EQ(panels[0].rows, first);

    EXPECT_EQ(panels[1].shotLabel, "S03");
    ASSERT_EQ(panels[1].rows.size(), 2u);
    // Foghorn's 0.9 dB truncates to 0, and Gulls at start 1 still follows Foghorn at start 2,
    // because stored order wins.
    EXPECT_EQ(panels[1].rows[0].title, QString::fromUtf8("SFX \u00b7 0 dB"));
    EXPECT_EQ(panels[1].rows[1].detail, "Gulls");

    EXPECT_EQ(panels[2].shotLabel, "S04");
    EXPECT_EQ(panels[2].rows[0].title, "  ") << "a blank speaker is shown as given";
}

// Leaving assets empty models a receipt that carries no imported asset count; the project id
// defaults to p1.
reelbase::StoryreelImportReceipt receipt(bool ok, std::optional<std::int64_t> assets,
                                         const char* project = "p1") {
    reelbase::StoryreelImportReceipt r;
    r.ok = ok;
    r.projectId = project;
    r.importedAssets = assets;
    return r;
}

TEST(DeliveryPlan, ReceiptLinesNeverShowAFailedReceiptAsSuccess) {
    using pages::ReceiptLine;
    using Studio::Role;
    // A receipt whose ok is false yields these two failure lines, whatever its asset count or
    // project id.
    const ReceiptLine notVerified{"xmark.circle.fill", "Storyreel did not verify the handoff",
                                  Role::Fail};
    const ReceiptLine notImported{"xmark.circle.fill", "Storyreel did not accept the import",
                                  Role::Fail};
    const struct {
        const char* name;
        std::optional<reelbase::StoryreelImportReceipt> receipt;
        std::optional<ReceiptLine> verification;
        std::optional<ReceiptLine> import;
    } cases[] = {
        {"none", std::nullopt, std::nullopt, std::nullopt},
        {"twelve assets", receipt(true, 12),
         ReceiptLine{"checkmark.shield.fill", QString::fromUtf8("Verified \u2014 12 assets"),
                     Role::Pass},
         ReceiptLine{"checkmark.seal.fill", "Imported as p1", Role::Pass}},
        {"one asset", receipt(true, 1),
         ReceiptLine{"checkmark.shield.fill", QString::fromUtf8("Verified \u2014 1 asset"),
                     Role::Pass},
         ReceiptLine{"checkmark.seal.fill", "Imported as p1", Role::Pass}},
        {"no count", receipt(true, std::nullopt, " odd id "),
         ReceiptLine{"checkmark.shield.fill", QString::fromUtf8("Verified \u2014 0 assets"),
                     Role::Pass},
         ReceiptLine{"checkmark.seal.fill", "Imported as  odd id ", Role::Pass}},
        {"not ok", receipt(false, 12), notVerified, notImported},
    };
    // No receipt yields no lines. A missing count reads 0 assets, a count of 1 takes the singular,
    // and the project id is shown untrimmed, with its leading and trailing spaces kept.
    for (const auto& c : cases) {
        EXPECT_EQ(pages::verificationLine(c.receipt), c.verification) << c.name;
        EXPECT_EQ(pages::importLine(c.receipt), c.import) << c.name;
    }
}

TEST(DeliveryPlan, HeadlineFollowsTheDeliveryFlagAloneAndActionsNeedAPlan) {
    // The first nine flags are set and the tenth is clear. The headline stays on the locked text
    // until delivery itself is set.
    reelbase::ZuzaProof proof{true, true, true, true, true, true, true, true, true, false};
    EXPECT_EQ(pages::deliveryHeadline(proof), "Delivery locks when every check passes.");
    proof.delivery = true;
    EXPECT_EQ(pages::deliveryHeadline(proof), "The master is ready.");

    // Of the three argument pairs checked, only false followed by true enables the handoff
    // actions; flipping either argument disables them.
    EXPECT_TRUE(pages::handoffActionsEnabled(false, true));
    EXPECT_FALSE(pages::handoffActionsEnabled(true, true));
    EXPECT_FALSE(pages::handoffActionsEnabled(false, false));
}

reelbase::ZuzaArtifact artifact(const char* kind, const char* path) {
    reelbase::ZuzaArtifact a;
    a.kind = kind;
    a.path = path;
    return a;
}

TEST(ReviewPlan, NewestPackageWinsWhateverItsPath) {
    reelbase::ZuzaWorkspaceSnapshot snapshot;
    snapshot.root = "/films/demo";
    // A snapshot with no artifacts has no package location.
    EXPECT_EQ(pages::reviewPackageLocation(snapshot), std::nullopt);
    snapshot.project.artifacts = {artifact("review-package", "/abs/package.json"),
                                  artifact("review-frame", "media/frame.png")};
    // An absolute package path is returned as is, not joined to the root, and the frame artifact
    // of another kind is ignored.
    EXPECT_EQ(pages::reviewPackageLocation(snapshot), std::filesystem::path("/abs/package.json"));
    // A later review-package artifact replaces the earlier one, and its relative path is joined
    // under the snapshot root.
    snapshot.project.artifacts.push_back(artifact("review-package", "media/review/pkg"));
    EXPECT_EQ(pages::reviewPackageLocation(snapshot),
              std::filesystem::path("/films/demo/media/review/pkg"));
}

TEST(ReviewPlan, EveryRequestInStoredOrderWithItsNoteUnchanged) {
    reelbase::ZuzaProject project;
    const struct {
        const char* shot;
        const char* note;
        const char* status;
    } requests[] = {{"S05", "Hold longer.", "pending"},
                    {"open_shot-2", "  warmer light\n", "applied"},
                    {"S05", "", "pending"},
                    {"_-", "x", "pending"}};
    for (const auto& r : requests) {
        reelbase::ZuzaReviewRequest request;
        request.shotId = r.shot;
        request.note = r.note;
        request.status = r.status;
        project.reviewRequests.push_back(request);
    }
    // Every request appears whatever its status, the repeated S05 included, in stored order. Each
    // note is kept exactly, with its spaces, newline or emptiness. open_shot-2 is labelled Open
    // shot 2, while _-, made only of separators, keeps its raw form.
    const std::vector<pages::RerollRow> expected = {
        {"S05", "S05", "Hold longer."},
        {"Open shot 2", "open_shot-2", "  warmer light\n"},
        {"S05", "S05", ""},
        {"_-", "_-", "x"},
    };
    EXPECT_EQ(pages::rerollRows(project), expected);
}

} // namespace
