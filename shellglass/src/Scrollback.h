#pragma once

#include "Cell.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace shellglass {

// Lines that scrolled off the top of the main screen, newest last, at most `capacity` of
// them. A line is kept compactly (its characters, then runs of one style, then any combining
// marks) in large blocks of words, so keeping one costs a short copy and no allocation; a
// block goes back for reuse once its last line is dropped.
class Scrollback {
public:
    static constexpr size_t kDefaultCapacity = 10000;

    explicit Scrollback(size_t capacity = kDefaultCapacity);

    size_t size() const { return count_; }

    // Keeps a copy of a new newest line; drops the oldest line when full.
    void push(const Cell* cells, size_t count);
    // Moves the newest line into `out`; false when empty.
    bool popNewest(std::vector<Cell>& out);
    // Writes the first `columns` cells of a line (0 is the newest) into `out` and returns how
    // many it wrote: lines are stored without their trailing blanks.
    size_t read(size_t fromNewest, Cell* out, size_t columns) const;

private:
    static constexpr size_t kBlockWords = 64 * 1024;
    static constexpr size_t kSpareBlocks = 2;
    static constexpr uint32_t kContinuation = 0xFFFFFFFFu; // second half of a wide character

    struct Record {
        uint64_t block; // sequence number of the block that holds the line
        uint32_t offset;
        uint32_t length; // cells
        uint32_t runs;   // of 4 words: first column, foreground, background, attributes and extras
        uint32_t marks;  // of 2 words: column, combining character
        size_t words() const { return length + 4 * size_t{runs} + 2 * size_t{marks}; }
    };
    // Words are written in place up to the capacity: no zero fill first.
    struct Block {
        std::unique_ptr<uint32_t[]> words;
        size_t size = 0;
        size_t capacity = 0;
    };

    size_t slot(size_t fromNewest) const {
        // fromNewest < count_ <= ring_.size(): at most one turn back.
        const size_t at = next_ + ring_.size() - 1 - fromNewest;
        return at >= ring_.size() ? at - ring_.size() : at;
    }
    // The newest block, or a new one when it lacks room for `words`.
    Block& blockFor(size_t words) {
        if (!blocks_.empty() && blocks_.back().size + words <= blocks_.back().capacity)
            return blocks_.back();
        return newBlock(words);
    }
    Block& newBlock(size_t words);
    void dropOldest() {
        if (count_ == 0)
            return;
        --count_;
        // Blocks before the one that holds the new oldest line are no longer used.
        const uint64_t keep =
            count_ == 0 ? firstBlock_ + blocks_.size() : ring_[slot(count_ - 1)].block;
        if (firstBlock_ < keep)
            dropBlocksBefore(keep);
    }
    void dropBlocksBefore(uint64_t keep);
    void retire(Block&& block);

    std::vector<Record> ring_;
    size_t next_ = 0; // where the next line's record goes
    size_t count_ = 0;
    std::deque<Block> blocks_;
    uint64_t firstBlock_ = 0; // sequence number of blocks_.front()
    std::vector<Block> spare_;
};

} // namespace shellglass
