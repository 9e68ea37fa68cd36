#pragma once

// The handoff document through which a finished film passes into the Storyreel
// timeline editor, and the error type of building and checking one. Plain
// values; their JSON form lives in the framework's decoding layer, and the
// writer sorts keys at every level.

#include <reelbase/Error.h>
#include <reelbase/ZuzaModels.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reelbase {

struct StoryreelHandoffSource {
    std::string projectId;
    std::string projectRoot; // the project folder as the caller gave it
    std::string runManifest; // always the file name "run.json"
    std::string projectContractVersion;
    std::string updatedAt;

    bool operator==(const StoryreelHandoffSource&) const = default;
};

struct StoryreelHandoffProject {
    std::string title;
    std::string idea;
    std::optional<std::string> logline; // the treatment's, absent without one
    std::optional<std::string> synopsis;
    std::optional<std::string> theme;
    std::int64_t durationMilliseconds = 0;
    std::int64_t fps = 0;
    std::string aspectRatio;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    bool operator==(const StoryreelHandoffProject&) const = default;
};

// One planned shot on the film's millisecond timeline.
struct StoryreelHandoffShot {
    std::string id;
    std::int64_t order = 0; // from 0
    std::string purpose;
    std::string prompt;
    std::string framePrompt;
    std::int64_t timelineStartMilliseconds = 0;
    std::int64_t durationMilliseconds = 0;
    std::vector<std::string> characterIds;
    std::string locationId;
    std::string transition;
    std::int64_t take = 0;
    std::int64_t seed = 0;
    std::optional<std::string> keyframeAssetId; // an id among the handoff's assets
    std::optional<std::string> clipAssetId;
    std::vector<ZuzaDialogueLine> dialogue; // the plan's own second-based times
    std::vector<ZuzaSoundEffect> soundEffects;

    bool operator==(const StoryreelHandoffShot&) const = default;
};

// One verified media file.
struct StoryreelHandoffAsset {
    std::string id;           // "zuza_asset_" + 20 lower-case hex digits
    std::string kind;         // one of the exported artifact kinds
    std::string relativePath; // the artifact's recorded path, "/"-separated
    std::string sha256;       // "sha256:" + 64 lower-case hex digits
    std::int64_t bytes = 0;   // as the project records it
    std::string contentType;
    std::string source;

    bool operator==(const StoryreelHandoffAsset&) const = default;
};

struct StoryreelHandoff {
    static constexpr std::string_view contract = "vornline/zuza-storyreel-handoff.v1";

    std::string contractVersion;
    std::string exportedAt; // ISO 8601 when the builder makes it
    StoryreelHandoffSource source;
    StoryreelHandoffProject project;
    std::vector<ZuzaCastMember> cast;
    std::vector<ZuzaLocation> locations;
    std::vector<StoryreelHandoffShot> shots;   // film order
    std::vector<StoryreelHandoffAsset> assets; // the project's artifact order
    ZuzaProof proof;

    bool operator==(const StoryreelHandoff&) const = default;
};

// Why a film cannot go into a handoff. Paths are the artifact paths exactly as
// the project records them.
class StoryreelHandoffError : public Error {
public:
    enum class Kind {
        unsafeArtifactPath,
        missingArtifact,
        hashMismatch,
        productionPlanMissing,
        // A shot or planned duration that is not finite, or whose milliseconds
        // (or the running timeline position) do not fit a signed 64-bit integer.
        invalidDuration,
    };

    static StoryreelHandoffError unsafeArtifactPath(std::string path);
    static StoryreelHandoffError missingArtifact(std::string path);
    static StoryreelHandoffError hashMismatch(std::string path, std::string expected,
                                              std::string actual);
    static StoryreelHandoffError productionPlanMissing();
    // No shot id: the plan's planned duration.
    static StoryreelHandoffError invalidDuration(std::optional<std::string> shotId);

    Kind kind() const { return kind_; }
    // Empty for the cases without a path.
    const std::string& path() const { return path_; }
    const std::string& expected() const { return expected_; }
    const std::string& actual() const { return actual_; }
    const std::optional<std::string>& shotId() const { return shotId_; }

    bool operator==(const StoryreelHandoffError& other) const {
        return kind_ == other.kind_ && path_ == other.path_ && expected_ == other.expected_ &&
               actual_ == other.actual_ && shotId_ == other.shotId_;
    }

private:
    StoryreelHandoffError(Kind kind, const std::string& text);

    Kind kind_;
    std::string path_;
    std::string expected_;
    std::string actual_;
    std::optional<std::string> shotId_;
};

} // namespace reelbase
