/*
 * Formats a signed byte count as text in decimal (1000-based) units. Magnitudes below 1000 are
 * shown as bytes. Larger ones are scaled step by step through the unit table until the rounded
 * value drops below 1000.
 */
#include "theme/ByteCountText.h"

#include <array>
#include <cmath>

namespace Studio {

namespace {

struct Unit {
    const char* name;
    int decimals;
};

constexpr std::array<Unit, 6> units{
    {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

// Produces fixed-point text, then drops trailing fractional zeros and a bare point: 12.30 becomes
// 12.3 and 2.00 becomes 2.
QString trimmedNumber(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    return text;
}

} // namespace

QString byteCountText(std::int64_t bytes) {
    if (bytes == 0) {
        return QStringLiteral("Zero KB");
    }
    const bool negative = bytes < 0;
    // The magnitude of INT64_MIN does not fit; unsigned arithmetic keeps it exact.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(bytes) : std::uint64_t(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000) {
        return sign + QString::number(magnitude) +
               (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    double scaled = double(magnitude) / 1000.0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const double factor = std::pow(10.0, units[i].decimals);
        const double rounded = std::round(scaled * factor) / factor;
        // Rounding happens before the test. For example, 999,999 bytes rounds to 1000 KB, fails
        // the test, and becomes 1.0 MB, shown as "1 MB". EB takes any larger value.
        if (rounded < 1000.0 || i + 1 == units.size()) {
            return sign + trimmedNumber(rounded, units[i].decimals) + u' ' +
                   QLatin1String(units[i].name);
        }
        scaled /= 1000.0;
    }
    return {};
}

} // namespace Studio
