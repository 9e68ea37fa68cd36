#pragma once

// The window's own keys, each defined once for the menus, the workspace and the Pi room.

#include <QKeySequence>
#include <QList>

namespace StudioKeys {

QKeySequence section(int position); // Ctrl+1 for the first section, and on
QKeySequence nextArea();            // Ctrl+Tab
QKeySequence previousArea();        // Ctrl+Shift+Tab
QKeySequence piRoom();              // Ctrl+Shift+J
QKeySequence inspector();           // Ctrl+Alt+I
QKeySequence settings();            // Ctrl+,

// What the window takes from the Pi room's terminal while it has the keyboard: its own moves.
// Every other key is the program's there, the film actions' among them: a user talking to the
// agent never approves or starts anything by a key meant for it.
QList<QKeySequence> takenFromTerminal();

} // namespace StudioKeys
