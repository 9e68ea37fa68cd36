#include <reelbase/StoryreelHandoffBuilder.h>

#include "AtomicFile.h"
#include "Sha256.h"
#include "StoryreelExportedKinds.h"
#include "StoryreelHandoffJson.h"

#include <array>
#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <system_error>

namespace reelbase {

namespace detail {

namespace {

constexpr std::array<std::string_view, 29> kExportedKinds = {
    "cast-master",      "location-master",      "shot-keyframe",   "shot-clip",
    "dialogue",         "sound-effect",         "score",           "subtitle-srt",
    "subtitle-vtt",     "caption-receipt",      "edit-block",      "edit-block-receipt",
    "rough-cut",        "final-master",         "delivery-master", "poster",
    "thumbnail",        "technical-review",     "creative-review", "media-inspection",
    "inspection-frame", "review-frame",         "dialogue-qc",     "sound-qc",
    "take-selection",   "production-readiness", "review-package",  "human-review",
    "delivery",
};

} // namespace

std::span<const std::string_view> storyreelExportedKinds() {
    return kExportedKinds;
}

bool isStoryreelExportedKind(std::string_view kind) {
    static const std::set<std::string_view> kinds(kExportedKinds.begin(), kExportedKinds.end());
    return kinds.contains(kind);
}

} // namespace detail

namespace {

namespace fs = std::filesystem;

// Elements of a normal path, without the empty one a trailing "/" leaves.
std::vector<fs::path> elements(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const fs::path& part : path) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// Component by component, so "/films/alpha-old" is not inside "/films/alpha";
// the folder itself is not inside either.
bool liesStrictlyInside(const fs::path& file, const fs::path& folder) {
    std::vector<fs::path> fileParts = elements(file);
    std::vector<fs::path> folderParts = elements(folder);
    if (fileParts.size() <= folderParts.size()) {
        return false;
    }
    for (std::size_t i = 0; i < folderParts.size(); ++i) {
        if (fileParts[i] != folderParts[i]) {
            return false;
        }
    }
    return true;
}

bool hasParentPiece(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Proves the artifact may go into a handoff. The file hashed is the resolved
// location that passed the inside-the-folder check, so a link at the recorded
// path that is swapped after the check cannot slip in another file.
void validate(const ZuzaArtifact& artifact, const ZuzaWorkspaceSnapshot& snapshot) {
    const std::string& path = artifact.path;
    if (!path.empty() && path.front() == '/') {
        throw StoryreelHandoffError::unsafeArtifactPath(path);
    }
    if (hasParentPiece(path)) {
        throw StoryreelHandoffError::unsafeArtifactPath(path);
    }

    // The system calls would see the path only up to the NUL: another file.
    if (path.find('\0') != std::string::npos) {
        throw StoryreelHandoffError::missingArtifact(path);
    }

    // A location that cannot be resolved (a link loop, say) names no file
    // that could be opened: it is missing.
    fs::path location = snapshot.artifactURL(artifact);
    std::error_code error;
    fs::path folder = fs::weakly_canonical(snapshot.root, error);
    if (error) {
        throw StoryreelHandoffError::missingArtifact(path);
    }
    fs::path resolved = fs::weakly_canonical(location, error);
    if (error) {
        throw StoryreelHandoffError::missingArtifact(path);
    }
    if (!liesStrictlyInside(resolved, folder)) {
        throw StoryreelHandoffError::unsafeArtifactPath(path);
    }
    if (!fs::exists(fs::status(location, error))) {
        throw StoryreelHandoffError::missingArtifact(path);
    }

    std::string actual = detail::sha256File(resolved);
    if (actual != artifact.sha256) {
        throw StoryreelHandoffError::hashMismatch(path, artifact.sha256, actual);
    }
}

std::string stableAssetID(const ZuzaArtifact& artifact) {
    // nlohmann's default object keeps its keys sorted and dump() neither
    // escapes "/" nor adds whitespace: {"path":"…","sha256":"…"}.
    nlohmann::json key = nlohmann::json::object();
    key["path"] = artifact.path;
    key["sha256"] = artifact.sha256;
    std::string digest = detail::sha256Bytes(key.dump());
    return "zuza_asset_" + digest.substr(detail::kContentHashPrefix.size(), 20);
}

// Seconds to whole milliseconds, halves away from zero; absent when the
// result is not finite or does not fit int64_t.
std::optional<std::int64_t> milliseconds(double seconds) {
    double value = std::round(seconds * 1000.0);
    // 2^63 is the first double outside int64_t; NaN fails both comparisons.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

std::string currentTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

} // namespace

StoryreelHandoff StoryreelHandoffBuilder::build(const ZuzaWorkspaceSnapshot& snapshot,
                                                const std::string& projectRoot,
                                                const std::optional<std::string>& exportedAt) {
    if (!snapshot.productionPlan) {
        throw StoryreelHandoffError::productionPlanMissing();
    }
    const ZuzaProductionPlan& plan = *snapshot.productionPlan;
    const ZuzaProject& project = snapshot.project;

    std::vector<StoryreelHandoffAsset> assets;
    for (const ZuzaArtifact& artifact : project.artifacts) {
        if (!detail::isStoryreelExportedKind(artifact.kind)) {
            continue;
        }
        validate(artifact, snapshot);
        StoryreelHandoffAsset asset;
        asset.id = stableAssetID(artifact);
        asset.kind = artifact.kind;
        asset.relativePath = artifact.path;
        asset.sha256 = artifact.sha256;
        asset.bytes = artifact.bytes;
        asset.contentType = artifact.contentType;
        asset.source = artifact.source;
        assets.push_back(std::move(asset));
    }

    // Artifacts with one path validate only with one hash, so they share one
    // id: which of them the table keeps cannot change a shot's link.
    std::map<std::string, const StoryreelHandoffAsset*, std::less<>> byPath;
    for (const StoryreelHandoffAsset& asset : assets) {
        byPath.insert_or_assign(asset.relativePath, &asset);
    }
    auto assetIdAt = [&](const std::string& path) -> std::optional<std::string> {
        auto it = byPath.find(path);
        return it == byPath.end() ? std::nullopt : std::optional<std::string>(it->second->id);
    };

    std::vector<StoryreelHandoffShot> shots;
    shots.reserve(plan.shots.size());
    std::int64_t start = 0;
    for (std::size_t order = 0; order < plan.shots.size(); ++order) {
        const ZuzaProductionShot& planned = plan.shots[order];
        std::optional<std::int64_t> duration = milliseconds(planned.durationSeconds);
        std::int64_t end = 0;
        if (!duration || __builtin_add_overflow(start, *duration, &end)) {
            throw StoryreelHandoffError::invalidDuration(planned.id);
        }
        StoryreelHandoffShot shot;
        shot.id = planned.id;
        shot.order = static_cast<std::int64_t>(order);
        shot.purpose = planned.purpose;
        shot.prompt = planned.prompt;
        shot.framePrompt = planned.framePrompt;
        shot.timelineStartMilliseconds = start;
        shot.durationMilliseconds = *duration;
        shot.characterIds = planned.characters;
        shot.locationId = planned.location;
        shot.transition = planned.transition;
        shot.take = planned.take;
        shot.seed = planned.selectedSeed.value_or(planned.seed);
        shot.keyframeAssetId = assetIdAt("frames/" + planned.id + ".png");
        shot.clipAssetId = assetIdAt("clips/" + planned.id + ".mp4");
        shot.dialogue = planned.dialogue;
        shot.soundEffects = planned.soundEffects;
        shots.push_back(std::move(shot));
        start = end;
    }

    std::optional<std::int64_t> plannedDuration = milliseconds(plan.plannedDurationSeconds);
    if (!plannedDuration) {
        throw StoryreelHandoffError::invalidDuration(std::nullopt);
    }

    StoryreelHandoff handoff;
    handoff.contractVersion = std::string(StoryreelHandoff::contract);
    handoff.exportedAt = exportedAt ? *exportedAt : currentTimeText();
    handoff.source.projectId = project.projectId;
    handoff.source.projectRoot = projectRoot;
    handoff.source.runManifest = "run.json";
    handoff.source.projectContractVersion = project.contractVersion;
    handoff.source.updatedAt = project.updatedAt;

    handoff.project.title = project.title;
    handoff.project.idea = project.idea;
    if (snapshot.treatment) {
        handoff.project.logline = snapshot.treatment->logline;
        handoff.project.synopsis = snapshot.treatment->synopsis;
        handoff.project.theme = snapshot.treatment->theme;
    }
    handoff.project.durationMilliseconds = *plannedDuration;
    handoff.project.fps = plan.target.fps.value_or(24);
    handoff.project.aspectRatio = plan.target.aspectRatio.value_or("16:9");
    handoff.project.width = plan.target.width;
    handoff.project.height = plan.target.height;

    handoff.cast = plan.cast;
    handoff.locations = plan.locations;
    handoff.shots = std::move(shots);
    handoff.assets = std::move(assets);
    handoff.proof = project.proof;
    return handoff;
}

std::string StoryreelHandoffBuilder::write(const StoryreelHandoff& handoff,
                                           const std::filesystem::path& file) {
    // Sorted keys come with nlohmann's default std::map objects; "/" is never escaped.
    std::string bytes = toJson(handoff).dump(2);
    bytes += '\n';
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    detail::writeFileAtomically(file, bytes);
    // What this call wrote; reading the file back could see another writer's.
    return detail::sha256Bytes(bytes);
}

std::string StoryreelHandoffBuilder::sha256(const std::filesystem::path& file) {
    return detail::sha256File(file);
}

std::string StoryreelHandoffBuilder::sha256(std::string_view bytes) {
    return detail::sha256Bytes(bytes);
}

} // namespace reelbase
