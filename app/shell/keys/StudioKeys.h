#pragma once

// The window's own keys, each defined once for the menus, the workspace and the Pi room, and
// the one rule of where they act.
//
// A key acts where the user can see what it acts on and means it for the window: from a control
// (or with nothing holding the keyboard) every window key acts. Where text is typed, a key is
// the field's, but for the window's moves and the File menu's commands: the film's own keys
// (refresh and every film action) never act from there, and a field may take them for its own
// form. In the Pi room's terminal every key is the program's but the window's moves. While the
// new-film sheet or the alert is up, nothing behind it acts: they hold every window key.

#include <QKeySequence>
#include <QList>

class QKeyEvent;
class QWidget;

namespace StudioKeys {

QKeySequence section(int position); // Ctrl+1 for the first section, and on
QKeySequence nextArea();            // Ctrl+Tab
QKeySequence previousArea();        // Ctrl+Shift+Tab
QKeySequence piRoom();              // Ctrl+Shift+J
QKeySequence inspector();           // Ctrl+Alt+I
QKeySequence settings();            // Ctrl+,

// The File menu's commands, which change no film.
QKeySequence newFilm();  // Ctrl+N
QKeySequence openFilm(); // Ctrl+O
QKeySequence quit();     // Ctrl+Q

// The film's own keys.
QKeySequence refresh();        // Ctrl+R
QList<QKeySequence> approve(); // Ctrl+Return, and Ctrl+Enter on the keypad
QList<QKeySequence> advance(); // Ctrl+Shift+Return, Ctrl+Shift+Enter
QKeySequence review();         // Ctrl+Shift+R

// What the window takes from the Pi room's terminal while it has the keyboard: its own moves.
// Every other key is the program's there, the film actions' among them: a user talking to the
// agent never approves or starts anything by a key meant for it.
QList<QKeySequence> takenFromTerminal();
// What the window takes from a field or editor: its moves and the File menu's commands.
QList<QKeySequence> takenFromText();

// Where the keyboard is, as the window's keys see it.
enum class Place {
    control,  // a control of the window's, the page, or nothing at all
    text,     // a field or editor where text is typed
    terminal, // the Pi room's terminal
    held,     // under the new-film sheet or the alert
};
// `focus` is what has the keyboard in the window (null for nothing); `overlayUp` whether the
// sheet or the alert shows.
Place placeOf(const QWidget* focus, bool overlayUp);
// Whether a window key pressed at `place` acts there.
bool windowKeyActs(Place place, const QKeyEvent* key);

// Whether `key` is one of `keys`, the keypad's Enter as Return's twin and Backtab as Shift+Tab.
bool isOneOf(const QKeyEvent* key, const QList<QKeySequence>& keys);

} // namespace StudioKeys
