/*
 * Keeps scrolled-off lines in a ring of records that point into a deque of word blocks numbered by
 * a running sequence. push packs a line's characters, style runs and marks contiguously at the end
 * of the newest block and writes its record at next_. read unpacks a record back into cells, and
 * popNewest undoes the latest push. Dropping the oldest line frees the blocks older than the one
 * holding the new oldest line, and up to kSpareBlocks retired blocks wait in spare_ for newBlock
 * to reuse.
 */
#include "Scrollback.h"

#include <algorithm>
#include <utility>

namespace shellglass {

// A zero capacity still gets one slot, so slot() and the full check in push always have a ring to
// index.
Scrollback::Scrollback(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}

// Reuses only the last retired spare, and only when it fits the request; otherwise it allocates at
// least kBlockWords, or more for a single larger line.
Scrollback::Block& Scrollback::newBlock(size_t words) {
    Block block;
    if (!spare_.empty() && spare_.back().capacity >= words) {
        block = std::move(spare_.back());
        spare_.pop_back();
    } else {
        block.capacity = std::max(kBlockWords, words);
        block.words = std::make_unique_for_overwrite<uint32_t[]>(block.capacity);
    }
    block.size = 0;
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

void Scrollback::push(const Cell* cells, size_t count) {
    if (count_ == ring_.size())
        dropOldest();
    // Written straight into the block, with room for the most runs a line can have.
    Block* block = &blockFor(5 * count);
    uint32_t* first = block->words.get() + block->size;
    uint32_t* run = first + count;
    uint32_t marks = 0;
    for (size_t i = 0; i < count; ++i) {
        const Cell& c = cells[i];
        first[i] = c.width == 0 ? kContinuation : c.ch;
        const uint32_t style = c.attrs | uint32_t{c.extras} << 8;
        // run[-3..-1] are the previous run's colours and style. For three cells whose third has a
        // new foreground, runs start at columns 0 and 2, giving 3 + 8 = 11 words.
        if (i == 0 || c.fg != run[-3] || c.bg != run[-2] || style != run[-1]) {
            run[0] = static_cast<uint32_t>(i);
            run[1] = c.fg;
            run[2] = c.bg;
            run[3] = style;
            run += 4;
        }
        marks += c.mark != 0;
    }
    Record record{0, 0, static_cast<uint32_t>(count),
                  static_cast<uint32_t>((run - first - count) / 4), marks};
    if (marks != 0) {
        // Marks go after the runs: in this block if it has room, or the line moves on.
        Block* roomy = &blockFor(record.words());
        // The earlier block pointer is still valid, as deque push_back keeps references; the
        // characters and runs move so the whole line stays contiguous.
        if (roomy != block) {
            run = std::copy(first, run, roomy->words.get() + roomy->size);
            block = roomy;
        }
        for (size_t i = 0; i < count; ++i) {
            if (cells[i].mark != 0) {
                run[0] = static_cast<uint32_t>(i);
                run[1] = cells[i].mark;
                run += 2;
            }
        }
    }
    record.block = firstBlock_ + blocks_.size() - 1;
    record.offset = static_cast<uint32_t>(block->size);
    block->size += record.words();
    ring_[next_] = record;
    if (++next_ == ring_.size())
        next_ = 0;
    ++count_;
}

void Scrollback::dropBlocksBefore(uint64_t keep) {
    while (firstBlock_ < keep) {
        retire(std::move(blocks_.front()));
        blocks_.pop_front();
        ++firstBlock_;
    }
}

// Beyond kSpareBlocks the block is left alone and freed when the caller pops it.
void Scrollback::retire(Block&& block) {
    if (spare_.size() < kSpareBlocks)
        spare_.push_back(std::move(block));
}

size_t Scrollback::read(size_t fromNewest, Cell* out, size_t columns) const {
    if (fromNewest >= count_)
        return 0;
    const Record& record = ring_[slot(fromNewest)];
    const uint32_t* words = blocks_[record.block - firstBlock_].words.get() + record.offset;
    const size_t length = std::min<size_t>(record.length, columns);
    const uint32_t* runs = words + record.length;
    for (uint32_t r = 0; r < record.runs; ++r) {
        const uint32_t* run = runs + 4 * r;
        const size_t end = r + 1 < record.runs ? run[4] : record.length;
        for (size_t i = run[0]; i < std::min(end, length); ++i)
            out[i] = Cell{0,
                          0,
                          run[1],
                          run[2],
                          static_cast<uint8_t>(run[3]),
                          1,
                          static_cast<uint16_t>(run[3] >> 8)};
    }
    for (size_t i = 0; i < length; ++i) {
        if (words[i] == kContinuation) {
            out[i].width = 0;
            if (i > 0)
                out[i - 1].width = 2;
        } else {
            out[i].ch = words[i];
        }
    }
    const uint32_t* marks = runs + 4 * size_t{record.runs};
    for (uint32_t m = 0; m < record.marks; ++m)
        if (marks[2 * m] < length)
            out[marks[2 * m]].mark = marks[2 * m + 1];
    return length;
}

bool Scrollback::popNewest(std::vector<Cell>& out) {
    if (count_ == 0)
        return false;
    const Record record = ring_[slot(0)];
    out.resize(record.length);
    // Read before next_ moves back, while slot(0) still names this line.
    read(0, out.data(), record.length);
    next_ = next_ == 0 ? ring_.size() - 1 : next_ - 1;
    --count_;
    // The newest line is the last one in the newest block.
    Block& block = blocks_.back();
    block.size = record.offset;
    // Empty lines before it may still point into the block.
    const uint64_t newestBlock = firstBlock_ + blocks_.size() - 1;
    if (block.size == 0 && (count_ == 0 || ring_[slot(0)].block < newestBlock)) {
        retire(std::move(block));
        blocks_.pop_back();
    }
    return true;
}

} // namespace shellglass
