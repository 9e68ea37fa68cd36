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

// Where an arrow key takes the keyboard from card `index` of `count`, laid out in `columns`:
// Left and Right to the card before and after in plan order, Up and Down to the card above and
// below; Down to a shorter last row with nothing below ends on its last card. At the board's
// edge the card stays.
enum class BoardStep { left, right, up, down };
int boardStepTarget(int index, BoardStep step, int columns, int count);

} // namespace pages
