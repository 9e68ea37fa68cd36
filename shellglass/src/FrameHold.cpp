/*
 * begin marks a hold as starting at now with the given cursor, resizes the kept rows to the
 * requested count while reusing their storage, and returns them for the caller to fill.
 */
#include "FrameHold.h"

namespace shellglass {

std::vector<std::vector<Cell>>& FrameHold::begin(int rows, int64_t now, VTermPos cursor,
                                                 bool visible) {
    held_ = true;
    since_ = now;
    cursor_ = cursor;
    cursorVisible_ = visible;
    rows_.resize(static_cast<size_t>(rows));
    return rows_;
}

} // namespace shellglass
