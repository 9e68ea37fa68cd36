/*
 * Reports whether terminals can run by opening, granting and unlocking one pseudo-terminal, then
 * checking that /bin/sh is executable. The engine name and build version are filled in whatever
 * the result, and the first failing step sets the reason.
 */
#include "shellglass/Availability.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace shellglass {

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Availability availability() {
    Availability report;
    report.engineName = QStringLiteral("libvterm");
    report.version = QStringLiteral(SHELLGLASS_VTERM_VERSION);

    // O_NOCTTY keeps this probe from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of any program started meanwhile.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        report.reason =
            QStringLiteral("Pseudo-terminals cannot be opened: %1").arg(errnoText(errno));
        return report;
    }
    const bool usable = ::grantpt(master) == 0 && ::unlockpt(master) == 0;
    // errno is saved before close, which may overwrite it, so the reason names the grantpt or
    // unlockpt failure.
    const int error = errno;
    ::close(master);
    if (!usable) {
        report.reason =
            QStringLiteral("Pseudo-terminals cannot be set up: %1").arg(errnoText(error));
        return report;
    }
    if (::access("/bin/sh", X_OK) != 0) {
        report.reason = QStringLiteral("/bin/sh cannot be run: %1").arg(errnoText(errno));
        return report;
    }
    report.available = true;
    return report;
}

} // namespace shellglass
