#include <reelbase/StoryreelHandoff.h>

#include <utility>

namespace reelbase {

StoryreelHandoffError::StoryreelHandoffError(Kind kind, const std::string& text)
    : Error(text), kind_(kind) {}

StoryreelHandoffError StoryreelHandoffError::unsafeArtifactPath(std::string path) {
    StoryreelHandoffError error(Kind::unsafeArtifactPath,
                                "The handoff contains an unsafe artifact path: " + path);
    error.path_ = std::move(path);
    return error;
}

StoryreelHandoffError StoryreelHandoffError::missingArtifact(std::string path) {
    StoryreelHandoffError error(Kind::missingArtifact, "The handoff artifact is missing: " + path);
    error.path_ = std::move(path);
    return error;
}

StoryreelHandoffError StoryreelHandoffError::hashMismatch(std::string path, std::string expected,
                                                          std::string actual) {
    StoryreelHandoffError error(Kind::hashMismatch, "Artifact hash mismatch for " + path +
                                                        ". Expected " + expected + ", got " +
                                                        actual + ".");
    error.path_ = std::move(path);
    error.expected_ = std::move(expected);
    error.actual_ = std::move(actual);
    return error;
}

StoryreelHandoffError StoryreelHandoffError::productionPlanMissing() {
    return StoryreelHandoffError(
        Kind::productionPlanMissing,
        "An accepted production plan is required before publishing to Storyreel.");
}

StoryreelHandoffError StoryreelHandoffError::invalidDuration(std::optional<std::string> shotId) {
    StoryreelHandoffError error(
        Kind::invalidDuration,
        shotId ? "The duration of shot " + *shotId + " cannot be placed on the Storyreel timeline."
               : std::string("The planned duration of the production plan cannot be placed on the "
                             "Storyreel timeline."));
    error.shotId_ = std::move(shotId);
    return error;
}

} // namespace reelbase
