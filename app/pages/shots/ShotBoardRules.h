#pragma once

// What the shot board and its cards show and offer, as plain functions of the snapshot.

#include <QString>

#include <cstdint>
#include <vector>

namespace pages {

// "SHOT 01" for index 0; three digits from the hundredth shot on.
QString shotNumberText(int index);
// "Take 2".
QString takeText(std::int64_t take);

enum class ShotMenuItem { openClip, showKeyframe, copyPrompt, divider, reroll };
std::vector<ShotMenuItem> shotMenuItems(bool hasClip, bool hasKeyframe);
QString shotMenuText(ShotMenuItem item);

} // namespace pages
