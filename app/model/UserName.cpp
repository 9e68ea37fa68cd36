/*
 * Reads the running account's password entry with getpwuid_r and takes the full name from its
 * GECOS field; the headless platform services return that as the user's name.
 */
#include "model/UserName.h"

#include "model/PlatformServices.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace reelyard {

QString fullNameFromGecos(const char* gecos) {
    if (gecos == nullptr)
        return {};
    const char* comma = std::strchr(gecos, ',');
    // Without a comma the whole field is the name; "Editor,Room 4" gives "Editor" once trimmed.
    const std::size_t length = comma ? static_cast<std::size_t>(comma - gecos) : std::strlen(gecos);
    return QString::fromUtf8(gecos, static_cast<qsizetype>(length)).trimmed();
}

QString currentUserFullName() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* result = nullptr;
    for (;;) {
        const int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result);
        // Doubles the buffer on ERANGE up to 1 MiB. Past that size the error falls through to the
        // check below and gives an empty name.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || result == nullptr)
            return {};
        return fullNameFromGecos(entry.pw_gecos);
    }
}

QString HeadlessPlatformServices::userFullName() const {
    return currentUserFullName();
}

} // namespace reelyard
