#pragma once

#include "Cell.h"

#include <cstddef>
#include <vector>

namespace shellglass {

// Lines that scrolled off the top of the main screen, newest last, in a fixed ring.
class Scrollback {
public:
    static constexpr size_t kDefaultCapacity = 10000;

    explicit Scrollback(size_t capacity = kDefaultCapacity);

    size_t size() const { return count_; }

    // Copies a new newest line into a slot whose storage is reused; evicts the oldest line
    // when full.
    void push(const Cell* cells, size_t count);
    // Moves the newest line into `out`; false when empty.
    bool popNewest(std::vector<Cell>& out);
    // 0 is the newest line. Lines are stored without their trailing blanks.
    const std::vector<Cell>& line(size_t fromNewest) const;

private:
    std::vector<std::vector<Cell>> ring_;
    size_t next_ = 0; // where the next line goes
    size_t count_ = 0;
};

} // namespace shellglass
