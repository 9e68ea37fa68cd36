#include "SgrExtras.h"

#include <algorithm>
#include <vector>

namespace shellglass::SgrExtras {

namespace {

struct Parameter {
    long value = -1;    // -1: missing
    char separator = 0; // before it: 0 for the first, ';' or ':'
};

std::vector<Parameter> parse(std::string_view text) {
    std::vector<Parameter> out;
    Parameter current;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            current.value =
                std::min((current.value < 0 ? 0 : current.value) * 10 + (c - '0'), 65535L);
        } else if (c == ';' || c == ':') {
            out.push_back(current);
            current = Parameter{-1, c};
        }
    }
    out.push_back(current);
    return out;
}

// One attribute: a parameter with its sub-parameters, or a colour with the parameters it
// takes as libvterm counts them ("38;5;n", "38;2;r;g;b").
struct Group {
    size_t first = 0;
    size_t end = 0;
};

size_t groupEnd(const std::vector<Parameter>& p, size_t at) {
    size_t end = at + 1;
    while (end < p.size() && p[end].separator == ':')
        ++end;
    const long v = p[at].value;
    if (end == at + 1 && (v == 38 || v == 48 || v == 58) && end < p.size()) {
        const long mode = p[end].value;
        const size_t takes = mode == 5 ? 2 : mode == 2 ? 4 : 1;
        end = std::min(p.size(), end + takes);
    }
    return end;
}

bool isExtra(long v) {
    return v == 2 || v == 22 || v == 58 || v == 59 || (v >= 10 && v <= 19);
}

std::string text(const std::vector<Parameter>& p, size_t first, size_t end) {
    std::string out;
    for (size_t i = first; i < end; ++i) {
        if (i != first)
            out += p[i].separator;
        if (p[i].value >= 0)
            out += std::to_string(p[i].value);
    }
    return out;
}

// The colour of "58;5;n", "58;2;r;g;b", "58:5:n", "58:2:r:g:b" or "58:2::r:g:b".
bool colourOf(const std::vector<Parameter>& p, size_t first, size_t end, Colour& colour) {
    const size_t count = end - first - 1;
    const auto value = [&](size_t i) {
        return static_cast<uint32_t>(std::clamp(p[first + 1 + i].value, 0L, 255L));
    };
    if (count >= 2 && p[first + 1].value == 5) {
        colour = {true, value(1)};
        return true;
    }
    if (count >= 4 && p[first + 1].value == 2) {
        const size_t r = count >= 5 ? 2 : 1; // with a colour space, then the three
        colour = {false, value(r) << 16 | value(r + 1) << 8 | value(r + 2)};
        return true;
    }
    return false;
}

} // namespace

// In one pass with no allocation: every SGR on its way to libvterm comes here.
bool present(std::string_view parameters) {
    long value = -1;
    char separator = 0; // before the parameter being read
    bool mode = false;  // the next parameter is a colour's mode (after "38;", "48;")
    int take = 0;       // parameters still owed to a colour ("38;5;n", "38;2;r;g;b")
    const auto end = [&]() {
        if (separator == ':') {
            mode = false; // a sub-parameter
            return false;
        }
        if (take > 0) {
            --take;
            return false;
        }
        if (mode) {
            mode = false;
            take = value == 5 ? 1 : value == 2 ? 3 : 0;
            return false;
        }
        if (isExtra(value))
            return true;
        mode = value == 38 || value == 48;
        return false;
    };
    for (const char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 65535L);
        } else if (c == ';' || c == ':') {
            if (end())
                return true;
            value = -1;
            separator = c;
        }
    }
    return end();
}

std::string rewrite(std::string_view parameters, int font,
                    const std::function<int(Colour)>& slotFor) {
    const std::vector<Parameter> p = parse(parameters);
    std::string out;
    const auto sgr = [&out](const std::string& body) { out += "\x1b[" + body + "m"; };
    const auto setFont = [&](int value) {
        font = value;
        sgr(std::to_string(10 + font));
    };
    for (size_t at = 0; at < p.size();) {
        const size_t end = groupEnd(p, at);
        const long v = p[at].value;
        if (v <= 0) {
            sgr("0"); // libvterm's reset takes the font too
            font = 0;
        } else if (v == 2) {
            setFont(font | 1);
        } else if (v == 22) {
            sgr("22");
            setFont(font & ~1);
        } else if (v == 58) {
            Colour colour;
            if (colourOf(p, at, end, colour))
                setFont((font & 1) | slotFor(colour) << 1);
        } else if (v == 59) {
            setFont(font & 1);
        } else if (v >= 10 && v <= 19) {
            // The program's fonts are not drawn; the number is ours.
        } else {
            sgr(text(p, at, end));
        }
        at = end;
    }
    return out;
}

} // namespace shellglass::SgrExtras
