#include "pages/kit/ArtifactLookup.h"

namespace pages {

std::optional<std::filesystem::path>
artifactLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot, std::string_view kind,
                 std::string_view suffix) {
    const auto& artifacts = snapshot.project.artifacts;
    for (auto it = artifacts.rbegin(); it != artifacts.rend(); ++it) {
        if (it->kind == kind && std::string_view(it->path).ends_with(suffix)) {
            return snapshot.artifactURL(*it);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> shotKeyframe(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                                  const std::string& shotId) {
    return artifactLocation(snapshot, "shot-keyframe", "/" + shotId + ".png");
}

std::optional<std::filesystem::path> shotClip(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                              const std::string& shotId) {
    return artifactLocation(snapshot, "shot-clip", "/" + shotId + ".mp4");
}

} // namespace pages
