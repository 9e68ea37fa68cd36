#pragma once

// How the pages find a file of the project: one scan of project.artifacts from the newest
// record to the oldest, taking the first whose kind equals `kind` exactly and whose path ends
// with `suffix` (both on the same record). The location is the record's path unchanged when
// it begins with "/", otherwise under the project folder; the file's existence is not tested.

#include <reelbase/ZuzaProjectLoader.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pages {

std::optional<std::filesystem::path>
artifactLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot, std::string_view kind,
                 std::string_view suffix = {});

// The same look-up among `records` only, for finding many files of a few kinds with one
// scan of a film's tens of thousands of records: `recordsOfKinds` keeps those of the kinds
// asked, in file order.
using ArtifactRecords = std::vector<const reelbase::ZuzaArtifact*>;
ArtifactRecords recordsOfKinds(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                               std::initializer_list<std::string_view> kinds);
std::optional<std::filesystem::path>
artifactLocation(const reelbase::ZuzaWorkspaceSnapshot& snapshot, const ArtifactRecords& records,
                 std::string_view kind, std::string_view suffix = {});

// The newest "shot-keyframe" record ending in "/<id>.png", and "shot-clip" in "/<id>.mp4".
std::optional<std::filesystem::path> shotKeyframe(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                                  const std::string& shotId);
std::optional<std::filesystem::path> shotClip(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                              const std::string& shotId);

} // namespace pages
