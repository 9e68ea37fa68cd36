#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace reelbase {

// The timeline editor's reply to an import or a dry-run import: the one
// record of the system whose JSON keys are snake case ("ok", "project_id",
// "episode_id", "imported_scenes", "imported_shots", "imported_assets",
// "project_url"). A receipt whose `ok` is false is still a receipt; the
// caller decides what it means.
struct StoryreelImportReceipt {
    bool ok = false;
    std::string projectId;
    std::optional<std::string> episodeId;
    std::optional<std::int64_t> importedScenes;
    std::optional<std::int64_t> importedShots;
    std::optional<std::int64_t> importedAssets;
    std::optional<std::string> projectURL; // text, not parsed as a location

    bool operator==(const StoryreelImportReceipt&) const = default;
};

} // namespace reelbase
