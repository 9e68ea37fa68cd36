#pragma once

// What the review page shows and does, decided from the snapshot alone.

#include <reelbase/ZuzaProjectLoader.h>

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace pages {

// The newest "review-package" record's location, whatever its path ends with; its file is
// not looked for here (opening it is, by the project-file rule).
std::optional<std::filesystem::path>
reviewPackageLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot);

// One targeted reroll request as its row shows and sends it: every request, in stored order,
// whatever its status; the shot id and note exactly as stored.
struct RerollRow {
    QString shotLabel;
    std::string shotId;
    std::string note;
    bool operator==(const RerollRow&) const = default;
};
std::vector<RerollRow> rerollRows(const reelbase::ZuzaProject& project);
RerollRow rerollRow(const reelbase::ZuzaReviewRequest& request);
RerollRow rerollRow(const std::string& shotId, const std::string& note);

} // namespace pages
