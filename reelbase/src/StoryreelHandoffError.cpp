/*
 * Builds the errors a handoff build throws: each factory pairs a Kind with a readable message and
 * also stores the raw values (path, expected and actual hash, shot id) in fields, so callers can
 * branch on them without parsing the text. Paths and the expected hash go through shown() before
 * entering the message, while the fields keep the original bytes, NULs included.
 */
#include <reelbase/StoryreelHandoff.h>

#include <utility>

namespace reelbase {

namespace {

// A NUL byte would end the text wherever it is shown as a C string.
std::string shown(const std::string& path) {
    // Reserving the input size is a lower bound: each NUL adds one character, so the bytes 'a',
    // NUL, 'b' become the four characters a, backslash, 0, b.
    std::string text;
    text.reserve(path.size());
    for (char c : path) {
        if (c == '\0') {
            text += "\\0";
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

StoryreelHandoffError::StoryreelHandoffError(Kind kind, const std::string& text)
    : Error(text), kind_(kind) {}

StoryreelHandoffError StoryreelHandoffError::unsafeArtifactPath(std::string path) {
    StoryreelHandoffError error(Kind::unsafeArtifactPath,
                                "The handoff contains an unsafe artifact path: " + shown(path));
    error.path_ = std::move(path);
    return error;
}

StoryreelHandoffError StoryreelHandoffError::missingArtifact(std::string path) {
    StoryreelHandoffError error(Kind::missingArtifact,
                                "The handoff artifact is missing: " + shown(path));
    error.path_ = std::move(path);
    return error;
}

StoryreelHandoffError StoryreelHandoffError::hashMismatch(std::string path, std::string expected,
                                                          std::string actual) {
    // Only the recorded hash passes through shown(); in the builder, actual is the freshly
    // computed hash of the file.
    StoryreelHandoffError error(Kind::hashMismatch, "Artifact hash mismatch for " + shown(path) +
                                                        ". Expected " + shown(expected) + ", got " +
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
    // With a shot id the message names that shot; the builder passes nullopt when the plan's total
    // planned duration fails to convert. Both arms are std::string so the conditional has one
    // type.
    StoryreelHandoffError error(
        Kind::invalidDuration,
        shotId ? "The duration of shot " + *shotId + " cannot be placed on the Storyreel timeline."
               : std::string("The planned duration of the production plan cannot be placed on the "
                             "Storyreel timeline."));
    error.shotId_ = std::move(shotId);
    return error;
}

} // namespace reelbase
