#include "Scrollback.h"

#include <utility>

namespace shellglass {

Scrollback::Scrollback(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}

std::vector<Cell>& Scrollback::pushSlot() {
    std::vector<Cell>& slot = ring_[next_];
    slot.clear();
    next_ = (next_ + 1) % ring_.size();
    if (count_ < ring_.size())
        ++count_;
    return slot;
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
