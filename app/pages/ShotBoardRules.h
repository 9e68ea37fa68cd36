#pragma once

// What the shot board and its cards show and offer, as plain functions of the snapshot.

#include <reelbase/ZuzaProjectLoader.h>

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pages {

// The newest "shot-keyframe" record ending in "/<id>.png", and "shot-clip" in "/<id>.mp4".
std::optional<std::filesystem::path> shotKeyframe(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                                  const std::string& shotId);
std::optional<std::filesystem::path> shotClip(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                              const std::string& shotId);

// "SHOT 01" for index 0; three digits from the hundredth shot on.
QString shotNumberText(int index);
// "Take 2".
QString takeText(std::int64_t take);

enum class ShotMenuItem { openClip, showKeyframe, copyPrompt, divider, reroll };
std::vector<ShotMenuItem> shotMenuItems(bool hasClip, bool hasKeyframe);
QString shotMenuText(ShotMenuItem item);

} // namespace pages
