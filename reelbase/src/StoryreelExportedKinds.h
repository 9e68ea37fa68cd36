#pragma once

#include <span>
#include <string_view>

namespace reelbase::detail {

// The 29 artifact kinds a handoff carries, in the order the contract lists
// them (the order carries no meaning).
std::span<const std::string_view> storyreelExportedKinds();

bool isStoryreelExportedKind(std::string_view kind);

} // namespace reelbase::detail
