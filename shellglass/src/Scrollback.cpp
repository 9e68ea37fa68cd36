#include "Scrollback.h"

#include <algorithm>
#include <utility>

namespace shellglass {

Scrollback::Scrollback(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}

Scrollback::Block& Scrollback::blockFor(size_t words) {
    if (blocks_.empty() || blocks_.back().size + words > blocks_.back().capacity) {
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
    }
    return blocks_.back();
}

void Scrollback::push(const Cell* cells, size_t count) {
    if (count_ == ring_.size())
        dropOldest();
    runs_.clear();
    marks_.clear();
    for (size_t i = 0; i < count; ++i) {
        const Cell& c = cells[i];
        if (runs_.empty() || c.fg != runs_.back().fg || c.bg != runs_.back().bg ||
            c.attrs != runs_.back().attrs)
            runs_.push_back(Run{static_cast<uint32_t>(i), c.fg, c.bg, c.attrs});
        if (c.mark != 0)
            marks_.emplace_back(static_cast<uint32_t>(i), c.mark);
    }
    const Record record{0, 0, static_cast<uint32_t>(count), static_cast<uint32_t>(runs_.size()),
                        static_cast<uint32_t>(marks_.size())};
    Block& block = blockFor(record.words());
    const size_t offset = block.size;
    block.size += record.words();
    uint32_t* out = block.words.get() + offset;
    for (size_t i = 0; i < count; ++i)
        *out++ = cells[i].width == 0 ? kContinuation : cells[i].ch;
    for (const Run& run : runs_) {
        *out++ = run.start;
        *out++ = run.fg;
        *out++ = run.bg;
        *out++ = run.attrs;
    }
    for (const auto& [column, mark] : marks_) {
        *out++ = column;
        *out++ = mark;
    }
    Record& stored = ring_[next_];
    stored = record;
    stored.block = firstBlock_ + blocks_.size() - 1;
    stored.offset = static_cast<uint32_t>(offset);
    if (++next_ == ring_.size())
        next_ = 0;
    ++count_;
}

void Scrollback::dropOldest() {
    if (count_ == 0)
        return;
    --count_;
    // Blocks before the one that holds the new oldest line are no longer used.
    const uint64_t keep =
        count_ == 0 ? firstBlock_ + blocks_.size() : ring_[slot(count_ - 1)].block;
    while (firstBlock_ < keep) {
        retire(std::move(blocks_.front()));
        blocks_.pop_front();
        ++firstBlock_;
    }
}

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
            out[i] = Cell{0, 0, run[1], run[2], static_cast<uint8_t>(run[3]), 1};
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
