#pragma once

#include "SgrExtras.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Graphemes.h"

namespace shellglass {

// Program output passes here on its way to libvterm 0.1.4, whose parser and state layer crash,
// corrupt memory or loop for good on some byte sequences. The guard parses as libvterm does
// and hands on only whole units: text as complete, valid UTF-8, and escape sequences, CSIs and
// OSC/DCS strings in one piece, so libvterm's parser is in its ground state after every write.
// On the way it
// - keeps at most 16 parameters in a CSI (libvterm's array holds 16; more run off its end) and
//   caps each value;
// - drops C1 controls sent as UTF-8 text (libvterm gives them width -1: the cursor goes left
//   of column 0, and a tab stop set there lands before the tab stop array);
// - keeps combining marks only right after their base, a few per base (libvterm appends a
//   stray mark to the last glyph and rescans the whole glyph each time);
// - gathers text into grapheme clusters (mode 2027, set by default; reset, into code points and
//   the zero-width ones that follow them) and hands libvterm any its own tables would measure
//   or join otherwise as one stand-in of the right width (ClusterTable);
// - answers DECRQM for the modes it keeps itself (2026, 2027) and tells the target when the
//   program begins and ends a synchronized frame (2026);
// - gives REP nothing to do unless libvterm has a glyph of some width to repeat (with width 0
//   it never advances);
// - sets or clears the tab stop at the cursor only with the cursor on the line;
// - hands on one screen alignment test (DECALN) per write: each puts a glyph in every cell;
// - answers a status request libvterm does not know itself (its answer passes an int where
//   printf reads a string);
// - cuts long writes (libvterm puts a write's code points on the stack).
// Runs of text (printable ASCII, and well-formed UTF-8 that is neither a C1 control nor a
// mark) and C0 controls, and plain CSIs whole in one write, cost one scan: libvterm reads them
// from the program's own bytes. A long run of printable ASCII goes to the screen through
// Target::type() while libvterm would print it as it stands: in no insert or origin mode, and
// with a character set that leaves ASCII as it is.
class InputGuard {
public:
    // What the guard writes to, and asks about the terminal behind it.
    class Target {
    public:
        virtual void write(const char* data, size_t size) = 0;
        // Bytes for the program, as libvterm's own replies.
        virtual void reply(const char* data, size_t size) = 0;
        // Width of the glyph REP would repeat: the last one printed; 0 for none.
        virtual int repeatWidth() const = 0;
        virtual bool cursorOnLine() const = 0;
        // Printable ASCII that comes straight after the letter just written, to put on the
        // screen as libvterm would, without its work per glyph, as far as that needs no wrap.
        // Returns how many letters it put, and tells libvterm where the cursor is now.
        virtual size_t type(const char* letters, size_t size) = 0;
        // A whole sequence the terminal answers or acts on itself (see ownSequence()), in order
        // with the rest: keyboard modes, reports libvterm does not give, the desktop's strings,
        // and a reset (ESC c, after libvterm had it).
        virtual void handle(const std::string& sequence) = 0;
        // The font number libvterm's pen has now, and the slot of an underline colour (see
        // SgrExtras).
        virtual int penFont() const = 0;
        virtual int underlineSlot(SgrExtras::Colour colour) = 0;
        // The program began (true) or ended a synchronized frame; what came before is written.
        virtual void synchronize(bool) {}

    protected:
        ~Target() = default;
    };

    static constexpr int kMaxParameters = 16;
    static constexpr long kMaxParameter = 65535;
    static constexpr int kMaxMarks = 5;       // combining marks per base
    static constexpr size_t kMaxCluster = 32; // code points; more that would join are dropped
    static constexpr size_t kRecentClusters = 4096;
    static constexpr size_t kMaxString = 4096;
    // An OSC 52 clipboard write may be longer; one longer still is refused whole.
    static constexpr size_t kMaxClipboardString = 1024 * 1024;
    static constexpr size_t kChunk = 4096; // bytes per write to libvterm
    // Letters a run needs before the guard types them: fewer cost more than libvterm's way.
    static constexpr size_t kTypedRun = 6;

    explicit InputGuard(Target& target) : target_(target) {}

    // Off: every letter goes to libvterm, in the writes it would get without typing.
    bool typesLetters = true;

    void feed(const char* data, size_t size);

    // The screen changed size between two writes: the cursor may have moved, so a mark that
    // follows joins nothing.
    void resized() { marks_ = -1; }

    // Whether `c` joins the character before it: a superset of the marks libvterm combines.
    static bool isMark(char32_t c);

    // ANSI modes libvterm 0.1.4 keeps but does not report: insert (IRM) and new line (LNM).
    bool insertMode() const { return insertMode_; }
    bool newlineMode() const { return newlineMode_; }
    // Mode 2027: text is measured by grapheme cluster, or else code point by code point.
    bool clustersGraphemes() const { return graphemes_; }
    // Mode 2026: inside a synchronized frame.
    bool synchronized() const { return synchronized_; }
    // The frame took too long: the mode ends as if the program had reset it.
    void endSynchronized() { synchronized_ = false; }

private:
    enum class State {
        Ground,
        Escape,
        CsiLeader,
        CsiParameters,
        CsiIntermediates,
        String,
        StringEscape
    };

    size_t passPlain(const char* data, size_t at, size_t size);
    void step(unsigned char c);
    void control(unsigned char c);
    void escapeByte(unsigned char c);
    void csiByte(unsigned char c);
    void endParameter();
    bool ownCsi(char leader, unsigned char final) const;
    void dispatchCsi(unsigned char final);
    void stringByte(unsigned char c);
    void utf8Byte(unsigned char c);
    void text(char32_t c);
    // Hands on the cluster gathered so far, as it stands or as its stand-in.
    void endCluster();
    // Whether the character at `p` would end the cluster gathered so far and passPlain take it.
    bool endsCluster(const unsigned char* p, size_t available);
    void privateModes(bool set);
    void badSequence();
    // Appends one unit the guard rebuilt; a write to libvterm ends only between units, never
    // before a mark.
    void unit(const char* bytes, size_t size, bool mark = false);
    void writeSpan();
    void flush();
    // Whether libvterm would print printable ASCII as it stands, one cell each, at the cursor.
    bool lettersAsTheyStand() const {
        return (charsets_[static_cast<size_t>(shift_)] == 'u' ||
                charsets_[static_cast<size_t>(shift_)] == 'B') &&
               !insertMode_ && !originMode_;
    }
    // What libvterm reads from text, as far as printing letters goes.
    void resetTextModes();

    Target& target_;
    std::string out_;
    // Bytes of the write being fed that go on as they stand, after out_.
    const char* span_ = nullptr;
    size_t spanSize_ = 0;
    State state_ = State::Ground;

    // The sequence being collected: an escape's intermediates, or a CSI rebuilt as libvterm
    // reads it.
    std::string sequence_;
    int leaders_ = 0;
    int intermediates_ = 0;
    int separators_ = 0;
    long value_ = 0;
    bool digits_ = false;
    bool surplus_ = false;
    long firstParameter_ = -1; // -1: missing
    char stringIntroducer_ = 0;

    // A UTF-8 sequence under way.
    char32_t codePoint_ = 0;
    int pending_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xbf;

    int marks_ = -1; // marks after the last base; -1: nothing to join
    int repeatOverride_ = -1;
    bool aligned_ = false; // a DECALN went on in this write
    // G0..G3 as libvterm designates them ('u' UTF-8, 'B' ASCII, '0' line drawing, 'A' UK), the
    // one shifted in, and the modes that move text.
    char charsets_[4] = {'u', 'u', 'u', 'u'};
    int shift_ = 0;
    bool insertMode_ = false;
    bool originMode_ = false;
    bool newlineMode_ = false;
    // Whether a cursor was saved since the last reset: libvterm restores an unsaved one as
    // black on black.
    bool cursorSaved_ = false;
    bool overlong_ = false; // the string under way lost bytes past its limit

    std::u32string cluster_;
    // What clusters came to lately (a stand-in, or 0 for as they stand), for this mode 2027.
    std::unordered_map<std::u32string, char32_t> recent_;
    Graphemes::Segmenter segmenter_;
    bool graphemes_ = true;
    bool synchronized_ = false;
};

} // namespace shellglass
