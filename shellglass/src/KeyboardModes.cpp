/*
 * Keeps kitty keyboard flags as one fixed stack per screen, where the entry at index top holds the
 * flags in force; push, pop and set act on the chosen screen's stack and flags reads its top
 * entry.
 */
#include "KeyboardModes.h"

#include <algorithm>

namespace shellglass {

void KeyboardModes::push(bool alternate, int flags) {
    Stack& s = stack(alternate);
    // On a full stack, rotating left drops entries[0] and frees the last slot, so top stays at
    // kDepth - 1.
    if (s.top == kDepth - 1)
        std::rotate(s.entries.begin(), s.entries.begin() + 1, s.entries.end());
    else
        ++s.top;
    s.entries[static_cast<size_t>(s.top)] = flags & KeyEncoder::kAllFlags;
}

void KeyboardModes::pop(bool alternate, int count) {
    Stack& s = stack(alternate);
    // At most kDepth pops; at index 0 each pop only clears, so popping past the bottom leaves
    // flags 0.
    for (int i = 0; i < std::min(count, kDepth); ++i) {
        s.entries[static_cast<size_t>(s.top)] = 0;
        if (s.top > 0)
            --s.top;
    }
}

void KeyboardModes::set(bool alternate, int flags, int how) {
    Stack& s = stack(alternate);
    int& current = s.entries[static_cast<size_t>(s.top)];
    flags &= KeyEncoder::kAllFlags;
    // Any other how leaves the flags as they are.
    if (how == 2)
        current |= flags;
    else if (how == 3)
        current &= ~flags;
    else if (how == 1)
        current = flags;
}

int KeyboardModes::flags(bool alternate) const {
    const Stack& s = alternate ? alternate_ : main_;
    return s.entries[static_cast<size_t>(s.top)];
}

} // namespace shellglass
