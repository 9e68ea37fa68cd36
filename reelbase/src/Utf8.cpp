#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace reelbase::utf8 {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct Lead {
    int length;              // 0: never starts a sequence
    unsigned char secondLow; // allowed range of the second byte
    unsigned char secondHigh;
};

Lead leadOf(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, 0};
    }
    if (byte < 0xC2) {
        return {0, 0, 0};
    }
    if (byte < 0xE0) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F}; // no surrogates
    }
    if (byte < 0xF0) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte < 0xF4) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    }
    return {0, 0, 0};
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// How many bytes of the sequence starting at `p` are well-formed, up to
// `available`. Equal to the lead's length for a complete sequence.
int matchedLength(const unsigned char* p, std::size_t available, const Lead& lead) {
    int matched = 1;
    if (available < 2 || p[1] < lead.secondLow || p[1] > lead.secondHigh) {
        return matched;
    }
    ++matched;
    while (matched < lead.length && static_cast<std::size_t>(matched) < available &&
           isContinuation(p[matched])) {
        ++matched;
    }
    return matched;
}

} // namespace

std::size_t validPrefixLength(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Most output is ASCII: skip it a word at a time.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 8;
        }
        if (i >= size) {
            break;
        }
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        Lead lead = leadOf(data[i]);
        if (lead.length == 0) {
            return i;
        }
        if (matchedLength(data + i, size - i, lead) != lead.length) {
            return i;
        }
        i += static_cast<std::size_t>(lead.length);
    }
    return size;
}

bool isIncompleteTail(std::string_view tail) {
    if (tail.empty()) {
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(tail.data());
    Lead lead = leadOf(data[0]);
    if (lead.length == 0 || tail.size() >= static_cast<std::size_t>(lead.length)) {
        return false;
    }
    return matchedLength(data, tail.size(), lead) == static_cast<int>(tail.size());
}

std::string sanitize(std::string bytes, std::size_t validPrefix) {
    if (validPrefix > bytes.size()) {
        validPrefix = bytes.size();
    }
    std::size_t good = validPrefix + validPrefixLength(std::string_view(bytes).substr(validPrefix));
    if (good == bytes.size()) {
        return bytes;
    }
    std::string out;
    out.reserve(bytes.size() + (bytes.size() - good) * 2);
    out.append(bytes, 0, good);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = good;
    while (i < size) {
        std::size_t run = validPrefixLength(std::string_view(bytes).substr(i));
        out.append(bytes, i, run);
        i += run;
        if (i >= size) {
            break;
        }
        // An ill-formed subpart: a byte that cannot lead, or a lead with the
        // continuation bytes that still fit it. It becomes one U+FFFD.
        Lead lead = leadOf(data[i]);
        std::size_t skip = lead.length == 0
                               ? 1
                               : static_cast<std::size_t>(matchedLength(data + i, size - i, lead));
        out.append(replacement);
        i += skip;
    }
    return out;
}

} // namespace reelbase::utf8
