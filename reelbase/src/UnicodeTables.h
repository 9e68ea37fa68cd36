#pragma once

// The two Unicode properties that ordering version names needs.

namespace reelbase::unicode {

// The scalar has a numeric type: digits of any script, other digits,
// fractions, numeral signs and ideographic numbers.
bool isNumeric(char32_t scalar);

// The scalar continues the character before it (combining marks, joiners,
// emoji modifiers) instead of starting a new one.
bool isExtender(char32_t scalar);

} // namespace reelbase::unicode
