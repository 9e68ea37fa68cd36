/*
 * Checks KeyEncoder::encode against a table of key strokes, each paired with a keyboard mode and
 * the bytes expected. The press, release and repeat helpers build a KeyStroke with a Qt key,
 * modifiers, typed text and an event kind. A null expectation means encode must return no value,
 * leaving the key to the legacy path. An empty string means encode returns a value with no bytes,
 * so nothing is sent. Every case is independent: encode is called with just the stroke and the
 * mode.
 */
#include "KeyEncoder.h"

#include <gtest/gtest.h>

namespace shellglass {
namespace {

// Short aliases for the Qt modifier flags, which keep the rows of the case table on one line each.
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr auto kPad = Qt::KeypadModifier;

// One row of the table: a name printed on failure, the mode in force, the stroke, and the expected
// bytes.
struct Case {
    const char* name;
    KeyboardMode mode;
    KeyStroke stroke;
    const char* expected; // nullptr: the legacy bytes
};

// The fourth field is left at zero here; only the right-Ctrl case sets it, to 0xffe4.
KeyStroke press(int key, Qt::KeyboardModifiers mods = {}, const char* text = "") {
    return {key, mods, QString::fromUtf8(text), 0, KeyStroke::Kind::Press};
}

// Same stroke as press with only the kind changed, so text and modifiers pass through unchanged.
KeyStroke release(int key, Qt::KeyboardModifiers mods = {}, const char* text = "") {
    KeyStroke stroke = press(key, mods, text);
    stroke.kind = KeyStroke::Kind::Release;
    return stroke;
}

KeyStroke repeat(int key, Qt::KeyboardModifiers mods = {}, const char* text = "") {
    KeyStroke stroke = press(key, mods, text);
    stroke.kind = KeyStroke::Kind::Repeat;
    return stroke;
}

// What kitty 0.26 and xterm 379 send for the same keys, as measured.
TEST(KeyEncoder, EncodesKeysAsKittyAndXtermDo) {
    // In the kitty cases the first number is a set of kitty flags. Bit 1 disambiguates, 2 reports
    // release and repeat, 4 adds the shifted key, 8 reports every key, and 16 adds the text. So 3
    // is 1|2, 5 is 1|4, 27 is 1|2|8|16 and 31 is all five. The second number is the
    // modifyOtherKeys level.
    const KeyboardMode legacy{};
    const KeyboardMode kitty1{1, 0};
    const KeyboardMode kitty3{3, 0};
    const KeyboardMode kitty5{5, 0};
    const KeyboardMode kitty27{27, 0};
    const KeyboardMode other1{0, 1};
    const KeyboardMode other2{0, 2};
    // In the kitty forms, the modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4.
    // Ctrl+Shift+Enter is 1 + 1 + 4 = 6, giving "\x1b[13;6u". A ":3" suffix marks a release and
    // ":2" a repeat. In "\x1b[97:65;6u", 65 is the shifted key. In "\x1b[97;;97u", the modifier is
    // left empty before the text field.
    const Case cases[] = {
        {"legacy Enter", legacy, press(Qt::Key_Return), nullptr},
        {"legacy release sends nothing", legacy, release(Qt::Key_A, {}, "a"), ""},

        {"kitty Enter", kitty1, press(Qt::Key_Return, {}, "\r"), "\r"},
        {"kitty Shift+Enter", kitty1, press(Qt::Key_Return, kShift, "\r"), "\x1b[13;2u"},
        {"kitty Ctrl+Enter", kitty1, press(Qt::Key_Return, kCtrl), "\x1b[13;5u"},
        {"kitty Ctrl+Shift+Enter", kitty1, press(Qt::Key_Return, kCtrl | kShift), "\x1b[13;6u"},
        {"kitty Alt+Enter", kitty1, press(Qt::Key_Return, kAlt), "\x1b[13;3u"},
        {"kitty keypad Enter", kitty1, press(Qt::Key_Enter, kPad, "\r"), "\x1b[57414u"},
        {"kitty Shift+keypad Enter", kitty1, press(Qt::Key_Enter, kPad | kShift), "\x1b[57414;2u"},
        {"kitty keypad 5 types", kitty1, press(Qt::Key_5, kPad, "5"), nullptr},
        {"kitty Ctrl+keypad 5", kitty1, press(Qt::Key_5, kPad | kCtrl), "\x1b[57404;5u"},
        {"kitty Escape", kitty1, press(Qt::Key_Escape, {}, "\x1b"), "\x1b[27u"},
        {"kitty Shift+Escape", kitty1, press(Qt::Key_Escape, kShift), "\x1b[27;2u"},
        {"kitty Ctrl+a", kitty1, press(Qt::Key_A, kCtrl, "\x01"), "\x1b[97;5u"},
        {"kitty Ctrl+Shift+a", kitty1, press(Qt::Key_A, kCtrl | kShift, "\x01"), "\x1b[97;6u"},
        {"kitty Alt+x", kitty1, press(Qt::Key_X, kAlt, "x"), "\x1b[120;3u"},
        {"kitty Shift+a types A", kitty1, press(Qt::Key_A, kShift, "A"), nullptr},
        {"kitty Tab", kitty1, press(Qt::Key_Tab, {}, "\t"), "\t"},
        {"kitty Shift+Tab", kitty1, press(Qt::Key_Backtab, kShift), "\x1b[9;2u"},
        {"kitty Backspace", kitty1, press(Qt::Key_Backspace), "\x7f"},
        {"kitty Ctrl+Backspace", kitty1, press(Qt::Key_Backspace, kCtrl), "\x1b[127;5u"},
        {"kitty Ctrl+Space", kitty1, press(Qt::Key_Space, kCtrl, " "), "\x1b[32;5u"},
        {"kitty Ctrl+1", kitty1, press(Qt::Key_1, kCtrl, "1"), "\x1b[49;5u"},
        {"kitty Shift+Up", kitty1, press(Qt::Key_Up, kShift), "\x1b[1;2A"},
        {"kitty Up stays legacy", kitty1, press(Qt::Key_Up), nullptr},
        {"kitty Ctrl+F5", kitty1, press(Qt::Key_F5, kCtrl), "\x1b[15;5~"},
        {"kitty release untold without flag 2", kitty1, release(Qt::Key_A, kCtrl), ""},

        {"kitty events: Ctrl+a release", kitty3, release(Qt::Key_A, kCtrl), "\x1b[97;5:3u"},
        {"kitty events: Ctrl+a repeat", kitty3, repeat(Qt::Key_A, kCtrl), "\x1b[97;5:2u"},
        {"kitty events: a release", kitty3, release(Qt::Key_A, {}, "a"), "\x1b[97;1:3u"},
        {"kitty events: Up release", kitty3, release(Qt::Key_Up), "\x1b[1;1:3A"},
        {"kitty events: Insert release", kitty3, release(Qt::Key_Insert), "\x1b[2;1:3~"},
        {"kitty events: Enter release untold", kitty3, release(Qt::Key_Return), ""},
        {"kitty events: Enter repeat", kitty3, repeat(Qt::Key_Return, {}, "\r"), "\r"},

        {"kitty alternate: Ctrl+Shift+a", kitty5, press(Qt::Key_A, kCtrl | kShift, "\x01"),
         "\x1b[97:65;6u"},

        {"kitty all keys: Enter", kitty27, press(Qt::Key_Return, {}, "\r"), "\x1b[13u"},
        {"kitty all keys: Enter release", kitty27, release(Qt::Key_Return), "\x1b[13;1:3u"},
        {"kitty all keys: a", kitty27, press(Qt::Key_A, {}, "a"), "\x1b[97;;97u"},
        {"kitty all keys: Shift+a with text", kitty27, press(Qt::Key_A, kShift, "A"),
         "\x1b[97;2;65u"},
        {"kitty all keys: Shift+1 names the key and its symbol", KeyboardMode{31, 0},
         press(Qt::Key_Exclam, kShift, "!"), "\x1b[49:33;2;33u"},
        {"kitty all keys: Ctrl+a has no text", kitty27, press(Qt::Key_A, kCtrl, "\x01"),
         "\x1b[97;5u"},
        {"kitty all keys: Shift down", kitty27, press(Qt::Key_Shift, kShift), "\x1b[57441u"},
        {"kitty all keys: Shift up", kitty27, release(Qt::Key_Shift), "\x1b[57441;2:3u"},
        {"kitty all keys: right Ctrl down",
         kitty27,
         {Qt::Key_Control, kCtrl, {}, 0xffe4, KeyStroke::Kind::Press},
         "\x1b[57448u"},
        {"kitty all keys: Shift down under Ctrl", kitty27, press(Qt::Key_Shift, kCtrl),
         "\x1b[57441;5u"},

        {"modifyOtherKeys 2: Shift+Enter", other2, press(Qt::Key_Return, kShift), "\x1b[27;2;13~"},
        {"modifyOtherKeys 2: Ctrl+Shift+Enter", other2, press(Qt::Key_Return, kCtrl | kShift),
         "\x1b[27;6;13~"},
        {"modifyOtherKeys 2: Alt+Enter", other2, press(Qt::Key_Return, kAlt), "\x1b[27;3;13~"},
        {"modifyOtherKeys 2: Shift+Escape", other2, press(Qt::Key_Escape, kShift), "\x1b[27;2;27~"},
        {"modifyOtherKeys 2: Ctrl+a", other2, press(Qt::Key_A, kCtrl, "\x01"), "\x1b[27;5;97~"},
        {"modifyOtherKeys 2: Ctrl+Shift+a", other2, press(Qt::Key_A, kCtrl | kShift, "\x01"),
         "\x1b[27;6;65~"},
        {"modifyOtherKeys 2: Alt+x", other2, press(Qt::Key_X, kAlt, "x"), "\x1b[27;3;120~"},
        {"modifyOtherKeys 2: Shift+a", other2, press(Qt::Key_A, kShift, "A"), "\x1b[27;2;65~"},
        {"modifyOtherKeys 2: Ctrl+Tab", other2, press(Qt::Key_Tab, kCtrl), "\x1b[27;5;9~"},
        {"modifyOtherKeys 2: Shift+Tab", other2, press(Qt::Key_Backtab, kShift), nullptr},
        {"modifyOtherKeys 2: Ctrl+Backspace", other2, press(Qt::Key_Backspace, kCtrl), nullptr},
        {"modifyOtherKeys 2: Ctrl+Space", other2, press(Qt::Key_Space, kCtrl, " "),
         "\x1b[27;5;32~"},
        {"modifyOtherKeys 2: Shift+Up", other2, press(Qt::Key_Up, kShift), nullptr},
        {"modifyOtherKeys 2: a", other2, press(Qt::Key_A, {}, "a"), nullptr},
        {"modifyOtherKeys 1: Shift+Enter", other1, press(Qt::Key_Return, kShift), "\x1b[27;2;13~"},
        {"modifyOtherKeys 1: Alt+Enter", other1, press(Qt::Key_Return, kAlt), nullptr},
        {"modifyOtherKeys 1: Ctrl+a", other1, press(Qt::Key_A, kCtrl, "\x01"), nullptr},
        {"modifyOtherKeys 1: Ctrl+Space", other1, press(Qt::Key_Space, kCtrl, " "), nullptr},
        {"modifyOtherKeys 1: Ctrl+1", other1, press(Qt::Key_1, kCtrl, "1"), "\x1b[27;5;49~"},
        {"modifyOtherKeys 1: Ctrl+.", other1, press(Qt::Key_Period, kCtrl, "."), "\x1b[27;5;46~"},
        {"modifyOtherKeys 1: Shift+a", other1, press(Qt::Key_A, kShift, "A"), nullptr},
        {"modifyOtherKeys 1: Alt+x", other1, press(Qt::Key_X, kAlt, "x"), nullptr},
    };
    // A missing value is shown as "<legacy>", so a row that expects bytes fails with a readable
    // message instead of comparing against nothing.
    for (const Case& c : cases) {
        const auto bytes = KeyEncoder::encode(c.stroke, c.mode);
        if (c.expected == nullptr)
            EXPECT_FALSE(bytes.has_value()) << c.name << ": " << bytes.value_or("");
        else
            EXPECT_EQ(bytes.value_or("<legacy>"), c.expected) << c.name;
    }
}

} // namespace
} // namespace shellglass
