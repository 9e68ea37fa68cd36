#include "theme/StudioText.h"

#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace StudioText {

namespace {

bool isTrimmedSpace(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString displayLabel(const QString& word) {
    QString spaced = word;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    spaced.replace(QLatin1Char('-'), QLatin1Char(' '));

    // Every Zs character and the tab lie in the BMP, so trimming by UTF-16 unit is exact.
    qsizetype begin = 0;
    qsizetype end = spaced.size();
    while (begin < end && isTrimmedSpace(spaced.at(begin))) {
        ++begin;
    }
    while (end > begin && isTrimmedSpace(spaced.at(end - 1))) {
        --end;
    }
    if (begin == end) {
        return word;
    }
    // Two ASCII units other than CR LF are two graphemes: the first is one unit, and no
    // boundary finder is needed (labels are mostly ids, made by the thousand).
    const QChar first = spaced.at(begin);
    const bool asciiPair =
        begin + 1 == end ||
        (spaced.at(begin + 1).unicode() < 0x80 &&
         !(first == QLatin1Char('\r') && spaced.at(begin + 1) == QLatin1Char('\n')));
    if (first.unicode() < 0x80 && asciiPair) {
        spaced.truncate(end);
        spaced.remove(0, begin);
        const QChar upper = first.toUpper();
        if (upper != first) { // an id such as "S0001" stays the caller's string, uncopied
            spaced[0] = upper;
        }
        return spaced;
    }
    const QString trimmed = spaced.mid(begin, end - begin);

    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype firstEnd = graphemes.toNextBoundary();
    if (firstEnd <= 0) {
        firstEnd = trimmed.size();
    }
    return trimmed.left(firstEnd).toUpper() + trimmed.mid(firstEnd);
}

std::optional<std::string> asciiDisplayLabel(std::string_view word) {
    std::string spaced;
    spaced.reserve(word.size());
    for (const char c : word) {
        if ((c < 0x20 && c != '\t') || c > 0x7e) {
            return std::nullopt;
        }
        spaced.push_back(c == '_' || c == '-' ? ' ' : c);
    }
    const std::size_t begin = spaced.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string(word);
    }
    spaced.erase(spaced.find_last_not_of(" \t") + 1);
    spaced.erase(0, begin);
    if (spaced[0] >= 'a' && spaced[0] <= 'z') {
        spaced[0] = char(spaced[0] - 'a' + 'A');
    }
    return spaced;
}

QString displayLabel(const std::string& word) {
    return displayLabel(QString::fromStdString(word));
}

QString status(const std::optional<QString>& word) {
    if (!word || word->isEmpty()) {
        return QStringLiteral("Idle");
    }
    const QString& w = *word;
    if (w == u"completed" || w == u"succeeded" || w == u"accepted") {
        return QStringLiteral("Complete");
    }
    if (w == u"running") {
        return QStringLiteral("Running");
    }
    if (w == u"ready") {
        return QStringLiteral("Ready");
    }
    if (w == u"failed") {
        return QStringLiteral("Failed");
    }
    if (w == u"revision-required") {
        return QStringLiteral("Revision required");
    }
    if (w == u"pending") {
        return QStringLiteral("Awaiting you");
    }
    if (w == u"approved") {
        return QStringLiteral("Approved");
    }
    return displayLabel(w);
}

QString status(const std::optional<std::string>& word) {
    if (!word) {
        return status(std::optional<QString>{});
    }
    return status(std::optional<QString>{QString::fromStdString(*word)});
}

QString status(const std::string& word) {
    return status(std::optional<std::string>{word});
}

QString gateName(const QString& key) {
    if (key == u"brief") {
        return QStringLiteral("Brief");
    }
    if (key == u"treatment") {
        return QStringLiteral("Treatment");
    }
    if (key == u"production") {
        return QStringLiteral("Production");
    }
    if (key == u"picture-lock") {
        return QStringLiteral("Picture lock");
    }
    if (key == u"delivery") {
        return QStringLiteral("Delivery");
    }
    return displayLabel(key);
}

QString gateName(const std::string& key) {
    return gateName(QString::fromStdString(key));
}

} // namespace StudioText

namespace Studio {

int64_t saturatingInt64(double value, int64_t fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

int saturatingInt(double value, int fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    if (value >= double(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= double(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

QString timecode(double seconds) {
    const double s = seconds > 0 ? seconds : 0.0; // NaN and -0 too, or "-0.0" would show
    // The minutes come first, from the whole seconds; infinity and absurd durations saturate.
    const int64_t whole = saturatingInt64(s);
    int64_t minutes = whole / 60;
    // Below 2^53 the minutes' seconds are exact and so is the difference (both lie within a
    // factor of two of each other, or the minutes are 0); above it every double is whole.
    constexpr double exactLimit = 9007199254740992.0;
    const double rest = s < exactLimit ? s - double(minutes * 60) : double(whole % 60);
    // One decimal as printf's "%.1f" gives it: the exact binary value rounded half to even,
    // so 2.25 reads 2.2 and 0.15 (a little under) 0.1. to_chars ignores the C locale.
    char digits[8];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, rest, std::chars_format::fixed, 1);
    std::string_view text =
        error == std::errc() ? std::string_view(digits, std::size_t(end - digits)) : "0.0";
    if (text == "60.0") { // a rest just under a minute rounds up: carry it
        ++minutes;
        text = "0.0";
    }
    QString result = QString::number(minutes);
    result += QLatin1Char(':');
    for (std::size_t width = text.size(); width < 4; ++width) {
        result += QLatin1Char('0');
    }
    result += QLatin1String(text.data(), qsizetype(text.size()));
    return result;
}

} // namespace Studio
