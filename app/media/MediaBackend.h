#pragma once

// Qt Multimedia stays off the GUI thread: loading the backend (GStreamer's plugin registry,
// seconds from a cold cache), opening a file and tearing a pipeline down (hundreds of
// milliseconds) would each stall the window. The backend is loaded on a thread of its own
// that lives for the process, so the backend's own objects (its device monitor) keep a live
// thread; each player then runs on a thread of its own (BackgroundPlayer).

#include <QString>

#include <functional>

namespace MediaBackend {

// Starts loading the backend on its thread, and readying the frame conversion on its own,
// and returns at once; later calls do nothing.
void warmUp();
bool isReady();
// Blocks until the backend has loaded (starting it if need be). Never on the GUI thread.
void waitUntilReady();

// Runs `job` on the thread that turns video frames into images, one for the process. Qt's
// conversion sets up a graphics context on its thread's first frame (more than a second under
// a software renderer): that must stall neither the window nor a player's video sink, which
// gives up on a frame its player's thread holds too long. Jobs run in the order given.
void convertFrames(std::function<void()> job);

// Ends the backend's thread once it has loaded, and the conversion thread (waiting at most
// `ms` in all); for the exit, after the last player, so that nothing of the backend runs while
// the process winds down. Conversions asked for after it are dropped.
void shutDown(int ms);

// Whether `path` names a regular file (symlinks followed), without opening it: a FIFO, a
// device or a folder is no media. Never blocks.
bool isRegularFile(const QString& path);

} // namespace MediaBackend
