/*
 * Finds the path of the newest project artifact of a given kind whose path ends with a suffix,
 * scanning from the last record to the first so that a later record wins. The overload taking
 * records scans a list already filtered by recordsOfKinds instead of every artifact. shotKeyframe
 * and shotClip build the suffix from a shot id.
 */
#include "pages/kit/ArtifactLookup.h"

namespace pages {

namespace {
bool matches(const reelbase::ZuzaArtifact& record, std::string_view kind, std::string_view suffix) {
    // An empty suffix matches every path of the kind.
    return record.kind == kind && std::string_view(record.path).ends_with(suffix);
}
} // namespace

std::optional<std::filesystem::path>
artifactLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot, std::string_view kind,
                 std::string_view suffix) {
    const auto& artifacts = snapshot.project.artifacts;
    // Reverse order makes the most recently appended matching record win over older ones.
    for (auto it = artifacts.rbegin(); it != artifacts.rend(); ++it) {
        if (matches(*it, kind, suffix)) {
            return snapshot.artifactURL(*it);
        }
    }
    return std::nullopt;
}

ArtifactRecords recordsOfKinds(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                               std::initializer_list<std::string_view> kinds) {
    ArtifactRecords records;
    for (const auto& record : snapshot.project.artifacts) {
        for (const std::string_view kind : kinds) {
            if (record.kind == kind) {
                // The break adds a record once even when kinds lists its kind twice. The pointers
                // refer into the snapshot's artifact list and are valid only while that snapshot
                // lives unchanged.
                records.push_back(&record);
                break;
            }
        }
    }
    return records;
}

std::optional<std::filesystem::path>
artifactLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot, const ArtifactRecords& records,
                 std::string_view kind, std::string_view suffix) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (matches(**it, kind, suffix)) {
            return snapshot.artifactURL(**it);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> shotKeyframe(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                                  const std::string& shotId) {
    // The leading "/" anchors the id to a whole file name: for id "s1", a path ending "/s1.png"
    // matches, but one ending "/ss1.png" does not.
    return artifactLocation(snapshot, "shot-keyframe", "/" + shotId + ".png");
}

std::optional<std::filesystem::path> shotClip(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                              const std::string& shotId) {
    return artifactLocation(snapshot, "shot-clip", "/" + shotId + ".mp4");
}

} // namespace pages
