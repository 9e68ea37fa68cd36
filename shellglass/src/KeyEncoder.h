#pragma once

#include <QString>
#include <Qt>

#include <optional>
#include <string>

namespace shellglass {

// How the program asked for its keys: kitty's keyboard protocol flags for the screen in use
// and xterm's modifyOtherKeys level. Both zero: the legacy keys.
struct KeyboardMode {
    int kittyFlags = 0;
    int modifyOtherKeys = 0;
};

// One key event as the view gets it.
struct KeyStroke {
    enum class Kind { Press, Repeat, Release };
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint32 keysym = 0; // the X11 keysym when known: tells a right modifier from a left one
    Kind kind = Kind::Press;
};

// Keys as kitty's keyboard protocol (flags 1, 2, 4, 8, 16) and xterm's modifyOtherKeys (1, 2)
// encode them.
class KeyEncoder {
public:
    static constexpr int kDisambiguate = 1;
    static constexpr int kEventTypes = 2;
    static constexpr int kAlternateKeys = 4;
    static constexpr int kAllKeys = 8;
    static constexpr int kAssociatedText = 16;
    static constexpr int kAllFlags = 31;

    // The bytes for the program; an empty string when the event sends nothing (a release the
    // program did not ask for); std::nullopt when the key sends its legacy bytes.
    static std::optional<std::string> encode(const KeyStroke& stroke, KeyboardMode mode);
};

} // namespace shellglass
