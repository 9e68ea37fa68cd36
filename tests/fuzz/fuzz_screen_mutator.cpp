// fuzz_screen's mutator: it edits an input as the tokens a program prints (text, controls,
// escapes, CSIs with their parameters, modes, strings) and the harness's own commands (writes,
// resizes, repeats), so the sequences that only go wrong together (a cursor saved far out, a
// smaller screen, the restore; a table set, letters up to the edge, a mark) come up within
// seconds, not by chance bytes. It knows the screen size at each point of the input, and
// picks positions and margins about it. A fifth of the edits are libFuzzer's own, with the
// dictionary.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Random = std::minstd_rand;

// The harness's reading of the size bytes (fuzz_screen.cpp) and the byte for a size.
int rowsOf(uint8_t byte) {
    return 2 + byte % 79;
}
int columnsOf(uint8_t byte) {
    return 2 + byte % 249;
}
char rowsByte(int rows) {
    return static_cast<char>(std::clamp(rows, 2, 80) - 2);
}
char columnsByte(int columns) {
    return static_cast<char>(std::clamp(columns, 2, 250) - 2);
}

int below(Random& random, int n) {
    return n <= 1 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
}
bool chance(Random& random, int percent) {
    return below(random, 100) < percent;
}
template <typename T, size_t N> const T& pick(Random& random, const T (&items)[N]) {
    return items[below(random, static_cast<int>(N))];
}

struct Size {
    int rows;
    int columns;
};

// The size in force at `at`: the first two bytes, then each resize command before it.
Size sizeAt(const std::string& input, size_t at) {
    Size size{rowsOf(static_cast<uint8_t>(input[0])), columnsOf(static_cast<uint8_t>(input[1]))};
    for (size_t i = 2; i + 4 < input.size() && i < at; ++i) {
        if (static_cast<uint8_t>(input[i]) == 0xff && static_cast<uint8_t>(input[i + 1]) == 0xfe &&
            input[i + 2] == 'R') {
            size = {rowsOf(static_cast<uint8_t>(input[i + 3])),
                    columnsOf(static_cast<uint8_t>(input[i + 4]))};
            i += 4;
        }
    }
    return size;
}

// Where each token starts, and the end: the size; then escapes, CSIs and strings to their
// final byte or terminator, the harness's commands, controls, and text in pieces of up to 16
// bytes.
std::vector<size_t> boundaries(const std::string& input) {
    const auto byte = [&](size_t i) {
        return i < input.size() ? static_cast<uint8_t>(input[i]) : 0;
    };
    std::vector<size_t> at;
    size_t i = 2;
    while (i < input.size()) {
        at.push_back(i);
        const uint8_t c = byte(i);
        if (c == 0xff && byte(i + 1) == 0xfe) {
            const uint8_t command = byte(i + 2);
            i += command == 'W' ? 3 : command == 'R' ? 5 : command == 'X' || command == 'T' ? 4 : 2;
        } else if (c == 0x1b) {
            const uint8_t kind = byte(i + 1);
            i += 2;
            if (kind == '[') {
                while (i < input.size() && (byte(i) < 0x40 || byte(i) > 0x7e) && byte(i) >= 0x20)
                    ++i;
                ++i;
            } else if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
                while (i < input.size() && byte(i) != 0x07 &&
                       !(byte(i) == 0x1b && byte(i + 1) == '\\'))
                    ++i;
                i += byte(i) == 0x07 ? 1 : 2;
            } else if (kind >= 0x20 && kind <= 0x2f) {
                while (i < input.size() && byte(i) >= 0x20 && byte(i) <= 0x2f)
                    ++i;
                ++i;
            }
        } else if (c < 0x20 || c == 0x7f) {
            ++i;
        } else {
            const size_t from = i;
            while (i < input.size() && i - from < 16 && byte(i) >= 0x20 && byte(i) != 0x7f &&
                   !(byte(i) == 0xff && byte(i + 1) == 0xfe))
                ++i;
        }
    }
    at.push_back(input.size());
    for (size_t& a : at)
        a = std::min(a, input.size());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

// A number that matters on this screen: the edges and just past them, small counts, huge
// ones libvterm must bound.
int number(Random& random, int edge) {
    switch (below(random, 10)) {
    case 0:
        return 0;
    case 1:
    case 2:
        return 1 + below(random, 4);
    case 3:
        return edge;
    case 4:
        return std::max(edge - 1 - below(random, 3), 1);
    case 5:
        return edge + 1 + below(random, 3);
    case 6:
        return 1 + below(random, std::max(edge, 1));
    case 7:
        return pick(random, {99, 255, 256, 1000, 9999, 65535, 99999});
    default:
        return 1 + below(random, 250);
    }
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

std::string letters(Random& random, int count) {
    std::string out;
    const int from = below(random, 26);
    for (int i = 0; i < count; ++i)
        out +=
            static_cast<char>(chance(random, 10) ? 'A' + (from + i) % 26 : 'a' + (from + i) % 26);
    return out;
}

std::string csi(const std::string& body) {
    return "\x1b[" + body;
}

// Marks and joiners libvterm combines, and characters of both widths they may follow.
constexpr char32_t kMarks[] = {0x301,  0x308,  0x20e3, 0xfe0f, 0x200d, 0x200b,
                               0x1160, 0x11a8, 0x05b0, 0x093f, 0x0e31, 0x1f3fd};
constexpr char32_t kCharacters[] = {0xe9,    0x263a, 0x2502,  0x2500,  0x65e5, 0x1f600, 0xff21,
                                    0x1100,  0x3000, 0xac00,  0x1f971, 0x0416, 0x05d0,  0x0627,
                                    0x1f1fa, 0x2764, 0x1f469, 0xfffd,  0x85,   0x9b};

// Letters to the last column from the left edge, after a narrow character or not, then a mark
// or not: where libvterm waits to wrap, and a mark must still join the last letter.
std::string edgeRun(Random& random, Size size) {
    std::string out = "\r";
    int width = 0;
    if (chance(random, 60)) {
        out += utf8(pick(random,
                         {char32_t{0x2502}, char32_t{0xe9}, char32_t{0x2500}, char32_t{0x416}})) +
               " ";
        width = 2;
    }
    out += letters(random, std::max(size.columns - width - (chance(random, 75) ? 0 : 1), 1));
    if (chance(random, 75))
        out += utf8(pick(random, kMarks));
    return out;
}

std::string text(Random& random, Size size) {
    switch (below(random, 8)) {
    case 0: // short runs go through libvterm, longer ones are typed
        return letters(random, 1 + below(random, 12));
    case 1:
        return letters(random, 7 + below(random, 2 * size.columns));
    case 2:
        return edgeRun(random, size);
    case 3: { // the harness's run of letters
        std::string out = "\xff\xfeT";
        out += static_cast<char>(number(random, size.columns) & 0xff);
        return out;
    }
    case 4:
        return utf8(pick(random, kCharacters)) +
               (chance(random, 40) ? utf8(pick(random, kMarks)) : std::string());
    case 5:
        return letters(random, 1 + below(random, 3)) + utf8(pick(random, kMarks)) +
               (chance(random, 30) ? utf8(pick(random, kMarks)) : std::string());
    case 6: { // wide characters to the edge
        std::string out;
        for (int i = 0, n = 1 + below(random, size.columns); i < n; ++i)
            out += utf8(pick(random, {char32_t{0x65e5}, char32_t{0x1f600}, char32_t{0xff21}}));
        return out;
    }
    default: { // bytes UTF-8 has no place for, and characters cut short
        static const char* const bad[] = {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                          "\xe6\x97", "\xf0\x9f",     "\x80\x80",
                                          "\xfe",     "\xc2",         "\xe2\x82"};
        return pick(random, bad);
    }
    }
}

std::string control(Random& random) {
    static const char* const controls[] = {
        "\r",   "\n",   "\r\n", "\t",   "\b",   "\v",       "\f",       "\x0e",     "\x0f",
        "\x07", "\x7f", "\x1f", "\x18", "\x1a", "\xc2\x85", "\xc2\x84", "\xc2\x88", "\xc2\x8d"};
    return pick(random, controls);
}

std::string escape(Random& random) {
    static const char* const escapes[] = {"\0337",  "\0338",  "\x1bM",  "\033D",  "\033E",
                                          "\x1bH",  "\033c",  "\x1b=",  "\x1b>",  "\x1bN",
                                          "\x1bO",  "\x1bn",  "\x1bo",  "\x1b#3", "\x1b#4",
                                          "\x1b#5", "\x1b#6", "\x1b#8", "\x1b(0", "\x1b(B",
                                          "\x1b(A", "\x1b(c", "\x1b)0", "\x1b*0", "\x1b+A",
                                          "\x1b G", "\x1b F", "\x1b\\", "\x1b",   "\x1b[",
                                          "\x1b(",  "\x1b#"};
    return pick(random, escapes);
}

std::string mode(Random& random) {
    static const int dec[] = {1,    5,    6,    6,    7,    12,   25,   47,   69,   69,  1000,
                              1002, 1004, 1006, 1047, 1048, 1049, 1049, 2004, 2026, 2027};
    static const int ansi[] = {4, 20, 2, 12};
    const bool decMode = chance(random, 80);
    const int n = decMode ? pick(random, dec) : pick(random, ansi);
    std::string out = csi((decMode ? "?" : "") + std::to_string(n));
    if (chance(random, 15))
        out += ";" + std::to_string(decMode ? pick(random, dec) : pick(random, ansi));
    switch (below(random, 10)) {
    case 0:
        return out + "$p"; // DECRQM
    case 1:
    case 2:
    case 3:
    case 4:
        return out + "h";
    default:
        return out + "l";
    }
}

std::string sgr(Random& random) {
    static const char* const attributes[] = {
        "0",   "1",     "2",     "3",     "4",     "4:3",   "5",      "7",  "8",  "9",  "21",
        "22",  "23",    "24",    "27",    "29",    "31",    "37",     "39", "41", "49", "90",
        "107", "38;5;", "48;5;", "38;2;", "48;2;", "38:5:", "58;5;1", "10", "11", "73"};
    std::string out = "\x1b[";
    for (int i = 0, n = below(random, 4); i <= n; ++i) {
        if (i)
            out += ";";
        const std::string a = pick(random, attributes);
        out += a;
        if (a.back() == ';' || a.back() == ':') {
            const char sep = a.back();
            out += std::to_string(below(random, 256));
            if (a[3] == '2')
                for (int k = 0; k < 2; ++k)
                    out += sep + std::to_string(below(random, 256));
        }
    }
    return out + "m";
}

// A CSI of any kind: addressed moves, erases, scrolls, margins, reports, with the parameters
// about the screen's edges.
std::string anyCsi(Random& random, Size size) {
    const auto rowNumber = [&] { return std::to_string(number(random, size.rows)); };
    const auto columnNumber = [&] { return std::to_string(number(random, size.columns)); };
    switch (below(random, 12)) {
    case 0:
    case 1: // cursor address, often about the corner
        return csi(rowNumber() + ";" + columnNumber() + (chance(random, 80) ? "H" : "f"));
    case 2: { // top and bottom margins
        const int top = number(random, size.rows);
        const int bottom =
            chance(random, 70) ? top + 1 + below(random, size.rows) : number(random, size.rows);
        return csi(chance(random, 10) ? "r"
                                      : std::to_string(top) + ";" + std::to_string(bottom) + "r");
    }
    case 3: { // side margins
        const int left = number(random, size.columns);
        const int right = chance(random, 70) ? left + 1 + below(random, size.columns)
                                             : number(random, size.columns);
        return (chance(random, 50) ? csi("?69h") : std::string()) +
               csi(chance(random, 10) ? "s"
                                      : std::to_string(left) + ";" + std::to_string(right) + "s");
    }
    case 4: { // one count
        static const char finals[] = "@ABCDEFGILMPSTXZ`abdeg";
        const char final = finals[below(random, sizeof finals - 1)];
        const bool rows = std::strchr("ABEFLMSTde", final) != nullptr;
        return csi((chance(random, 20) ? std::string()
                    : rows             ? rowNumber()
                                       : columnNumber()) +
                   final);
    }
    case 5: { // erases, selective or not, and tab clears
        static const char* const erases[] = {"J",  "0J", "1J",   "2J",   "3J",  "K",
                                             "1K", "2K", "?J",   "?1J",  "?K",  "?2K",
                                             "g",  "3g", "0\"q", "1\"q", "2\"q"};
        return csi(pick(random, erases));
    }
    case 6: // reports
        return csi(pick(random, {"5n", "6n", "?6n", "0n", "c", ">c", "=c", "x", "18t", "14t"}));
    case 7: { // cursor style, soft reset and the like
        static const char* const others[] = {"0 q", "1 q", "2 q",  "5 q",       "6 q",
                                             "7 q", "!p",  "?5W",  "1;2;3;4$z", "s",
                                             "u",   "t",   "0;0r", "2;1r",      "10;5s"};
        return csi(pick(random, others));
    }
    case 8:
        return sgr(random);
    default: { // any parameters, leaders, intermediates and final
        std::string body;
        if (chance(random, 30))
            body += pick(random, {'?', '>', '=', '<'});
        for (int i = 0, n = below(random, chance(random, 10) ? 20 : 4); i < n; ++i) {
            if (i)
                body += chance(random, 85) ? ';' : ':';
            if (chance(random, 85))
                body += std::to_string(number(random, size.columns));
        }
        if (chance(random, 20))
            body += pick(random, {' ', '$', '"', '!', '\'', '*'});
        body += static_cast<char>(0x40 + below(random, 0x3f));
        return csi(body);
    }
    }
}

std::string string(Random& random) {
    static const char* const starts[] = {
        "\x1b]0;",  "\x1b]2;",  "\x1b]1;",  "\x1b]52;c;", "\x1b]8;;",   "\x1b]10;?",  "\x1b]",
        "\x1bP$qm", "\x1bP$qr", "\x1bP$qs", "\x1bP$q q",  "\x1bP$q\"q", "\x1bP$qx",   "\x1bP+q544e",
        "\x1bP",    "\x1b_",    "\x1b^",    "\x1bX",      "\302\2350;", "\xc2\x90$qm"};
    std::string out = pick(random, starts);
    switch (below(random, 5)) {
    case 0:
        break;
    case 1: // at the cap and around it
        out += std::string(static_cast<size_t>(4090 + below(random, 10)), 't');
        break;
    default:
        out += letters(random, below(random, 40));
        if (chance(random, 20))
            out += utf8(pick(random, kCharacters));
    }
    static const char* const ends[] = {"\x07", "\x1b\\", "\x1b\\", "\xc2\x9c", "", "\x1b", "\x18"};
    return out + pick(random, ends);
}

// A resize: mostly smaller or larger than now, down to 2x2.
std::string resize(Random& random, Size size) {
    const auto about = [&](int now, int limit) {
        switch (below(random, 6)) {
        case 0:
            return std::max(now - 1 - below(random, 3), 2);
        case 1:
            return std::max(now / 2, 2);
        case 2:
            return 2 + below(random, 4);
        case 3:
            return std::min(now + 1 + below(random, 10), limit);
        case 4:
            return now;
        default:
            // Mostly no larger than a usual terminal: every write's check reads every cell.
            return 2 + below(random, chance(random, 80) ? limit / 3 : limit - 1);
        }
    };
    std::string out = "\xff\xfeR";
    out += rowsByte(about(size.rows, 80));
    out += columnsByte(about(size.columns, 250));
    return out;
}

std::string token(Random& random, Size size);

// What a program sets that a resize must mend, keep or drop: a cursor saved far out, margins,
// origin mode, the pen and the cursor's look, tab stops, a double-width line.
std::string setting(Random& random, Size size) {
    static const char* const saves[] = {"\0337", "\x1b[?1048h", "\x1b[?1049h"};
    switch (below(random, 9)) {
    case 0:
    case 1:
        return csi(std::to_string(number(random, size.rows)) + ";" +
                   std::to_string(number(random, size.columns)) + "H") +
               pick(random, saves);
    case 2: {
        const int top = number(random, size.rows);
        return csi(std::to_string(top) + ";" + std::to_string(top + 1 + below(random, size.rows)) +
                   "r");
    }
    case 3: {
        const int left = number(random, size.columns);
        return csi("?69h") + csi(std::to_string(left) + ";" +
                                 std::to_string(left + 1 + below(random, size.columns)) + "s");
    }
    case 4:
        return csi("?6h") + (chance(random, 50) ? anyCsi(random, size) : std::string());
    case 5:
        return sgr(random);
    case 6:
        return csi(
            pick(random, {"?25l", "?12l", "?12h", "2 q", "5 q", "1\"q", "?7l", "4h", "?5h"}));
    case 7:
        return pick(random, {"\x1bH", "\x1b#6", "\x1b#3", "\x1b(0", "\x1b(B"});
    default:
        return mode(random);
    }
}

// What then reads what the resize left: restores, text, scrolls and moves at the edges.
std::string use(Random& random, Size size) {
    static const char* const restores[] = {"\0338", "\x1b[?1048l", "\x1b[?1049l"};
    switch (below(random, 8)) {
    case 0:
    case 1:
        return pick(random, restores) + text(random, size);
    case 2:
        return text(random, size);
    case 3:
        return pick(random, {"\n\n\n", "\x1bM",
                             "\x1b"
                             "D",
                             "\x1b"
                             "E",
                             "\t", "\x1b[Z", "\x1b[I", "\x1b[3g", "\x1b[1J", "\x1b[2K"});
    case 4:
        return csi(pick(random, {"S", "T", "L", "M", "@", "P", "X", "b", "3S", "2T"}));
    case 5:
        return csi(std::to_string(number(random, size.rows)) + ";" +
                   std::to_string(number(random, size.columns)) + "H") +
               text(random, size);
    case 6:
        return anyCsi(random, size) + text(random, size);
    default:
        return token(random, size);
    }
}

// A resize between what sets and what reads: the shape the mends exist for.
std::string aroundResize(Random& random, Size size) {
    std::string out;
    for (int i = 0, n = 1 + below(random, 3); i < n; ++i)
        out += setting(random, size);
    const std::string resized = resize(random, size);
    out += resized;
    const Size after{rowsOf(static_cast<uint8_t>(resized[3])),
                     columnsOf(static_cast<uint8_t>(resized[4]))};
    for (int i = 0, n = 1 + below(random, 3); i < n; ++i)
        out += use(random, after);
    return out;
}

std::string token(Random& random, Size size) {
    switch (below(random, 20)) {
    case 0:
    case 1:
    case 2:
        return text(random, size);
    case 3:
    case 4:
        return control(random);
    case 5:
        return escape(random);
    case 6:
    case 7:
    case 8:
        return anyCsi(random, size);
    case 9:
    case 10:
        return mode(random);
    case 11:
        return string(random);
    case 12:
        return resize(random, size);
    case 13:
        // A write repeated to a few KiB, seldom to 64: each costs the run as many bytes.
        return chance(random, 85) ? std::string("\xff\xfeW")
                                  : std::string("\xff\xfeX") +
                                        static_cast<char>(chance(random, 95) ? 1 + below(random, 8)
                                                                             : below(random, 256));
    case 14:
    case 15: // a table designated, then letters up to the edge and a mark
        return pick(random, {"\x1b(B", "\x1b(B\x1b[m", "\x1b)B\x0e", "\x1b*B\x1bn", "\x1b(0"}) +
               (chance(random, 70) ? edgeRun(random, size) : text(random, size));
    default:
        return aroundResize(random, size);
    }
}

// One edit of the tokens; false when it could not be made.
bool edit(std::string& input, Random& random, size_t maxSize) {
    const std::vector<size_t> at = boundaries(input);
    const auto boundary = [&] {
        return at[static_cast<size_t>(below(random, static_cast<int>(at.size())))];
    };
    // A token's span: from a boundary to one of the next few.
    const auto span = [&](size_t& from, size_t& to) {
        const auto i = static_cast<size_t>(below(random, static_cast<int>(at.size()) - 1));
        const size_t j = std::min(
            at.size() - 1, i + 1 + static_cast<size_t>(below(random, chance(random, 80) ? 1 : 6)));
        from = at[i];
        to = at[j];
        return to > from;
    };
    switch (below(random, 10)) {
    case 0:
    case 1:
    case 2:
    case 3: { // insert a few tokens
        const size_t where = boundary();
        std::string tokens;
        for (int i = 0, n = 1 + below(random, 3); i < n; ++i)
            tokens += token(random, sizeAt(input, where));
        input.insert(where, tokens);
        break;
    }
    case 4: { // replace a token
        size_t from = 0;
        size_t to = 0;
        if (!span(from, to))
            return false;
        input.replace(from, to - from, token(random, sizeAt(input, from)));
        break;
    }
    case 5: { // drop tokens
        size_t from = 0;
        size_t to = 0;
        if (!span(from, to))
            return false;
        input.erase(from, to - from);
        break;
    }
    case 6: { // copy tokens elsewhere
        size_t from = 0;
        size_t to = 0;
        if (!span(from, to))
            return false;
        const std::string piece = input.substr(from, to - from);
        input.insert(boundary(), piece);
        break;
    }
    case 7: { // a number in a sequence, or a size, set about the screen's edge
        std::vector<size_t> numbers;
        for (size_t i = 2; i < input.size(); ++i)
            if (input[i] >= '0' && input[i] <= '9' &&
                (input[i - 1] == '[' || input[i - 1] == ';' || input[i - 1] == '?' ||
                 input[i - 1] == ':'))
                numbers.push_back(i);
        if (numbers.empty() || chance(random, 20)) {
            input[static_cast<size_t>(below(random, 2))] = static_cast<char>(below(random, 256));
            break;
        }
        const size_t from =
            numbers[static_cast<size_t>(below(random, static_cast<int>(numbers.size())))];
        size_t to = from;
        while (to < input.size() && input[to] >= '0' && input[to] <= '9')
            ++to;
        const Size size = sizeAt(input, from);
        input.replace(
            from, to - from,
            std::to_string(number(random, chance(random, 50) ? size.rows : size.columns)));
        break;
    }
    default: { // libFuzzer's own, with the dictionary
        const size_t size = input.size();
        const size_t room = std::max(maxSize, size);
        input.resize(room);
        input.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(input.data()), size, room));
        break;
    }
    }
    return true;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    Random random(seed);
    std::string input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) {
        input = {rowsByte(2 + below(random, 30)), columnsByte(2 + below(random, 100))};
        for (int i = 0, n = 1 + below(random, 8); i < n; ++i)
            input += token(random, sizeAt(input, input.size()));
    }
    for (int i = 0, n = 1 + below(random, 4); i < n; ++i)
        if (!edit(input, random, maxSize) && input.size() < 2)
            break;
    if (input.size() < 2)
        input.resize(2);
    input.resize(std::min(input.size(), maxSize));
    std::memcpy(data, input.data(), input.size());
    return input.size();
}

// A splice at token boundaries: the head of one input, the tail of another.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1,
                                            const uint8_t* data2, size_t size2, uint8_t* out,
                                            size_t maxOutSize, unsigned int seed) {
    Random random(seed);
    const std::string first(reinterpret_cast<const char*>(data1), size1);
    const std::string second(reinterpret_cast<const char*>(data2), size2);
    if (first.size() < 2 || second.size() < 2)
        return 0;
    const std::vector<size_t> heads = boundaries(first);
    const std::vector<size_t> tails = boundaries(second);
    const size_t head = heads[static_cast<size_t>(below(random, static_cast<int>(heads.size())))];
    const size_t tail = tails[static_cast<size_t>(below(random, static_cast<int>(tails.size())))];
    std::string spliced = first.substr(0, head) + second.substr(tail);
    spliced.resize(std::min(spliced.size(), maxOutSize));
    std::memcpy(out, spliced.data(), spliced.size());
    return spliced.size();
}
