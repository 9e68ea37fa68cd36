#include "KeyEncoder.h"

#include <QChar>
#include <QList>

namespace shellglass {

namespace {

// A key kitty's protocol names by number, and the final byte it ends with: 'u', '~', or a
// letter (then the number 1 goes unsaid when nothing follows it).
struct Functional {
    int number = 0;
    char final = 0;
};

Functional keypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {57399 + (key - Qt::Key_0), 'u'};
    switch (key) {
    case Qt::Key_Period:
        return {57409, 'u'};
    case Qt::Key_Slash:
        return {57410, 'u'};
    case Qt::Key_Asterisk:
        return {57411, 'u'};
    case Qt::Key_Minus:
        return {57412, 'u'};
    case Qt::Key_Plus:
        return {57413, 'u'};
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return {57414, 'u'};
    case Qt::Key_Equal:
        return {57415, 'u'};
    case Qt::Key_Comma:
        return {57416, 'u'};
    case Qt::Key_Left:
        return {57417, 'u'};
    case Qt::Key_Right:
        return {57418, 'u'};
    case Qt::Key_Up:
        return {57419, 'u'};
    case Qt::Key_Down:
        return {57420, 'u'};
    case Qt::Key_PageUp:
        return {57421, 'u'};
    case Qt::Key_PageDown:
        return {57422, 'u'};
    case Qt::Key_Home:
        return {57423, 'u'};
    case Qt::Key_End:
        return {57424, 'u'};
    case Qt::Key_Insert:
        return {57425, 'u'};
    case Qt::Key_Delete:
        return {57426, 'u'};
    case Qt::Key_Clear:
        return {57427, 'u'};
    default:
        return {};
    }
}

// X11 keysyms of the right-hand modifiers.
constexpr quint32 kShiftR = 0xffe2;
constexpr quint32 kControlR = 0xffe4;
constexpr quint32 kMetaR = 0xffe8;
constexpr quint32 kAltR = 0xffea;
constexpr quint32 kSuperR = 0xffec;

Functional functionalKey(int key, quint32 keysym) {
    switch (key) {
    case Qt::Key_Escape:
        return {27, 'u'};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {13, 'u'};
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {9, 'u'};
    case Qt::Key_Backspace:
        return {127, 'u'};
    case Qt::Key_Insert:
        return {2, '~'};
    case Qt::Key_Delete:
        return {3, '~'};
    case Qt::Key_PageUp:
        return {5, '~'};
    case Qt::Key_PageDown:
        return {6, '~'};
    case Qt::Key_Left:
        return {1, 'D'};
    case Qt::Key_Right:
        return {1, 'C'};
    case Qt::Key_Up:
        return {1, 'A'};
    case Qt::Key_Down:
        return {1, 'B'};
    case Qt::Key_Home:
        return {1, 'H'};
    case Qt::Key_End:
        return {1, 'F'};
    case Qt::Key_F1:
        return {1, 'P'};
    case Qt::Key_F2:
        return {1, 'Q'};
    case Qt::Key_F3:
        return {13, '~'};
    case Qt::Key_F4:
        return {1, 'S'};
    case Qt::Key_F5:
        return {15, '~'};
    case Qt::Key_F6:
        return {17, '~'};
    case Qt::Key_F7:
        return {18, '~'};
    case Qt::Key_F8:
        return {19, '~'};
    case Qt::Key_F9:
        return {20, '~'};
    case Qt::Key_F10:
        return {21, '~'};
    case Qt::Key_F11:
        return {23, '~'};
    case Qt::Key_F12:
        return {24, '~'};
    case Qt::Key_CapsLock:
        return {57358, 'u'};
    case Qt::Key_ScrollLock:
        return {57359, 'u'};
    case Qt::Key_NumLock:
        return {57360, 'u'};
    case Qt::Key_Print:
        return {57361, 'u'};
    case Qt::Key_Pause:
        return {57362, 'u'};
    case Qt::Key_Menu:
        return {57363, 'u'};
    case Qt::Key_Shift:
        return {keysym == kShiftR ? 57447 : 57441, 'u'};
    case Qt::Key_Control:
        return {keysym == kControlR ? 57448 : 57442, 'u'};
    case Qt::Key_Alt:
        return {keysym == kAltR ? 57449 : 57443, 'u'};
    case Qt::Key_Super_L:
        return {57444, 'u'};
    case Qt::Key_Super_R:
        return {57450, 'u'};
    case Qt::Key_Meta:
        // X11 calls the Super keys Meta in Qt.
        return {keysym == kSuperR || keysym == kMetaR ? 57450 : 57444, 'u'};
    case Qt::Key_Hyper_L:
        return {57445, 'u'};
    case Qt::Key_Hyper_R:
        return {57451, 'u'};
    case Qt::Key_AltGr:
        return {57453, 'u'};
    default:
        break;
    }
    if (key >= Qt::Key_F13 && key <= Qt::Key_F35)
        return {57376 + (key - Qt::Key_F13), 'u'};
    return {};
}

// The modifier a modifier key itself stands for, as kitty counts them.
int ownModifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return 1;
    case Qt::Key_Alt:
        return 2;
    case Qt::Key_Control:
        return 4;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return 8;
    default:
        return 0;
    }
}

// Shift 1, Alt 2, Ctrl 4, Super 8: kitty's and xterm's bits alike.
int modifierBits(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::AltModifier)
        bits |= 2;
    if (modifiers & Qt::ControlModifier)
        bits |= 4;
    if (modifiers & Qt::MetaModifier)
        bits |= 8;
    return bits;
}

bool isLetter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

// The key under a shifted symbol, as on a US keyboard: Qt names the symbol, kitty the key.
char32_t unshifted(char32_t c) {
    static constexpr char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    static constexpr char kBase[] = "1234567890-=[]\\;',./`";
    for (size_t i = 0; kShifted[i] != 0; ++i)
        if (static_cast<char32_t>(kShifted[i]) == c)
            return static_cast<char32_t>(kBase[i]);
    return c;
}

// The character a text key stands for without Shift (kitty's key number), 0 for none.
char32_t baseCharacter(const KeyStroke& stroke) {
    if (isLetter(stroke.key))
        return static_cast<char32_t>(U'a' + (stroke.key - Qt::Key_A));
    if ((stroke.modifiers & Qt::ShiftModifier) && stroke.key >= 0x20 && stroke.key < 0x7f)
        return unshifted(static_cast<char32_t>(stroke.key));
    if (stroke.key >= 0x20 && stroke.key < 0x01000000 && stroke.key != 0x7f)
        return QChar::toLower(static_cast<char32_t>(stroke.key));
    const auto text = stroke.text.toUcs4();
    if (text.size() == 1 && text.front() >= 0x20 && text.front() != 0x7f)
        return QChar::toLower(text.front());
    return 0;
}

// What the key types, when it types printable text.
std::u32string printableText(const QString& text) {
    std::u32string out;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return {};
        out += c;
    }
    return out;
}

std::string csiU(int number, char32_t shifted, int mods, int event, const std::u32string& text,
                 char final) {
    std::string out = "\x1b[";
    const bool more = mods != 0 || event != 1 || !text.empty();
    if (final == 'u' || final == '~' || number != 1 || more)
        out += std::to_string(number);
    if (shifted != 0)
        out += ':' + std::to_string(shifted);
    if (more) {
        out += ';';
        if (mods != 0 || event != 1)
            out += std::to_string(mods + 1);
        if (event != 1)
            out += ':' + std::to_string(event);
    }
    if (!text.empty()) {
        out += ';';
        for (size_t i = 0; i < text.size(); ++i) {
            if (i != 0)
                out += ':';
            out += std::to_string(text[i]);
        }
    }
    out += final;
    return out;
}

std::optional<std::string> kitty(const KeyStroke& stroke, int flags) {
    const bool all = flags & KeyEncoder::kAllKeys;
    const bool events = flags & KeyEncoder::kEventTypes;
    if (stroke.kind == KeyStroke::Kind::Release && !events)
        return std::string();
    const int event = !events                                   ? 1
                      : stroke.kind == KeyStroke::Kind::Repeat  ? 2
                      : stroke.kind == KeyStroke::Kind::Release ? 3
                                                                : 1;
    int mods = modifierBits(stroke.modifiers);
    if (stroke.key == Qt::Key_Backtab)
        mods |= 1;
    // A modifier key counts itself once it is down, not while it goes down.
    if (const int own = ownModifier(stroke.key)) {
        if (!all)
            return std::nullopt;
        mods = stroke.kind == KeyStroke::Kind::Release ? mods | own : mods & ~own;
    }

    const bool keypad = stroke.modifiers & Qt::KeypadModifier;
    Functional named = keypad ? keypadKey(stroke.key) : Functional{};
    if (named.number == 0)
        named = functionalKey(stroke.key, stroke.keysym);
    else if (!all && !(flags & KeyEncoder::kDisambiguate))
        named =
            functionalKey(stroke.key, stroke.keysym); // keypad keys as their own only when asked

    if (named.number != 0) {
        const bool plain = mods == 0 && event != 3;
        // A keypad key that types (Num Lock on) types, as kitty does.
        if (!all && keypad && plain && !printableText(stroke.text).empty())
            return std::nullopt;
        if (!all) {
            // Enter, Tab and Backspace stay as they are unmodified, so that a shell is still
            // usable after a program left the protocol on; nor is their release told.
            if (named.number == 13 || named.number == 9 || named.number == 127) {
                if (event == 3)
                    return std::string();
                if (mods == 0)
                    return std::string(named.number == 13  ? "\r"
                                       : named.number == 9 ? "\t"
                                                           : "\x7f");
            } else if (named.number == 27) {
                if (!(flags & KeyEncoder::kDisambiguate) && mods == 0 && event != 3)
                    return std::nullopt;
            } else if (plain && event == 1 && named.final != 'u') {
                return std::nullopt; // legacy cursor and function keys, DECCKM included
            }
        }
        return csiU(named.number, 0, mods, event, {}, named.final);
    }

    const char32_t base = baseCharacter(stroke);
    if (base == 0)
        return std::nullopt;
    const std::u32string text = printableText(stroke.text);
    if (!all) {
        // Text typed with no modifier but Shift stays text; its release is told only as an
        // escape code.
        if ((mods & ~1) == 0) {
            if (event == 3)
                return csiU(static_cast<int>(base), 0, mods, event, {}, 'u');
            return std::nullopt;
        }
        if (!(flags & KeyEncoder::kDisambiguate) && event != 3)
            return std::nullopt;
    }
    char32_t shifted = 0;
    if ((flags & KeyEncoder::kAlternateKeys) && (mods & 1)) {
        const char32_t upper = isLetter(stroke.key)
                                   ? static_cast<char32_t>(U'A' + (stroke.key - Qt::Key_A))
                                   : (text.size() == 1 ? text.front() : 0);
        if (upper != base)
            shifted = upper;
    }
    const bool withText = all && (flags & KeyEncoder::kAssociatedText) && event != 3;
    return csiU(static_cast<int>(base), shifted, mods, event, withText ? text : std::u32string(),
                'u');
}

// The control byte Ctrl gives a key in the legacy encoding, for the keys that have one.
bool hasControlByte(int key) {
    if (isLetter(key))
        return true;
    switch (key) {
    case Qt::Key_2:
    case Qt::Key_At:
    case Qt::Key_Space:
    case Qt::Key_3:
    case Qt::Key_BracketLeft:
    case Qt::Key_4:
    case Qt::Key_Backslash:
    case Qt::Key_5:
    case Qt::Key_BracketRight:
    case Qt::Key_6:
    case Qt::Key_AsciiCircum:
    case Qt::Key_7:
    case Qt::Key_Slash:
    case Qt::Key_Underscore:
    case Qt::Key_8:
    case Qt::Key_Backspace:
        return true;
    default:
        return false;
    }
}

// xterm's CSI 27 ; modifiers ; character ~ for a modified key, as xterm 379 sends it.
std::optional<std::string> modifyOtherKeys(const KeyStroke& stroke, int level) {
    if (stroke.kind == KeyStroke::Kind::Release)
        return std::string();
    if (stroke.modifiers & Qt::KeypadModifier)
        return std::nullopt;
    const int mods = modifierBits(stroke.modifiers);
    // Shift+Tab stays a back-tab, Ctrl+Backspace a BS.
    if (mods == 0 || stroke.key == Qt::Key_Backtab ||
        (stroke.key == Qt::Key_Backspace && mods == 4))
        return std::nullopt;
    char32_t code = 0;
    switch (stroke.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = 13;
        break;
    case Qt::Key_Tab:
        code = 9;
        break;
    case Qt::Key_Backspace:
        code = 127;
        break;
    case Qt::Key_Escape:
        code = 27;
        break;
    default:
        if (functionalKey(stroke.key, 0).number != 0)
            return std::nullopt;
        if (isLetter(stroke.key))
            code = static_cast<char32_t>(((mods & 1) ? U'A' : U'a') + (stroke.key - Qt::Key_A));
        else if (stroke.key >= 0x20 && stroke.key < 0x01000000)
            code = static_cast<char32_t>(stroke.key); // the symbol, shifted or not, as xterm
        else
            code = baseCharacter(stroke);
        break;
    }
    if (code == 0)
        return std::nullopt;
    if (level < 2) {
        // Level 1 leaves the keys with a well-known meaning: Shift or Alt with text, Escape
        // or Backspace, and Ctrl with a key that has a control byte.
        const bool textLike = code != 13 && code != 9;
        if (textLike && (mods & ~(1 | 2)) == 0)
            return std::nullopt;
        if ((code == 13 || code == 9) && mods == 2)
            return std::nullopt;
        if ((mods & 4) && hasControlByte(stroke.key))
            return std::nullopt;
    }
    return "\x1b[27;" + std::to_string(mods + 1) + ";" + std::to_string(code) + "~";
}

} // namespace

std::optional<std::string> KeyEncoder::encode(const KeyStroke& stroke, KeyboardMode mode) {
    if (mode.kittyFlags != 0)
        return kitty(stroke, mode.kittyFlags);
    if (mode.modifyOtherKeys != 0)
        return modifyOtherKeys(stroke, mode.modifyOtherKeys);
    if (stroke.kind == KeyStroke::Kind::Release)
        return std::string();
    return std::nullopt;
}

} // namespace shellglass
