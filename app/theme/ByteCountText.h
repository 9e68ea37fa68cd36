#pragma once

#include <QString>

#include <cstdint>

namespace Studio {

// A byte count in file style with decimal units: "Zero KB", "1 byte", "999 bytes", "1 KB",
// "12.3 MB", "1.23 GB". KB has no decimals, MB one, GB and up two, trailing zeros dropped; the
// unit is chosen after rounding, so 999,999 bytes read "1 MB", never "1000 KB". The decimal
// point is "." whatever the locale.
QString byteCountText(std::int64_t bytes);

} // namespace Studio
