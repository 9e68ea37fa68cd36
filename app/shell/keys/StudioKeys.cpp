/*
 * Defines each window shortcut once and decides where it may act. placeOf sorts the keyboard's
 * holder into held under an overlay, the Pi room's terminal, a text input, or a plain control.
 * windowKeyActs then lets every key act from a control, none while held, and only the
 * takenFromText or takenFromTerminal lists from text and the terminal. isOneOf normalises the
 * pressed key before comparing it exactly with each sequence.
 */
#include "shell/keys/StudioKeys.h"

#include "model/StudioSection.h"

#include <shellglass/TerminalView.h>

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace StudioKeys {

QKeySequence section(int position) {
    // This relies on the digit key codes being consecutive: position 0 gives Ctrl+1, and position
    // 2 gives Ctrl+3.
    return QKeySequence(Qt::CTRL | (Qt::Key_1 + position));
}
QKeySequence nextArea() {
    return QKeySequence(Qt::CTRL | Qt::Key_Tab);
}
QKeySequence previousArea() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
}
QKeySequence piRoom() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J);
}
QKeySequence inspector() {
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I);
}
QKeySequence settings() {
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QKeySequence newFilm() {
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}
QKeySequence openFilm() {
    return QKeySequence(Qt::CTRL | Qt::Key_O);
}
QKeySequence quit() {
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

QKeySequence refresh() {
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}
QList<QKeySequence> approve() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
}
QList<QKeySequence> advance() {
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)};
}
QKeySequence review() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
}

QList<QKeySequence> takenFromTerminal() {
    QList<QKeySequence> keys = {nextArea(), previousArea(), piRoom(), inspector(), settings()};
    // Adds one Ctrl+digit per entry in allStudioSections, so the terminal never keeps a section
    // key for itself.
    for (std::size_t i = 0; i < reelyard::allStudioSections.size(); ++i) {
        keys << section(int(i));
    }
    return keys;
}

QList<QKeySequence> takenFromText() {
    return takenFromTerminal() << newFilm() << openFilm() << quit();
}

Place placeOf(const QWidget* focus, bool overlayUp) {
    if (overlayUp) {
        // The overlay is checked first, so even the terminal is held while a sheet or alert shows.
        return Place::held;
    }
    if (qobject_cast<const shellglass::TerminalView*>(focus)) {
        return Place::terminal;
    }
    // Fields and editors take the input method while text may be typed into them; read-only
    // ones and labels do not.
    if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled)) {
        return Place::text;
    }
    return Place::control;
}

bool windowKeyActs(Place place, const QKeyEvent* key) {
    switch (place) {
    case Place::control:
        return true;
    case Place::text:
        return isOneOf(key, takenFromText());
    case Place::terminal:
        return isOneOf(key, takenFromTerminal());
    case Place::held:
        return false;
    }
    // Each of the four places returns inside the switch; this return keeps every path returning a
    // value.
    return false;
}

bool isOneOf(const QKeyEvent* key, const QList<QKeySequence>& keys) {
    // Dropping the keypad modifier makes Ctrl with the keypad's Enter compare like Ctrl+Enter from
    // the main block.
    Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    int k = key->key();
    // Shift+Tab arrives as Backtab. Turning it back into Shift+Tab lets Ctrl+Shift+Tab match
    // previousArea.
    if (k == Qt::Key_Backtab) {
        k = Qt::Key_Tab;
        mods |= Qt::ShiftModifier;
    }
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(k)));
    return std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& sequence) {
        return sequence.matches(pressed) == QKeySequence::ExactMatch;
    });
}

} // namespace StudioKeys
