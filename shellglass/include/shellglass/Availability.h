#pragma once

#include <QString>

namespace shellglass {

// Whether terminals can run here, and on which engine.
struct Availability {
    bool available = false;
    QString engineName; // "libvterm"
    QString version;    // the engine's version from the build, e.g. "0.1.4"
    QString reason;     // why terminals cannot run; empty when available

    bool operator==(const Availability&) const = default;
};

// Checked afresh on every call (cheap: opens and closes one pseudo-terminal).
Availability availability();

} // namespace shellglass
