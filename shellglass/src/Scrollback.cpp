#include "Scrollback.h"

#include <utility>

namespace shellglass {

Scrollback::Scrollback(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}

void Scrollback::push(const Cell* cells, size_t count) {
    ring_[next_].assign(cells, cells + count);
    if (++next_ == ring_.size())
        next_ = 0;
    if (count_ < ring_.size())
        ++count_;
}

bool Scrollback::popNewest(std::vector<Cell>& out) {
    if (count_ == 0)
        return false;
    next_ = (next_ + ring_.size() - 1) % ring_.size();
    --count_;
    out = std::move(ring_[next_]);
    ring_[next_].clear();
    return true;
}

const std::vector<Cell>& Scrollback::line(size_t fromNewest) const {
    return ring_[(next_ + ring_.size() - 1 - fromNewest) % ring_.size()];
}

} // namespace shellglass
