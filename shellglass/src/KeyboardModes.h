#pragma once

#include "KeyEncoder.h"

#include <array>

namespace shellglass {

// The key encodings a program asked for: kitty's keyboard protocol flags, a stack for each
// screen (so a program that leaves the alternate screen without popping leaves the shell's
// keys alone), and xterm's modifyOtherKeys level.
class KeyboardModes {
public:
    static constexpr int kDepth =
        8; // entries per screen; a push onto a full stack drops the oldest

    void push(bool alternate, int flags);
    void pop(bool alternate, int count);
    // CSI = flags ; how u: 1 sets them, 2 adds them, 3 takes them away.
    void set(bool alternate, int flags, int how);
    int flags(bool alternate) const;
    void setModifyOtherKeys(int level) { modifyOtherKeys_ = level >= 0 && level <= 2 ? level : 0; }
    KeyboardMode mode(bool alternate) const { return {flags(alternate), modifyOtherKeys_}; }
    void reset() { *this = KeyboardModes(); }

private:
    struct Stack {
        std::array<int, kDepth> entries{};
        int top = 0;
    };
    Stack& stack(bool alternate) { return alternate ? alternate_ : main_; }

    Stack main_;
    Stack alternate_;
    int modifyOtherKeys_ = 0;
};

} // namespace shellglass
