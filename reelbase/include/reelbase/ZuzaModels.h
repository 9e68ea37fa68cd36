/*
 * Plain value records with no behaviour beyond three id() helpers and a flag count. ZuzaProject
 * gathers the brief, gate approvals, department tasks, shot states, review requests, jobs,
 * production settings, artifacts, proof flags and issues. ZuzaProductionPlan gathers the delivery
 * target, cast, locations and shots, and each shot names its cast members and location by id
 * string, not by reference. Every struct defaults operator==, so equality compares every field in
 * declaration order, including nested records, vector order and whether an optional is present.
 */
#pragma once

// The records of the film-project contract as the film tools write them:
// film-project.json, production-plan.json and treatment.json. Plain values;
// their JSON form lives in the framework's decoding layer.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reelbase {

// The creative brief. The file may group its keys under "target" and
// "creative"; a nested value wins over the flat one (see the decoder).
struct ZuzaBrief {
    // An absent value and an empty string are different states here, and operator== tells them
    // apart.
    std::optional<std::string> audience;
    std::optional<std::string> genre;
    std::optional<std::string> tone;
    std::optional<std::string> rating;
    std::optional<std::string> language;
    std::optional<std::string> platform;
    std::optional<std::string> usage;
    // Being a double, a NaN here makes the brief compare unequal even to its own copy.
    std::optional<double> targetDurationSeconds;
    // These lists compare element by element in order, so the same entries in another order make
    // two briefs unequal.
    std::vector<std::string> mustHaves;
    std::vector<std::string> exclusions;
    std::vector<std::string> references;
    std::vector<std::string> openQuestions;

    bool operator==(const ZuzaBrief&) const = default;
};

struct ZuzaApproval {
    // Free text; pendingGate treats a gate as waiting only when this is exactly "pending".
    std::string status;
    std::optional<std::string> summary;
    std::optional<std::string> requestedAt;
    std::optional<std::string> approvedAt;
    std::optional<std::string> approvedBy;
    std::optional<std::string> note;

    bool operator==(const ZuzaApproval&) const = default;
};

struct ZuzaDepartmentTask {
    std::string id;
    std::string role;
    std::string phase;
    std::vector<std::string> dependsOn;
    bool synthesis = false;
    std::string status;
    std::int64_t attempts = 0;

    bool operator==(const ZuzaDepartmentTask&) const = default;
};

struct ZuzaShotState {
    std::string id;
    std::optional<std::string> status;
    // Optional here, unlike ZuzaProductionShot::take, which defaults to 0.
    std::optional<std::int64_t> take;
    std::optional<std::int64_t> selectedCandidate;

    bool operator==(const ZuzaShotState&) const = default;
};

struct ZuzaReviewRequest {
    std::string shotId;
    std::string note;
    std::string status;
    std::string recordedAt;
    std::optional<std::string> appliedAt;
    std::optional<std::int64_t> archivedTake;

    // shotId + ":" + recordedAt, unescaped; not guaranteed unique.
    std::string id() const { return shotId + ":" + recordedAt; }

    bool operator==(const ZuzaReviewRequest&) const = default;
};

struct ZuzaJob {
    // Only the id is required; every other job field may be absent.
    std::string id;
    std::optional<std::string> kind;
    std::optional<std::string> status;
    std::optional<std::string> shotId;
    std::optional<std::string> error;

    bool operator==(const ZuzaJob&) const = default;
};

struct ZuzaModelConfiguration {
    std::string imageMaster;
    std::string imageShot;
    std::string video;
    std::string visionInspector;
    std::string speechAsr;
    std::string speechTts;
    std::string sfx;
    std::string music;

    bool operator==(const ZuzaModelConfiguration&) const = default;
};

struct ZuzaProductionConfiguration {
    std::string mode;
    // The zero defaults and empty model names are only placeholders, and operator== does not tell
    // them apart from decoded zeros and empty names.
    std::int64_t takesPerShot = 0;
    bool generateScore = false;
    bool inspectGeneratedMedia = false;
    std::int64_t maxParallelAgents = 0;
    std::int64_t piTimeoutSeconds = 0;
    std::int64_t mediaTimeoutSeconds = 0;
    // Compared field by field as part of this record's equality.
    ZuzaModelConfiguration models;

    bool operator==(const ZuzaProductionConfiguration&) const = default;
};

// Fields in alphabetical order, as the contract declares them.
struct ZuzaArtifact {
    std::int64_t bytes = 0;
    std::string contentType;
    std::string createdAt;
    std::string kind;
    std::string path; // absolute when it begins with "/", else below the project folder
    std::string sha256;
    std::string source;

    // kind + ":" + path + ":" + sha256.
    std::string id() const { return kind + ":" + path + ":" + sha256; }

    // Also compares bytes, contentType, createdAt and source, which id() leaves out, so two
    // artifacts with the same id() can still compare unequal.
    bool operator==(const ZuzaArtifact&) const = default;
};

struct ZuzaProof {
    bool creation = false;
    bool clips = false;
    bool assembly = false;
    bool dialogue = false;
    bool sound = false;
    bool captions = false;
    bool inspection = false;
    bool review = false;
    bool humanReview = false;
    bool delivery = false;

    // Number of true flags, 0 to 10.
    int completedCount() const {
        // Each flag converts to 0 or 1 before the sum; with only creation, clips and delivery set
        // the count is 3. A new flag counts only once it is added to this sum.
        return int(creation) + int(clips) + int(assembly) + int(dialogue) + int(sound) +
               int(captions) + int(inspection) + int(review) + int(humanReview) + int(delivery);
    }

    bool operator==(const ZuzaProof&) const = default;
};

struct ZuzaIssue {
    std::string code;
    std::string message;
    bool blocking = false;
    std::optional<std::string> recordedAt;

    // The id is the code alone, so two issues with the same code share one id.
    std::string id() const { return code; }

    bool operator==(const ZuzaIssue&) const = default;
};

// film-project.json.
struct ZuzaProject {
    std::string contractVersion;
    std::string projectId;
    std::string title;
    std::string idea;
    std::string createdAt;
    std::string updatedAt;
    std::string status;
    std::string phase;
    ZuzaBrief brief;
    // std::map orders its keys alphabetically, not in pipeline order; pendingGate walks kZuzaGates
    // to get pipeline order.
    std::map<std::string, ZuzaApproval> approvals; // keyed by gate word
    std::vector<ZuzaDepartmentTask> departments;
    std::vector<ZuzaShotState> shots;
    std::vector<ZuzaReviewRequest> reviewRequests;
    std::vector<ZuzaJob> jobs;
    ZuzaProductionConfiguration production;
    std::vector<ZuzaArtifact> artifacts; // the newest record of a kind stands last
    ZuzaProof proof;
    std::vector<ZuzaIssue> issues;

    bool operator==(const ZuzaProject&) const = default;
};

// treatment.json.
struct ZuzaTreatment {
    std::string title;
    std::string logline;
    std::string synopsis;
    std::string theme;
    // Compared in order, so reordered beats make two treatments unequal.
    std::vector<std::string> beats; // story order
    std::string visualLanguage;
    std::string soundLanguage;

    bool operator==(const ZuzaTreatment&) const = default;
};

// Delivery target; fields in alphabetical order, as the contract declares them.
struct ZuzaTarget {
    // Every target field is optional, so an empty target is a valid value.
    std::optional<std::string> aspectRatio;
    std::optional<std::string> audience;
    std::optional<double> durationSeconds;
    std::optional<std::int64_t> fps;
    std::optional<std::int64_t> height;
    std::optional<std::string> language;
    std::optional<std::string> platform;
    std::optional<std::string> rating;
    std::optional<std::string> usage;
    std::optional<std::int64_t> width;

    bool operator==(const ZuzaTarget&) const = default;
};

struct ZuzaCastMember {
    std::string id;
    std::string name;
    std::string visual;
    std::string wardrobe;
    std::string voice;
    // No seed is a state distinct from seed 0.
    std::optional<std::int64_t> seed;

    bool operator==(const ZuzaCastMember&) const = default;
};

struct ZuzaLocation {
    std::string id;
    std::string name;
    std::string visual;
    std::string ambience;
    std::optional<std::int64_t> seed;

    bool operator==(const ZuzaLocation&) const = default;
};

struct ZuzaDialogueLine {
    std::string speaker;
    std::string text;
    // Seconds from the shot's own start; a handoff copies dialogue lines with these times
    // unchanged rather than shifting them onto its millisecond timeline.
    double startSeconds = 0;
    std::string delivery;

    bool operator==(const ZuzaDialogueLine&) const = default;
};

struct ZuzaSoundEffect {
    std::string prompt;
    double startSeconds = 0;
    double durationSeconds = 0;
    double levelDb = 0;
    std::int64_t seed = 0;

    bool operator==(const ZuzaSoundEffect&) const = default;
};

struct ZuzaProductionShot {
    std::string id;
    std::string purpose;
    std::string framePrompt;
    std::string prompt; // the motion prompt
    // In a handoff this becomes whole milliseconds; a value that is not finite or whose
    // milliseconds do not fit 64 bits is StoryreelHandoffError::invalidDuration with this shot's
    // id.
    double durationSeconds = 0;
    std::int64_t seed = 0;
    // Ids to be matched against ZuzaProductionPlan::cast; nothing here checks that they exist.
    std::vector<std::string> characters; // cast member ids
    std::string location;                // location id
    std::vector<ZuzaDialogueLine> dialogue;
    std::vector<ZuzaSoundEffect> soundEffects;
    std::string transition;
    std::string status;
    std::int64_t take = 0;
    // Absent means no candidate is chosen, which differs from candidate 0.
    std::optional<std::int64_t> selectedCandidate;
    std::optional<std::int64_t> selectedSeed; // stands for seed in a handoff when present

    bool operator==(const ZuzaProductionShot&) const = default;
};

// production-plan.json.
struct ZuzaProductionPlan {
    std::string contractVersion; // carried as read, never compared
    std::string projectId;
    std::string title;
    std::string createdAt;
    ZuzaTarget target;
    std::string scorePrompt;
    std::vector<ZuzaCastMember> cast;
    std::vector<ZuzaLocation> locations;
    std::vector<ZuzaProductionShot> shots; // film order
    // A value that is not finite or too large for 64-bit milliseconds is invalidDuration without a
    // shot id when a handoff is built.
    double plannedDurationSeconds = 0;

    bool operator==(const ZuzaProductionPlan&) const = default;
};

} // namespace reelbase
