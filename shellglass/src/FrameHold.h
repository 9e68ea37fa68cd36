#pragma once

#include "Cell.h"

#include <cstdint>
#include <vector>
#include <vterm.h>

namespace shellglass {

// The last whole frame of a screen while the program draws its next one inside synchronized
// output (mode 2026): what the view shows until the frame ends, or kTimeoutMs have passed, so
// that a program that dies mid-frame cannot freeze the view.
class FrameHold {
public:
    static constexpr int64_t kTimeoutMs = 1000;

    bool held() const { return held_; }
    int64_t since() const { return since_; }
    bool expired(int64_t now) const { return held_ && now - since_ >= kTimeoutMs; }

    // Starts holding; the caller fills the rows it keeps.
    std::vector<std::vector<Cell>>& begin(int rows, int64_t now, VTermPos cursor, bool visible);
    void release() { held_ = false; }

    // Rows 0..rows-1 as held; null for any other.
    const std::vector<Cell>* row(int line) const {
        return held_ && line >= 0 && line < static_cast<int>(rows_.size())
                   ? &rows_[static_cast<size_t>(line)]
                   : nullptr;
    }
    VTermPos cursor() const { return cursor_; }
    bool cursorVisible() const { return cursorVisible_; }

private:
    bool held_ = false;
    int64_t since_ = 0;
    std::vector<std::vector<Cell>> rows_; // kept between frames: no allocation per frame
    VTermPos cursor_{0, 0};
    bool cursorVisible_ = true;
};

} // namespace shellglass
