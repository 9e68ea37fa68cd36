#include "InputGuard.h"

#include "ClusterTable.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace shellglass {

namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr char32_t kReplacement = 0xfffd;
// libvterm keeps this many leader and intermediate bytes and ignores the rest.
constexpr int kMaxLeaders = 15;
constexpr int kMaxIntermediates = 15;

bool intermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x2f;
}

// The settings libvterm answers a DECRQSS for.
// Restores with nothing saved give the default pen at the home position, as in xterm: the
// state saved first is that one.
constexpr char kDefaultSave[] = "\x1b[0m\x1b[H\x1b"
                                "7";

// The OSC strings the terminal takes itself: hyperlinks, notifications, colour queries and the
// clipboard.
bool ownString(const std::string& osc) {
    size_t digits = 0;
    while (digits < osc.size() && digits < 4 && osc[digits] >= '0' && osc[digits] <= '9')
        ++digits;
    if (digits == 0 || (digits < osc.size() && osc[digits] != ';'))
        return false;
    const std::string number = osc.substr(0, digits);
    return number == "8" || number == "9" || number == "10" || number == "11" || number == "12" ||
           number == "52" || number == "777";
}

bool knownStatus(const std::string& request) {
    const std::string setting = request.substr(2);
    return setting == "m" || setting == "r" || setting == "s" || setting == " q" ||
           setting == "\"q";
}

} // namespace

bool InputGuard::isMark(char32_t c) {
    // libvterm's marks are Unicode 5.0's Mn, Me and Cf, the Hangul medial vowels and final
    // consonants, and U+200B; later Unicode moved a few marks to Mc, and U+06DE to So.
    if ((c >= 0x1160 && c <= 0x11ff) || c == 0x200b || c == 0x06de)
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

namespace {

// What a UTF-8 lead byte starts (RFC 3629: no overlong forms, surrogates or code points past
// U+10FFFF, which libvterm partly lets through): how many bytes follow, the code point's bits
// so far, and the range the first of them must be in (the rest are 80..BF). None: 0 follow.
struct Utf8Lead {
    int following = 0;
    char32_t bits = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
};

constexpr Utf8Lead utf8Lead(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf)
        return {1, static_cast<char32_t>(lead & 0x1f)};
    if (lead >= 0xe0 && lead <= 0xef)
        return {2, static_cast<char32_t>(lead & 0x0f),
                static_cast<unsigned char>(lead == 0xe0 ? 0xa0 : 0x80),
                static_cast<unsigned char>(lead == 0xed ? 0x9f : 0xbf)};
    if (lead >= 0xf0 && lead <= 0xf4)
        return {3, static_cast<char32_t>(lead & 0x07),
                static_cast<unsigned char>(lead == 0xf0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xf4 ? 0x8f : 0xbf)};
    return {};
}

// Whether `c` is a mark libvterm would join to the character before it.
bool joins(char32_t c) {
    return c >= 0x300 && c != kReplacement && InputGuard::isMark(c);
}

// The length of the well-formed UTF-8 character at `p`, and the character; 0 for none.
inline size_t utf8Character(const unsigned char* p, size_t available, char32_t& c) {
    const Utf8Lead lead = utf8Lead(p[0]);
    const auto length = static_cast<size_t>(lead.following) + 1;
    if (lead.following == 0 || available < length)
        return 0;
    c = lead.bits;
    unsigned char low = lead.low;
    unsigned char high = lead.high;
    for (size_t i = 1; i < length; ++i) {
        if (p[i] < low || p[i] > high)
            return 0;
        low = 0x80;
        high = 0xbf;
        c = (c << 6) | (p[i] & 0x3f);
    }
    return length;
}

// Whether the bytes at `p` start a code point that extends the cluster before it (nothing
// below U+0300 does).
inline bool extenderAt(const unsigned char* p, size_t available) {
    char32_t c = 0;
    return available != 0 && p[0] >= 0xcc && utf8Character(p, available, c) != 0 &&
           Graphemes::of(c).extends;
}

// The length of the well-formed UTF-8 character at `p` when it goes on as it stands: neither a
// C1 control nor a mark, measured by libvterm as by Unicode 15, and with nothing after it in
// this write that joins it; 0 when the guard must look at it byte by byte.
inline size_t plainCharacter(const unsigned char* p, size_t available) {
    char32_t c = 0;
    const size_t length = utf8Character(p, available, c);
    if (length == 0 || c <= 0x9f || !Graphemes::of(c).simple)
        return 0;
    return extenderAt(p + length, available - length) ? 0 : length;
}

size_t encodeUtf8(char32_t c, char* bytes) {
    size_t size = 0;
    if (c < 0x80) {
        bytes[size++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[size++] = static_cast<char>(0xc0 | (c >> 6));
        bytes[size++] = static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        bytes[size++] = static_cast<char>(0xe0 | (c >> 12));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        bytes[size++] = static_cast<char>(0x80 | (c & 0x3f));
    } else {
        bytes[size++] = static_cast<char>(0xf0 | (c >> 18));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        bytes[size++] = static_cast<char>(0x80 | (c & 0x3f));
    }
    return size;
}

// Whether the bytes at `p` start a mark that joins the character before them.
inline bool markAt(const unsigned char* p, size_t available) {
    char32_t c = 0;
    return utf8Character(p, available, c) != 0 && joins(c);
}

// How passPlain takes each byte: as part of a letter run, a C0 control with nothing to check,
// a locking shift, an escape, the lead byte of a UTF-8 character, or the end of the plain span
// (NUL, CAN and SUB, DEL, and bytes no UTF-8 character starts with).
enum class Plain : uint8_t { Stop, Letter, Control, Shift, Escape, Lead };
constexpr std::array<Plain, 256> kPlainClass = [] {
    std::array<Plain, 256> classes{};
    for (int c = 0x00; c < 0x20; ++c)
        classes[c] = Plain::Control;
    for (int c = 0x20; c < 0x7f; ++c)
        classes[c] = Plain::Letter;
    for (int c = 0xc2; c <= 0xf4; ++c)
        classes[c] = Plain::Lead;
    classes[0x00] = classes[0x18] = classes[0x1a] = Plain::Stop;
    classes[0x0e] = classes[0x0f] = Plain::Shift;
    classes[kEsc] = Plain::Escape;
    return classes;
}();

// Where the run of printable ASCII from `at` ends, at `limit` at the latest: eight bytes a step.
inline size_t printableEnd(const unsigned char* bytes, size_t at, size_t limit) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    while (at + 8 <= limit) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        // A byte below 0x20, or from 0x7f on, sets its top bit in one of the two.
        const uint64_t below = (word - kOnes * 0x20) & ~word;
        const uint64_t above = (word + kOnes * 0x01) | word;
        if ((below | above) & kHigh)
            break;
        at += 8;
    }
    while (at < limit && bytes[at] >= 0x20 && bytes[at] < 0x7f)
        ++at;
    return at;
}

// Where a CSI starting at `at` ends, when it is whole in this write and libvterm takes it as it
// stands: at most one '?' leader, at most sixteen parameters of at most four digits, no
// intermediates, and a final the guard has nothing to check for. 0 otherwise.
inline size_t plainCsi(const unsigned char* bytes, size_t at, size_t size) {
    if (bytes[at] != kEsc || at + 2 >= size || bytes[at + 1] != '[')
        return 0;
    size_t i = at + 2;
    const bool query = bytes[i] == '?';
    if (query)
        ++i;
    int separators = 0;
    int digits = 0;
    for (; i < size; ++i) {
        const unsigned char c = bytes[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 4)
                return 0;
        } else if (c == ';' || c == ':') {
            if (++separators >= InputGuard::kMaxParameters)
                return 0;
            digits = 0;
        } else {
            break;
        }
    }
    if (i == size || bytes[i] < 0x40 || bytes[i] > 0x7e)
        return 0;
    switch (bytes[i]) {
    case 'b': // REP
    case 'g': // TBC
    case 'h': // a mode that changes how text is printed
    case 'l':
    case 't': // reports the terminal gives itself (see ownSequence)
    case 'u':
        return 0;
    case 'm': {
        const auto* parameters = reinterpret_cast<const char*>(bytes + at + 2);
        const auto length = static_cast<size_t>(i - at - 2);
        return query || SgrExtras::present(std::string_view(parameters, length)) ? 0 : i + 1;
    }
    default:
        return i + 1;
    }
}

} // namespace

void InputGuard::feed(const char* data, size_t size) {
    aligned_ = false;
    size_t at = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    while (at < size) {
        if (state_ == State::Ground && pending_ == 0 &&
            (cluster_.empty() || endsCluster(bytes + at, size - at))) {
            endCluster();
            const size_t end = passPlain(data, at, size);
            if (end > at) {
                at = end;
                continue;
            }
        }
        step(static_cast<unsigned char>(data[at++]));
    }
    // A cluster split across two writes is drawn as two.
    endCluster();
    flush();
}

bool InputGuard::endsCluster(const unsigned char* p, size_t available) {
    if (p[0] < 0x80)
        return !graphemes_ || segmenter_.last() != Graphemes::Prepend;
    char32_t c = 0;
    if (utf8Character(p, available, c) == 0)
        return false;
    const Graphemes::Properties& next = Graphemes::of(c);
    if (!next.simple)
        return false;
    const Graphemes::Break last = segmenter_.last();
    return !graphemes_ || (last != Graphemes::Prepend && last != Graphemes::L &&
                           !(next.pictographic && last == Graphemes::Zwj));
}

// Text (printable ASCII, and well-formed UTF-8 that is neither a C1 control nor a mark), the C0
// controls that neither start nor end a sequence, and plain CSIs go on from the program's own
// bytes, in writes that end between units: one scan, no copy.
size_t InputGuard::passPlain(const char* data, size_t at, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const bool continuing = spanSize_ != 0 && span_ + spanSize_ == data + at;
    const char* start = continuing ? span_ : data + at;
    bool ready = continuing; // what went before is written, or is this span
    bool letter = false;     // the last unit is a letter, which a mark may join
    bool anyLetter = false;
    size_t i = at;
    // Where the write from `start` reaches kChunk, and where a scan stops.
    size_t chunkEnd = static_cast<size_t>(start - data) + kChunk;
    size_t limit = std::min(size, chunkEnd);
    while (i < size) {
        if (i >= chunkEnd) {
            if (!ready) {
                flush();
                ready = true;
            }
            target_.write(start, static_cast<size_t>(data + i - start));
            start = data + i;
            chunkEnd = i + kChunk;
            limit = std::min(size, chunkEnd);
        }
        switch (kPlainClass[bytes[i]]) {
        case Plain::Letter: {
            size_t end = i + 1;
            if (end < limit && kPlainClass[bytes[end]] == Plain::Letter)
                end = printableEnd(bytes, end + 1, limit);
            // A letter something joins is left to the cluster it begins.
            const bool markAfter = end < size && markAt(bytes + end, size - end);
            const bool joined = extenderAt(bytes + end, size - end);
            if (joined && --end == i)
                goto done;
            letter = anyLetter = true;
            // libvterm reads text that starts with a letter through the table of the set
            // shifted in, when that is a table and not UTF-8, and takes a mark after the letter
            // as text of its own, which a pending wrap then loses. Typing leaves the last letter
            // to text that starts with it, so with a table in use a run a mark follows goes on
            // untyped, read as it would be.
            if (end - i <= kTypedRun || !typesLetters || !lettersAsTheyStand() ||
                (charsets_[static_cast<size_t>(shift_)] != 'u' && markAfter)) {
                i = end;
                if (joined)
                    goto done;
                break;
            }
            // libvterm prints the first letter, which settles a pending wrap; the screen then
            // types the rest but the last, which libvterm prints to keep what REP repeats and
            // a mark joins. At the right edge two letters go through libvterm to wrap.
            if (!ready) {
                flush();
                ready = true;
            }
            size_t from = i + 1;
            target_.write(start, static_cast<size_t>(data + from - start));
            for (int misses = 0; end - from > kTypedRun && misses < 3;) {
                if (const size_t typed = target_.type(data + from, end - from - 1)) {
                    from += typed;
                    misses = 0;
                } else if (++misses < 3) {
                    target_.write(data + from, 1);
                    ++from;
                }
            }
            start = data + from;
            chunkEnd = from + kChunk;
            limit = std::min(size, chunkEnd);
            i = end;
            if (joined)
                goto done;
            break;
        }
        case Plain::Control:
            letter = false;
            do
                ++i;
            while (i < limit && kPlainClass[bytes[i]] == Plain::Control);
            break;
        case Plain::Shift:
            shift_ = bytes[i] == 0x0e ? 1 : 0; // LS1, LS0
            letter = false;
            ++i;
            break;
        case Plain::Escape: {
            const size_t end = plainCsi(bytes, i, size);
            if (end == 0)
                goto done;
            letter = false;
            i = end;
            break;
        }
        case Plain::Lead:
            if (const size_t length = plainCharacter(bytes + i, size - i)) {
                letter = anyLetter = true;
                i += length;
                break;
            }
            goto done;
        case Plain::Stop:
            goto done;
        }
    }
done:
    if (i == at)
        return at;
    if (!ready)
        flush();
    span_ = start;
    spanSize_ = static_cast<size_t>(data + i - start);
    marks_ = letter ? 0 : -1;
    if (anyLetter)
        repeatOverride_ = -1;
    return i;
}

void InputGuard::resetTextModes() {
    std::fill(std::begin(charsets_), std::end(charsets_), 'u');
    shift_ = 0;
    insertMode_ = originMode_ = false;
}

void InputGuard::writeSpan() {
    if (spanSize_ != 0) {
        target_.write(span_, spanSize_);
        spanSize_ = 0;
    }
}

void InputGuard::flush() {
    writeSpan();
    if (!out_.empty()) {
        target_.write(out_.data(), out_.size());
        out_.clear();
    }
}

void InputGuard::unit(const char* bytes, size_t size, bool mark) {
    if (spanSize_ != 0) {
        // A mark goes in one write with the letter before it.
        if (mark)
            out_.assign(span_, spanSize_);
        else
            target_.write(span_, spanSize_);
        spanSize_ = 0;
    }
    if (!mark && out_.size() >= kChunk)
        flush();
    out_.append(bytes, size);
}

void InputGuard::step(unsigned char c) {
    // libvterm skips NUL and DEL wherever they are.
    if (c == 0x00 || c == 0x7f)
        return;
    if (pending_ > 0 && (c < low_ || c > high_))
        badSequence(); // then c starts afresh
    if (c < 0x20 && !(c == 0x07 && state_ == State::String)) {
        endCluster();
        control(c);
        return;
    }
    switch (state_) {
    case State::Ground:
        if (c < 0x80)
            text(c);
        else
            utf8Byte(c);
        break;
    case State::Escape:
        escapeByte(c);
        break;
    case State::CsiLeader:
    case State::CsiParameters:
    case State::CsiIntermediates:
        csiByte(c);
        break;
    case State::String:
    case State::StringEscape:
        stringByte(c);
        break;
    }
}

// C0 controls act in every state; CAN and SUB end any sequence, ESC starts one.
void InputGuard::control(unsigned char c) {
    if (c == 0x18 || c == 0x1a) {
        state_ = State::Ground;
        return;
    }
    if (c == kEsc) {
        // In a string it may start the terminator; anywhere else it abandons the sequence.
        if (state_ == State::String) {
            state_ = State::StringEscape;
        } else {
            state_ = State::Escape;
            sequence_.clear();
        }
        return;
    }
    if (c == 0x0e || c == 0x0f)
        shift_ = c == 0x0e ? 1 : 0;
    // In the middle of a sequence libvterm runs the control at once and goes on with the
    // sequence: handing it on first does the same.
    const char byte = static_cast<char>(c);
    unit(&byte, 1);
    marks_ = -1;
}

void InputGuard::escapeByte(unsigned char c) {
    if (c == 'P' || c == ']') {
        state_ = State::String;
        stringIntroducer_ = static_cast<char>(c);
        sequence_.clear();
        overlong_ = false;
        return;
    }
    if (c == '[') {
        state_ = State::CsiLeader;
        sequence_.assign("\x1b[");
        leaders_ = intermediates_ = separators_ = 0;
        value_ = 0;
        digits_ = surplus_ = false;
        firstParameter_ = -1;
        return;
    }
    if (intermediate(c)) {
        if (static_cast<int>(sequence_.size()) < kMaxIntermediates)
            sequence_ += static_cast<char>(c);
        return;
    }
    if (c >= 0x80)
        return; // libvterm ignores it and stays in the escape
    state_ = State::Ground;
    marks_ = -1;
    if (sequence_.empty() && c == 'H') {
        // HTS sets the tab stop at the cursor's column.
        flush();
        if (target_.cursorOnLine())
            unit("\x1bH", 2);
        return;
    }
    if (sequence_.empty() && c == 'c') {
        resetTextModes();
        if (!graphemes_)
            recent_.clear();
        graphemes_ = true;
        if (synchronized_) {
            flush();
            synchronized_ = false;
            target_.synchronize(false);
        }
        unit("\x1b"
             "c",
             2);
        flush();
        cursorSaved_ = false;
        target_.handle("\x1b"
                       "c");
        return;
    }
    if (sequence_.empty() && c == '7')
        cursorSaved_ = true;
    if (sequence_.empty() && c == '8' && !cursorSaved_) {
        unit(kDefaultSave, sizeof kDefaultSave - 1);
        cursorSaved_ = true;
    }
    if (sequence_.empty() && (c == 'n' || c == 'o'))
        shift_ = c == 'n' ? 2 : 3; // LS2, LS3
    // SCS: libvterm knows these sets and leaves the designation as it was for any other.
    if (sequence_.size() == 1 && sequence_[0] >= '(' && sequence_[0] <= '+' &&
        (c == '0' || c == 'A' || c == 'B'))
        charsets_[static_cast<size_t>(sequence_[0] - '(')] = static_cast<char>(c);
    std::string escape(1, static_cast<char>(kEsc));
    escape += sequence_;
    escape += static_cast<char>(c);
    if (sequence_ == "#" && c == '8') {
        // DECALN puts a glyph in every cell, so a write of nothing else would take seconds:
        // one per write fills the screen all the same.
        if (aligned_)
            return;
        aligned_ = true;
        // It leaves what REP repeats as it was.
        flush();
        const int width = repeatOverride_ >= 0 ? repeatOverride_ : target_.repeatWidth();
        unit(escape.data(), escape.size());
        flush();
        repeatOverride_ = width;
        return;
    }
    unit(escape.data(), escape.size());
}

void InputGuard::csiByte(unsigned char c) {
    if (state_ == State::CsiLeader) {
        if (c >= 0x3c && c <= 0x3f) {
            if (leaders_ < kMaxLeaders) {
                sequence_ += static_cast<char>(c);
                ++leaders_;
            }
            return;
        }
        state_ = State::CsiParameters;
    }
    if (state_ == State::CsiParameters) {
        if (c >= '0' && c <= '9') {
            if (!surplus_) {
                digits_ = true;
                value_ = std::min(value_ * 10 + (c - '0'), kMaxParameter);
            }
            return;
        }
        if (c == ';' || c == ':') {
            if (surplus_)
                return;
            endParameter();
            if (separators_ == kMaxParameters - 1) {
                surplus_ = true; // libvterm would store the next parameter past its array
                return;
            }
            sequence_ += static_cast<char>(c);
            ++separators_;
            return;
        }
        if (!surplus_)
            endParameter();
        state_ = State::CsiIntermediates;
    }
    if (intermediate(c)) {
        if (intermediates_ < kMaxIntermediates) {
            sequence_ += static_cast<char>(c);
            ++intermediates_;
        }
        return;
    }
    state_ = State::Ground;
    if (c >= 0x40 && c <= 0x7e)
        dispatchCsi(c);
    // Any other byte ends the CSI unperformed, as libvterm does.
}

void InputGuard::endParameter() {
    if (digits_) {
        sequence_ += std::to_string(value_);
        if (separators_ == 0)
            firstParameter_ = value_;
    }
    digits_ = false;
    value_ = 0;
}

// The CSIs the terminal answers or acts on itself: kitty's keyboard protocol (CSI > u, < u,
// = u, ? u), XTVERSION, modifyOtherKeys (CSI > m, > n, ? m), window reports (CSI t) and mode
// reports (DECRQM).
bool InputGuard::ownCsi(char leader, unsigned char final) const {
    if (leaders_ > 1)
        return false;
    if (intermediates_ == 0) {
        switch (final) {
        case 'u':
            return leader != 0;
        case 'q':
        case 'n':
            return leader == '>';
        case 'm':
            return leader == '>' || leader == '?';
        case 't':
            return leader == 0;
        default:
            return false;
        }
    }
    return intermediates_ == 1 && final == 'p' && sequence_[sequence_.size() - 2] == '$' &&
           (leader == 0 || leader == '?');
}

void InputGuard::dispatchCsi(unsigned char final) {
    marks_ = -1;
    const bool plain = leaders_ == 0 && intermediates_ == 0;
    if (plain && final == 'b') {
        // REP repeats the last glyph until it has advanced `count` columns.
        flush();
        const int width = repeatOverride_ >= 0 ? repeatOverride_ : target_.repeatWidth();
        if (width < 1)
            return;
    }
    if (plain && final == 'g' && firstParameter_ <= 0) {
        // TBC 0 clears the tab stop at the cursor's column.
        flush();
        if (!target_.cursorOnLine())
            return;
    }
    // libvterm reads only the first parameter of a mode change.
    if (plain && (final == 'h' || final == 'l') && firstParameter_ == 4)
        insertMode_ = final == 'h'; // IRM
    if (plain && (final == 'h' || final == 'l') && firstParameter_ == 20)
        newlineMode_ = final == 'h'; // LNM
    const char leader = leaders_ == 1 ? sequence_[2] : 0;
    if (leader == '?' && intermediates_ == 0 && (final == 'h' || final == 'l') &&
        firstParameter_ == 6)
        originMode_ = final == 'h'; // DECOM
    if (leader == '?' && intermediates_ == 0 && (final == 'h' || final == 'l'))
        privateModes(final == 'h');
    if (leader == '?' && intermediates_ == 0 &&
        (firstParameter_ == 1048 || firstParameter_ == 1049)) {
        if (final == 'h')
            cursorSaved_ = true;
        else if (final == 'l' && !cursorSaved_) {
            unit(kDefaultSave, sizeof kDefaultSave - 1);
            cursorSaved_ = true;
        }
    }
    if (plain && final == 's')
        cursorSaved_ = true; // SCOSC, outside left and right margin mode
    if (plain && final == 'm' && SgrExtras::present(std::string_view(sequence_).substr(2))) {
        flush();
        const std::string sgr = SgrExtras::rewrite(
            std::string_view(sequence_).substr(2), target_.penFont(),
            [this](SgrExtras::Colour colour) { return target_.underlineSlot(colour); });
        unit(sgr.data(), sgr.size());
        return;
    }
    sequence_ += static_cast<char>(final);
    if (ownCsi(leader, final)) {
        flush();
        target_.handle(sequence_);
        return;
    }
    unit(sequence_.data(), sequence_.size());
}

// OSC and DCS strings go on whole in one write: libvterm loses the start of a string split
// across writes, and misreads a terminator split across two.
void InputGuard::stringByte(unsigned char c) {
    if (state_ == State::StringEscape) {
        if (c != '\\') {
            // Another escape abandons the string.
            state_ = State::Escape;
            sequence_.clear();
            escapeByte(c);
            return;
        }
    } else if (c != 0x07) {
        const size_t limit = stringIntroducer_ == ']' && sequence_.starts_with("52;")
                                 ? kMaxClipboardString
                                 : kMaxString;
        if (sequence_.size() < limit)
            sequence_ += static_cast<char>(c);
        else
            overlong_ = true;
        return;
    }
    state_ = State::Ground;
    marks_ = -1;
    if (stringIntroducer_ == ']' && ownString(sequence_)) {
        // Cut short, a URL or the clipboard's text would be another: such a string is dropped.
        if (overlong_)
            return;
        std::string whole = "\x1b]" + sequence_ + (c == 0x07 ? "\x07" : "\x1b\\");
        flush();
        target_.handle(whole);
        return;
    }
    if (stringIntroducer_ == 'P' && sequence_.starts_with("$q") && !knownStatus(sequence_)) {
        // DECRQSS for a setting libvterm does not report: "not a valid request".
        flush();
        target_.reply("\x1bP0$r\x1b\\", 7);
        return;
    }
    std::string whole(1, static_cast<char>(kEsc));
    whole += stringIntroducer_;
    whole += sequence_;
    whole += c == 0x07 ? "\x07" : "\x1b\\";
    unit(whole.data(), whole.size());
}

void InputGuard::utf8Byte(unsigned char c) {
    if (pending_ > 0) {
        codePoint_ = (codePoint_ << 6) | (c & 0x3f);
        low_ = 0x80;
        high_ = 0xbf;
        if (--pending_ == 0)
            text(codePoint_);
        return;
    }
    const Utf8Lead lead = utf8Lead(c);
    if (lead.following == 0) {
        low_ = 0x80;
        high_ = 0xbf;
        text(kReplacement);
        return;
    }
    pending_ = lead.following;
    codePoint_ = lead.bits;
    low_ = lead.low;
    high_ = lead.high;
}

void InputGuard::badSequence() {
    pending_ = 0;
    low_ = 0x80;
    high_ = 0xbf;
    if (state_ == State::Ground)
        text(kReplacement);
}

void InputGuard::text(char32_t c) {
    // C1 controls as text: libvterm neither runs them nor can place them.
    if (c >= 0x80 && c <= 0x9f)
        return;
    const Graphemes::Properties& properties = Graphemes::of(c);
    if (!cluster_.empty()) {
        const bool joined = graphemes_ ? !segmenter_.breaksBefore(c) : properties.width == 0;
        if (joined) {
            if (cluster_.size() < kMaxCluster)
                cluster_.push_back(c);
            return;
        }
        endCluster();
    } else if (graphemes_) {
        segmenter_.reset();
        segmenter_.breaksBefore(c);
    }
    if (properties.width != 0) {
        cluster_.push_back(c);
        return;
    }
    // Nothing to draw: a mark libvterm joins to the glyph before it, when there is one.
    if (!joins(c) || properties.vtermWidth != 0 || marks_ < 0 || marks_ >= kMaxMarks)
        return;
    ++marks_;
    repeatOverride_ = -1;
    char bytes[4];
    unit(bytes, encodeUtf8(c, bytes), true);
}

// A cluster libvterm would print as it stands (one code point, or one and a mark it joins, at
// the cluster's width) goes on so; any other as its stand-in.
void InputGuard::endCluster() {
    if (cluster_.empty())
        return;
    marks_ = 0;
    repeatOverride_ = -1;
    auto known = recent_.find(cluster_);
    if (known == recent_.end()) {
        if (recent_.size() >= kRecentClusters)
            recent_.clear();
        const char32_t first = cluster_[0];
        const int width =
            std::clamp(graphemes_ ? Graphemes::clusterWidth(cluster_.data(), cluster_.size())
                                  : static_cast<int>(Graphemes::of(first).width),
                       1, 2);
        const bool asItStands =
            !Graphemes::reserved(first) && Graphemes::of(first).vtermWidth == width &&
            (cluster_.size() == 1 || (cluster_.size() == 2 && joins(cluster_[1]) &&
                                      Graphemes::of(cluster_[1]).vtermWidth == 0));
        known = recent_.emplace(cluster_, asItStands ? 0 : ClusterTable::standIn(cluster_, width))
                    .first;
    }
    char bytes[4];
    if (known->second == 0) {
        // Right after a span, in one write with it: a write that starts with a letter and goes
        // on with a mark is read through a table in use as two texts.
        unit(bytes, encodeUtf8(cluster_[0], bytes), spanSize_ != 0);
        if (cluster_.size() == 2)
            unit(bytes, encodeUtf8(cluster_[1], bytes), true);
    } else {
        unit(bytes, encodeUtf8(known->second, bytes));
    }
    cluster_.clear();
}

void InputGuard::privateModes(bool set) {
    long value = -1;
    for (size_t i = 3; i <= sequence_.size(); ++i) {
        const char c = i < sequence_.size() ? sequence_[i] : ';';
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            continue;
        }
        if (value == 2027 && graphemes_ != set) {
            graphemes_ = set;
            recent_.clear();
        }
        if (value == 2026 && synchronized_ != set) {
            flush();
            synchronized_ = set;
            target_.synchronize(set);
        }
        value = -1;
    }
}

} // namespace shellglass
