#pragma once

#include <cstddef>
#include <cstdint>

namespace shellglass {

// Widths and extended grapheme clusters by Unicode 15 (ICU's data), measured the way
// string-width measures them, which is what Node programs lay out their screens by; and what
// libvterm 0.1.4 makes of each code point by its own older tables, so that the screen can tell
// where the two part.
class Graphemes {
public:
    // Grapheme_Cluster_Break, as the segmenter needs it.
    enum Break : uint8_t {
        Other,
        Control,
        Extend,
        Zwj,
        RegionalIndicator,
        Prepend,
        SpacingMark,
        L,
        V,
        T,
        LV,
        LVT
    };

    struct Properties {
        uint8_t width = 1;      // columns of the code point alone; 0: not drawn
        uint8_t vtermWidth = 1; // libvterm's advance; 0: it joins the glyph before
        Break breakClass = Other;
        bool pictographic = false; // Extended_Pictographic
        // libvterm prints it alone at its width, and it begins a cluster only with a code
        // point that extends it.
        bool simple = true;
        // Joins what comes before it in any cluster (marks, ZWJ, spacing marks, Hangul
        // vowels and finals): text before one cannot go on alone.
        bool extends = false;
    };

    // Any code point up to U+10FFFF; the data is read a block at a time, once.
    static const Properties& of(char32_t c);

    // Finds the boundaries between clusters in a run of code points.
    class Segmenter {
    public:
        // Whether a new cluster starts at `c`; the first code point always starts one.
        bool breaksBefore(char32_t c);
        void reset() { started_ = false; }
        Break last() const { return last_; }

    private:
        bool started_ = false;
        Break last_ = Control;
        int pictographic_ = 0; // 1: Extended_Pictographic Extend*; 2: and then ZWJ
        bool oddIndicators_ = false;
    };

    // Columns of one cluster as string-width gives them, at most 2.
    static int clusterWidth(const char32_t* codePoints, size_t count);

    // Code points in stand-in ranges of the screen's own (see ClusterTable): never simple.
    static bool reserved(char32_t c);
};

} // namespace shellglass
