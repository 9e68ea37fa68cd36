/*
 * Turns a project's stored review requests into reroll rows in stored order, each pairing the
 * display label of the shot id with the id and note as stored. It finds the review package's
 * location through the shared artifact lookup.
 */
#include "pages/review/ReviewPlan.h"

#include "pages/kit/ArtifactLookup.h"
#include "theme/StudioText.h"

namespace pages {

std::optional<std::filesystem::path>
reviewPackageLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    return artifactLocation(snapshot, "review-package");
}

std::vector<RerollRow> rerollRows(const reelbase::ZuzaProject& project) {
    std::vector<RerollRow> rows;
    // Reserving the request count keeps the loop to a single allocation.
    rows.reserve(project.reviewRequests.size());
    for (const auto& request : project.reviewRequests) {
        rows.push_back(rerollRow(request));
    }
    return rows;
}

RerollRow rerollRow(const reelbase::ZuzaReviewRequest& request) {
    return rerollRow(request.shotId, request.note);
}

RerollRow rerollRow(const std::string& shotId, const std::string& note) {
    return {StudioText::displayLabel(shotId), shotId, note};
}

} // namespace pages
