#pragma once

#include <QString>

namespace reelyard {

// The full-name part of a GECOS field: everything before the first comma.
QString fullNameFromGecos(const char* gecos);

// The full name of the account running the process; empty when none is recorded.
QString currentUserFullName();

// Used where a name is needed and none is recorded.
inline const QString fallbackUserName = QStringLiteral("Linux user");

} // namespace reelyard
