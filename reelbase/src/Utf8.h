#pragma once

// UTF-8 checking for text captured from outside programs, which may write any bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace reelbase::utf8 {

// Length of the longest prefix made of complete, well-formed sequences. A
// sequence cut off by the end of `bytes` is not counted, so a stream can be
// checked piece by piece as it arrives.
std::size_t validPrefixLength(std::string_view bytes);

// True when the bytes after the valid prefix are the start of a well-formed
// sequence that more bytes could complete (as opposed to a real fault).
bool isIncompleteTail(std::string_view tail);

// The bytes as UTF-8 with every maximal ill-formed subpart replaced by U+FFFD
// (the Unicode recommended practice). `validPrefix` bytes are already known
// to be well-formed and are not checked again. Well-formed input is returned
// without a copy.
std::string sanitize(std::string bytes, std::size_t validPrefix = 0);

} // namespace reelbase::utf8
