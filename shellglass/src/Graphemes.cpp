/*
 * Works out properties for every code point: grapheme break class, column width from Unicode
 * tables, the advance libvterm itself gives, and whether the character can go to libvterm
 * unchanged. Properties are built on demand in blocks of 256 code points under a mutex and
 * published through atomic pointers, so a block's later reads take no lock. Segmenter takes code
 * points one at a time and applies the extended grapheme cluster rules. clusterWidth then measures
 * a finished cluster as 0, 1 or 2 columns.
 */
#include "Graphemes.h"

#include "ClusterTable.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vterm.h>

namespace shellglass {

namespace {

constexpr char32_t kLast = 0x10ffff;
constexpr int kBlockBits = 8;
// 0x10ffff >> 8 is 0x10ff, so 4352 blocks cover every code point.
constexpr size_t kBlocks = (kLast >> kBlockBits) + 1;
constexpr char32_t kZwj = 0x200d;
constexpr char32_t kTextStyle = 0xfe0e;
constexpr char32_t kEmojiStyle = 0xfe0f;

// Spacing Prepended_Concatenation_Mark characters, which string-width draws.
bool concatenationMark(char32_t c) {
    return (c >= 0x600 && c <= 0x605) || c == 0x6dd || c == 0x890 || c == 0x891 || c == 0x8e2 ||
           c == 0x110bd || c == 0x110cd;
}

bool visible(char32_t c) {
    // Default-ignorable characters, controls, and non-spacing or enclosing marks take no column.
    // Format characters take none either, except the listed concatenation marks.
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return false;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_ENCLOSING_MARK:
    case U_NON_SPACING_MARK:
        return false;
    case U_FORMAT_CHAR:
        return concatenationMark(c);
    default:
        return true;
    }
}

int eastAsianWidth(char32_t c) {
    const auto w = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    // Only Wide and Fullwidth count as two columns; Ambiguous characters count as one.
    return w == U_EA_WIDE || w == U_EA_FULLWIDTH ? 2 : 1;
}

Graphemes::Break breakOf(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
        return Graphemes::Control;
    case U_GCB_EXTEND:
        return Graphemes::Extend;
    case U_GCB_ZWJ:
        return Graphemes::Zwj;
    case U_GCB_REGIONAL_INDICATOR:
        return Graphemes::RegionalIndicator;
    case U_GCB_PREPEND:
        return Graphemes::Prepend;
    case U_GCB_SPACING_MARK:
        return Graphemes::SpacingMark;
    case U_GCB_L:
        return Graphemes::L;
    case U_GCB_V:
        return Graphemes::V;
    case U_GCB_T:
        return Graphemes::T;
    case U_GCB_LV:
        return Graphemes::LV;
    case U_GCB_LVT:
        return Graphemes::LVT;
    default:
        return Graphemes::Other;
    }
}

// Plain UTF-8 encoding: out needs room for four bytes, and c must not be above U+10FFFF.
size_t encode(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xc0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xe0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out[2] = static_cast<char>(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = static_cast<char>(0xf0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out[3] = static_cast<char>(0x80 | (c & 0x3f));
    return 4;
}

// libvterm's advance for each code point, asked of libvterm itself: after a letter, 0 means it
// joined the letter.
class VtermWidths {
public:
    VtermWidths() {
        // One row of eight columns is enough, because each probe writes only a letter and one
        // character from column 0.
        vt_ = vterm_new(1, 8);
        vterm_set_utf8(vt_, 1);
        state_ = vterm_obtain_state(vt_);
        vterm_state_reset(state_, 1);
    }
    ~VtermWidths() { vterm_free(vt_); }

    int width(char32_t c) {
        // "\r" returns the cursor to column 0 and 'a' moves it to 1, so the cursor column minus
        // one is c's advance. A wide character leaves the cursor at 3, giving 2; a combining mark
        // joins the 'a' and leaves it at 1, giving 0.
        char bytes[8] = "\ra";
        const size_t size = 2 + encode(c, bytes + 2);
        vterm_input_write(vt_, bytes, size);
        VTermPos at{0, 0};
        vterm_state_get_cursorpos(state_, &at);
        return std::clamp(at.col - 1, 0, 2);
    }

private:
    VTerm* vt_ = nullptr;
    VTermState* state_ = nullptr;
};

using Block = std::array<Graphemes::Properties, size_t{1} << kBlockBits>;

std::unique_ptr<Block> readBlock(size_t index, VtermWidths& vterm) {
    auto block = std::make_unique<Block>();
    const char32_t first = static_cast<char32_t>(index << kBlockBits);
    for (size_t i = 0; i < block->size(); ++i) {
        const char32_t c = first + static_cast<char32_t>(i);
        Graphemes::Properties& p = (*block)[i];
        // Below U+00A0, printable ASCII is width 1 and Other, while C0 controls, DEL and C1
        // controls are width 0 and Control; libvterm is not asked about any of them.
        if (c < 0xa0) {
            const bool printable = c >= 0x20 && c < 0x7f;
            p.width = p.vtermWidth = printable ? 1 : 0;
            p.breakClass = printable ? Graphemes::Other : Graphemes::Control;
            p.simple = printable;
            continue;
        }
        // Surrogates are not characters libvterm can be sent, so they are set to width 1 and
        // Control without a probe.
        if (c >= 0xd800 && c <= 0xdfff) {
            p.width = p.vtermWidth = 1;
            p.breakClass = Graphemes::Control;
            p.simple = false;
            continue;
        }
        p.breakClass = breakOf(c);
        p.pictographic = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
        p.width = static_cast<uint8_t>(visible(c) ? eastAsianWidth(c) : 0);
        p.vtermWidth = static_cast<uint8_t>(vterm.width(c));
        // These classes attach to the character before them under the segmenter's rules.
        p.extends = p.breakClass == Graphemes::Extend || p.breakClass == Graphemes::Zwj ||
                    p.breakClass == Graphemes::SpacingMark || p.breakClass == Graphemes::V ||
                    p.breakClass == Graphemes::T;
        p.simple = !Graphemes::reserved(c) && p.width != 0 && p.width == p.vtermWidth &&
                   (p.breakClass == Graphemes::Other || p.breakClass == Graphemes::LV ||
                    p.breakClass == Graphemes::LVT);
    }
    return block;
}

std::array<std::atomic<const Block*>, kBlocks> g_blocks{};
std::mutex g_reading;

bool hangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11ff) || (c >= 0xa960 && c <= 0xa97c) ||
           (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xd7b0 && c <= 0xd7c6) ||
           (c >= 0xd7cb && c <= 0xd7fb);
}

// Whether the cluster starts with an RGI emoji (a single one, a modifier or flag sequence, a
// ZWJ sequence): the longest prefix ICU finds in its emoji string set.
bool startsWithEmoji(const char32_t* c, size_t count) {
    // At most 32 code points are taken, each one or two UTF-16 units, so 64 units are enough;
    // ends[n] is the length after n + 1 code points.
    UChar text[64];
    int32_t ends[33];
    int32_t length = 0;
    size_t n = 0;
    for (; n < count && n < 32; ++n) {
        U16_APPEND_UNSAFE(text, length, static_cast<UChar32>(c[n]));
        ends[n] = length;
    }
    // Tries the longest prefix first, then shorter ones down to a single code point.
    for (size_t take = n; take > 0; --take)
        if (u_stringHasBinaryProperty(text, ends[take - 1], UCHAR_RGI_EMOJI))
            return true;
    return false;
}

} // namespace

bool Graphemes::reserved(char32_t c) {
    return ClusterTable::isStandIn(c);
}

const Graphemes::Properties& Graphemes::of(char32_t c) {
    // Anything past U+10FFFF is a one-column Control, so it always stands alone.
    static const Properties outside{1, 1, Control, false, false, false};
    if (c > kLast)
        return outside;
    const size_t index = c >> kBlockBits;
    // The acquire load pairs with the release store, so any reader that sees a block pointer also
    // sees the block filled in. The check repeated under the lock keeps two threads from building
    // the same block.
    const Block* block = g_blocks[index].load(std::memory_order_acquire);
    if (!block) {
        const std::lock_guard lock(g_reading);
        block = g_blocks[index].load(std::memory_order_relaxed);
        if (!block) {
            // A single probe terminal serves every block and is used only under g_reading, since
            // each probe changes its cursor.
            static VtermWidths vterm;
            block = readBlock(index, vterm).release(); // kept for the process
            g_blocks[index].store(block, std::memory_order_release);
        }
    }
    // The low 8 bits pick the entry, so U+0301 is entry 1 of block 3.
    return (*block)[c & ((1u << kBlockBits) - 1)];
}

// UAX #29's extended grapheme cluster rules (GB3 to GB13; CR and LF never reach here apart).
bool Graphemes::Segmenter::breaksBefore(char32_t c) {
    const Properties& p = of(c);
    const Break next = p.breakClass;
    bool boundary = true;
    // The first code point only starts the state and always reports a boundary.
    if (!started_) {
        started_ = true;
    } else if (last_ == Control || next == Control) {
        boundary = true;
    } else if (last_ == L && (next == L || next == V || next == LV || next == LVT)) {
        boundary = false;
    } else if ((last_ == LV || last_ == V) && (next == V || next == T)) {
        boundary = false;
    } else if ((last_ == LVT || last_ == T) && next == T) {
        boundary = false;
    } else if (next == Extend || next == Zwj || next == SpacingMark || last_ == Prepend) {
        boundary = false;
    } else if (pictographic_ == 2 && p.pictographic) {
        boundary = false;
    } else if (last_ == RegionalIndicator && next == RegionalIndicator && oddIndicators_) {
        boundary = false;
    }
    // State 1 follows a pictographic character and survives Extend characters; a ZWJ then raises
    // it to 2, and anything else resets it to 0.
    if (p.pictographic)
        pictographic_ = 1;
    else if (pictographic_ == 1 && next == Zwj)
        pictographic_ = 2;
    else if (!(pictographic_ == 1 && next == Extend))
        pictographic_ = 0;
    // Tracks whether an unpaired regional indicator is open. For three in a row, the first sets
    // true, the second pairs with it and clears it, and the third breaks and sets it again, so
    // flags split in pairs.
    oddIndicators_ = next == RegionalIndicator && (boundary || !oddIndicators_);
    last_ = next;
    return boundary;
}

// string-width's rules, in the order it tries them; a cluster it measures wider than two
// columns takes two.
int Graphemes::clusterWidth(const char32_t* c, size_t count) {
    size_t first = 0;
    // Leading zero-width code points are skipped; a cluster made only of them measures 0.
    while (first < count && of(c[first]).width == 0)
        ++first;
    if (first == count)
        return 0;
    // This tests c[0], not base: a cluster that starts with a Hangul code point takes that code
    // point's width alone.
    if (hangul(c[0]))
        return of(c[0]).width;
    const char32_t base = c[first];
    // An emoji-presentation character in the Basic Multilingual Plane followed by U+FE0E is drawn
    // as text, one column.
    if (first + 1 < count && c[first + 1] == kTextStyle && base < 0x10000 &&
        u_hasBinaryProperty(static_cast<UChar32>(base), UCHAR_EMOJI_PRESENTATION))
        return 1;
    // A regional indicator, paired into a flag or alone, takes two columns.
    if (of(base).breakClass == RegionalIndicator)
        return 2;
    // A digit, '#' or '*' followed by U+FE0F takes two columns.
    if (((base >= '0' && base <= '9') || base == '#' || base == '*') && first + 1 < count &&
        c[first + 1] == kEmojiStyle)
        return 2;
    if (startsWithEmoji(c + first, count - first))
        return 2;
    // A ZWJ followed anywhere by a pictographic character makes the cluster two columns.
    for (size_t i = first + 1; i < count; ++i)
        if (c[i - 1] == kZwj && of(c[i]).pictographic)
            return 2;
    int width = 0;
    // Otherwise, widths are summed up to the first ZWJ and capped: two wide characters give 4,
    // which becomes 2.
    for (size_t i = first; i < count && c[i] != kZwj; ++i)
        width += of(c[i]).width;
    return std::min(width, 2);
}

} // namespace shellglass
