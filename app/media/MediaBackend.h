#pragma once

// Qt Multimedia stays off the GUI thread: loading the backend (GStreamer's plugin registry,
// seconds from a cold cache), opening a file and tearing a pipeline down (hundreds of
// milliseconds) would each stall the window. The backend is loaded on a thread of its own
// that lives for the process, so the backend's own objects (its device monitor) keep a live
// thread; each player then runs on a thread of its own (BackgroundPlayer).

#include <QString>

namespace MediaBackend {

// Starts loading the backend on its thread and returns at once; later calls do nothing.
void warmUp();
bool isReady();
// Blocks until the backend has loaded (starting it if need be). Never on the GUI thread.
void waitUntilReady();

// Ends the backend's thread once it has loaded (waiting at most `ms` in all); for the exit,
// after the last player, so that nothing of the backend runs while the process winds down.
void shutDown(int ms);

// Whether `path` names a regular file (symlinks followed), without opening it: a FIFO, a
// device or a folder is no media. Never blocks.
bool isRegularFile(const QString& path);

} // namespace MediaBackend
