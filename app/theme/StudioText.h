#pragma once

// Machine words and numbers of the project files turned into the text the studio shows.
// Pure functions; safe from any thread.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace StudioText {

// "_" then "-" become spaces; trimmed of Unicode space separators and tabs (not line breaks);
// the first character upper-cased with the full case mapping, the rest unchanged. A word that
// trims to nothing is returned as given.
QString displayLabel(const QString& word);
QString displayLabel(const std::string& word);
// The same for a word of printable ASCII and tabs, made without a QString (ids come by the
// thousand); nothing for any other word.
std::optional<std::string> asciiDisplayLabel(std::string_view word);

// The label of a status word; absent or "" is "Idle", unknown words get their display label.
QString status(const std::optional<QString>& word);
QString status(const std::optional<std::string>& word);
QString status(const std::string& word);

// The display name of a gate key; unknown keys get their display label.
QString gateName(const QString& key);
QString gateName(const std::string& key);

} // namespace StudioText

namespace Studio {

// Minutes, a colon and seconds with one decimal ("1:15.5"), the seconds rounded as "%04.1f"
// rounds them (half to even on the exact binary value: 2.25 shows "0:02.2"). Negative and NaN
// show 0; seconds that round to 60.0 carry into the minutes, so 59.97 shows "1:00.0".
QString timecode(double seconds);

// Double to integer without undefined behaviour: NaN gives `fallback`, values outside the
// range saturate at its ends; the fractional part is dropped (towards zero).
int64_t saturatingInt64(double value, int64_t fallback = 0);
int saturatingInt(double value, int fallback = 0);

} // namespace Studio
