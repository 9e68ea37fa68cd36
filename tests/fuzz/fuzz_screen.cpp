// The terminal's screen model (and libvterm behind it) fed arbitrary program output, in writes
// of up to 64 KiB between resizes that shrink and grow the screen down to 2x2. After every step
// the cursor must be on the screen and the lines readable, and two witnesses must show the same
// cells (characters, marks, width, attributes, colours) and cursor:
// - a second model that leaves all text to libvterm (no typed runs), with the same scrollback;
// - libvterm's own screen layer, fed every byte the second model hands its libvterm (so what
//   the guard changes or adds, the resize mend and clusters' stand-ins included, reaches both
//   alike), whose cursor must be on the screen too. A cell holds a cluster's stand-in, in the
//   models as in libvterm's screen, and its width is libvterm's for the stand-in.
// Around each resize both models report their modes, pen and margins (DECRQM, DECRQSS) and the
// cursor's look: a resize keeps them all, but a smaller screen drops the margins.
//
// Input: two bytes for the first size (rows, columns), then program output. Inside it the
// marker FF FE starts a command, which is not output:
//   FF FE 'W'          ends the write here;
//   FF FE 'R' r c      ends the write and resizes to rows 2 + r % 79, columns 2 + c % 249;
//   FF FE 'X' n        repeats the write so far up to 256 n bytes (at most 64 KiB);
//   FF FE 'T' n        adds a run of n printable ASCII letters, from character n on.
// Any other FF FE is output. Seeds are in seeds/fuzz_screen, words in screen.dict; the mutator
// (fuzz_screen_mutator.cpp) edits inputs as tokens of this form.
#include "ScreenModel.h"
#include "TerminalPalette.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using shellglass::Cell;
using shellglass::ScreenModel;

constexpr size_t kMaxWrite = 64 * 1024;

int rowsOf(uint8_t byte) {
    return 2 + byte % 79;
}

int columnsOf(uint8_t byte) {
    return 2 + byte % 249;
}

// Says what differs, for whoever replays the input, and stops.
[[noreturn]] void differs(const char* what, int row = -1, int col = -1) {
    std::fprintf(stderr, "fuzz_screen: %s (row %d, column %d)\n", what, row, col);
    std::abort();
}

// How many columns libvterm gives a character, from its own tables: the cursor's advance.
int widthOf(char32_t c) {
    static std::unordered_map<char32_t, int> widths;
    static VTerm* scratch = [] {
        VTerm* vt = vterm_new(1, 8);
        vterm_set_utf8(vt, 1);
        vterm_state_reset(vterm_obtain_state(vt), 1);
        return vt;
    }();
    if (const auto known = widths.find(c); known != widths.end())
        return known->second;
    char bytes[8] = "\r";
    size_t size = 1;
    if (c < 0x800) {
        bytes[size++] = static_cast<char>(0xc0 | (c >> 6));
    } else if (c < 0x10000) {
        bytes[size++] = static_cast<char>(0xe0 | (c >> 12));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    } else {
        bytes[size++] = static_cast<char>(0xf0 | (c >> 18));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    }
    bytes[size++] = static_cast<char>(0x80 | (c & 0x3f));
    vterm_input_write(scratch, bytes, size);
    VTermPos at{0, 0};
    vterm_state_get_cursorpos(vterm_obtain_state(scratch), &at);
    return widths[c] = at.col;
}

// libvterm's screen layer as the third witness. Where that layer is itself wrong it stops
// following for the rest of the input (the models go on being compared); each such case is
// named where it is caught.
class Witness {
public:
    Witness(int rows, int columns) : palette_(shellglass::TerminalPalette::standard()) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(vt_, &Witness::output, this);
        state_ = vterm_obtain_state(vt_);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        const VTermColor fg = rgb(palette_.foreground);
        const VTermColor bg = rgb(palette_.background);
        vterm_state_set_default_colors(state_, &fg, &bg);
        for (int i = 0; i < 16; ++i) {
            const VTermColor c = rgb(palette_.ansi[static_cast<size_t>(i)]);
            vterm_state_set_palette_color(state_, i, &c);
        }
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks cb{};
            cb.sb_popline = &Witness::popLine;
            return cb;
        }();
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Witness() { vterm_free(vt_); }
    bool following() const { return following_; }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;

    void write(const char* data, size_t size) {
        if (!following_)
            return;
        if (putsWideGlyphInLastColumn(data, size)) {
            following_ = false;
            return;
        }
        vterm_input_write(vt_, data, size);
    }

    // Before `model` (which it follows) is resized, so that the mend's bytes find it resized;
    // `resized`, as `model` is, already is, and took `comingBack` lines from its scrollback.
    void resize(int rows, int columns, const ScreenModel& model, const ScreenModel& resized,
                int comingBack) {
        if (!following_)
            return;
        int oldRows = 0;
        int oldColumns = 0;
        vterm_get_size(vt_, &oldRows, &oldColumns);
        if (rows == oldRows && columns == oldColumns)
            return; // as the model does: libvterm would still move a cursor waiting to wrap
        VTermPos cursor{0, 0};
        vterm_state_get_cursorpos(state_, &cursor);
        if (!model.altScreen() && rows < oldRows) {
            // On a shorter screen libvterm's screen moves every line above the first blank one
            // below the cursor off the top, the cursor's own too, and its state then puts the
            // cursor above row 0. The model keeps the cursor's line.
            int row = oldRows - 1;
            for (; row >= rows; --row)
                if (!vterm_screen_is_eol(screen_, VTermPos{row, 0}) || cursor.row == row)
                    break;
            if (row + 1 - rows > cursor.row) {
                following_ = false;
                return;
            }
        }
        if (rows > oldRows || columns > oldColumns) {
            // libvterm's screen gives the cells a larger screen adds the pen in use; the model
            // gives them the default blank.
            VTermValue bg;
            vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &bg);
            if (!VTERM_COLOR_IS_DEFAULT_BG(&bg.color)) {
                following_ = false;
                return;
            }
        }
        // Lines that come back at the top are those a model already resized took back from
        // its scrollback, newest (lowest) first.
        popped_.clear();
        nextPop_ = 0;
        for (int row = comingBack - 1; row >= 0; --row) {
            popped_.emplace_back();
            resized.lineCells(row, popped_.back());
            // A line handed to libvterm's screen carries no protection (DECSCA).
            for (const Cell& cell : popped_.back())
                if (cell.attrs & shellglass::CellProtected) {
                    following_ = false;
                    return;
                }
        }
        poppedReversed_ = model.reverseVideo();
        vterm_set_size(vt_, rows, columns);
    }

    // Aborts on the first difference from `model`.
    void compare(const ScreenModel& model) const {
        if (!following_)
            return;
        int rows = 0;
        int columns = 0;
        vterm_get_size(vt_, &rows, &columns);
        VTermPos cursor{0, 0};
        vterm_state_get_cursorpos(state_, &cursor);
        if (cursor.row < 0 || cursor.row >= rows || cursor.col < 0 || cursor.col >= columns)
            differs("libvterm's cursor is off its screen", cursor.row, cursor.col);
        if (rows != model.rows() || columns != model.columns() ||
            cursor.row != model.cursor().row || cursor.col != model.cursor().col)
            differs("the cursor differs from libvterm's screen", cursor.row, cursor.col);
        std::vector<Cell> cells;
        VTermScreenCell cell;
        VTermScreenCell before{};
        for (int row = 0; row < rows; ++row) {
            model.lineCells(row, cells);
            for (int col = 0; col < columns; ++col) {
                vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
                if (!same(cell, col > 0 ? &before : nullptr, cells[static_cast<size_t>(col)],
                          model.reverseVideo())) {
                    if (stitchedAtSideMargin(cell, col)) {
                        following_ = false;
                        return;
                    }
                    differs("a cell differs from libvterm's screen", row, col);
                }
                before = cell;
            }
        }
    }

private:
    static VTermColor rgb(QRgb c) {
        VTermColor color;
        vterm_color_rgb(&color, static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                        static_cast<uint8_t>(qBlue(c)));
        return color;
    }

    QRgb resolve(VTermColor color, bool foreground) const {
        if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&color))
            return palette_.foreground;
        if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&color))
            return palette_.background;
        vterm_screen_convert_color_to_rgb(screen_, &color);
        return qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
    }

    bool same(const VTermScreenCell& cell, const VTermScreenCell* left, const Cell& m,
              bool reverseScreen) const {
        const bool blank = m.ch == 0 && m.width == 1;
        const auto wide = [](uint32_t c) { return c >= 0x1100 && c != 0xffffffffu && widthOf(c) == 2; };
        if (cell.chars[0] == static_cast<uint32_t>(-1)) {
            // The second half of a wide glyph keeps the colours it had. libvterm leaves it
            // behind when the first half is written over, where the model blanks it.
            return left && left->width == 2 && wide(left->chars[0]) ? m.width == 0 : blank;
        }
        // libvterm protects only the first half of a wide glyph, and a selective erase blanks
        // the second; the model keeps both.
        const bool splitLeft = left && left->width == 1 && wide(left->chars[0]);
        if (cell.chars[0] == 0) {
            // A blank shows only its background; libvterm's keeps the pen's attributes too.
            return (blank && m.bg == resolve(cell.bg, false)) || (splitLeft && m.width == 0);
        }
        // The first half of a wide glyph whose second half is gone (written over, or cut by a
        // narrower screen) stays in libvterm's screen, one column wide; the model blanks it.
        // libvterm takes a narrow glyph before a second half left behind for a wide one.
        const bool isWide = wide(cell.chars[0]);
        if (isWide && cell.width == 1 &&
            !(m.width == 2 && (m.attrs & shellglass::CellProtected)))
            return blank && m.bg == resolve(cell.bg, false);
        const int width = isWide ? 2 : 1;
        const uint8_t attrs =
            static_cast<uint8_t>((cell.attrs.bold ? shellglass::CellBold : 0) |
                                 (cell.attrs.italic ? shellglass::CellItalic : 0) |
                                 ((cell.attrs.reverse != 0) != reverseScreen
                                      ? shellglass::CellReverse
                                      : 0) |
                                 (cell.attrs.strike ? shellglass::CellStrike : 0) |
                                 (cell.attrs.underline << shellglass::CellUnderlineShift));
        return m.ch == cell.chars[0] && m.mark == cell.chars[1] && m.width == width &&
               (m.attrs & ~shellglass::CellProtected) == attrs && m.fg == resolve(cell.fg, true) &&
               m.bg == resolve(cell.bg, false);
    }

    // REP repeats the last glyph up to the edge of the line; one two columns wide that lands
    // in the last column makes libvterm's screen write its second half past the row. The guard
    // writes a REP at the start of a write; its glyph's width is not known here, so any REP
    // that could land one there ends the following.
    bool putsWideGlyphInLastColumn(const char* data, size_t size) const {
        if (size < 3 || data[0] != '\x1b' || data[1] != '[')
            return false;
        long count = 0;
        size_t at = 2;
        for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at)
            count = std::min(count * 10 + (data[at] - '0'), 100000L);
        while (at < size && ((data[at] >= '0' && data[at] <= '9') || data[at] == ';' ||
                             data[at] == ':'))
            ++at;
        if (at == size || data[at] != 'b')
            return false;
        count = std::max(count, 1L);
        int rows = 0;
        int columns = 0;
        vterm_get_size(vt_, &rows, &columns);
        VTermPos cursor{0, 0};
        vterm_state_get_cursorpos(state_, &cursor);
        if (vterm_state_get_lineinfo(state_, cursor.row)->doublewidth)
            return false;
        return (columns - 1 - cursor.col) % 2 == 0 && cursor.col + count >= columns;
    }

    static void output(const char* bytes, size_t count, void* user) {
        if (std::string* answer = static_cast<Witness*>(user)->answer_)
            answer->append(bytes, count);
    }

    // A scroll inside side margins moves half of a wide glyph across the margin, and
    // libvterm's screen may then show the first half of one and the second half of another,
    // which it reads as one glyph; the model blanks both halves.
    bool stitchedAtSideMargin(const VTermScreenCell& cell, int col) const {
        if (cell.width != 2)
            return false;
        std::string answer;
        answer_ = &answer;
        vterm_input_write(vt_, "\x1bP$qs\x1b\\", 7);
        answer_ = nullptr;
        int left = 0;
        int right = 0;
        const size_t at = answer.find("1$r");
        if (at == std::string::npos ||
            std::sscanf(answer.c_str() + at + 3, "%d;%ds", &left, &right) != 2)
            return false;
        return col + 1 == left - 1 || col + 1 == right;
    }

    static int popLine(int columns, VTermScreenCell* cells, void* user) {
        auto* self = static_cast<Witness*>(user);
        if (self->nextPop_ >= self->popped_.size())
            return 0;
        const std::vector<Cell>& line = self->popped_[self->nextPop_++];
        for (int col = 0; col < columns; ++col) {
            VTermScreenCell& out = cells[col];
            out = VTermScreenCell{};
            const Cell c = static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)]
                                                                 : Cell{0, 0, self->palette_.foreground,
                                                                        self->palette_.background, 0, 1};
            out.chars[0] = c.width == 0 ? static_cast<uint32_t>(-1) : c.ch;
            out.chars[1] = c.ch ? c.mark : 0;
            // A wide glyph cut by the new edge is blanked, as the model does.
            const bool cut = c.width == 2 && col == columns - 1;
            if (cut)
                out.chars[0] = out.chars[1] = 0;
            out.width = static_cast<char>(c.width == 2 && !cut ? 2 : 1);
            out.attrs.bold = (c.attrs & shellglass::CellBold) != 0;
            out.attrs.italic = (c.attrs & shellglass::CellItalic) != 0;
            // As libvterm reports a cell: with the screen's reverse mode (DECSCNM) applied.
            out.attrs.reverse = ((c.attrs & shellglass::CellReverse) != 0) != self->poppedReversed_;
            out.attrs.strike = (c.attrs & shellglass::CellStrike) != 0;
            out.attrs.underline = static_cast<unsigned>(c.underline());
            out.fg = rgb(c.fg);
            out.bg = rgb(c.bg);
        }
        return 1;
    }

    const shellglass::TerminalPalette& palette_;
    VTerm* vt_ = nullptr;
    VTermState* state_ = nullptr;
    VTermScreen* screen_ = nullptr;
    mutable bool following_ = true;
    mutable std::string* answer_ = nullptr; // while asking libvterm
    std::vector<std::vector<Cell>> popped_;
    size_t nextPop_ = 0;
    bool poppedReversed_ = false;
};

void check(ScreenModel& model, ScreenModel& reference, const Witness& witness) {
    const VTermPos cursor = model.cursor();
    if (cursor.row < 0 || cursor.row >= model.rows() || cursor.col < 0 ||
        cursor.col >= model.columns())
        differs("the cursor is off the screen", cursor.row, cursor.col);
    const VTermPos expected = reference.cursor();
    if (cursor.row != expected.row || cursor.col != expected.col ||
        model.scrollbackSize() != reference.scrollbackSize() ||
        model.altScreen() != reference.altScreen())
        differs("typing changes the cursor, the scrollback or the screen", cursor.row, cursor.col);
    for (ScreenModel* m : {&model, &reference}) {
        m->takeDamage();
        m->takePushedLines();
    }
    std::vector<Cell> cells;
    std::vector<Cell> expectedCells;
    for (int line = -std::min(model.scrollbackSize(), 2); line < model.rows(); ++line) {
        model.lineCells(line, cells);
        reference.lineCells(line, expectedCells);
        if (cells != expectedCells)
            differs("typing changes a line", line);
    }
    model.lineText(cursor.row);
    witness.compare(reference);
}

// What a program set that libvterm reports: modes, pen, protection and the margins, and the
// cursor's look. A resize keeps all of it but the margins, which a smaller screen drops. Both models
// are asked alike, so that they go on alike; the witness gets the requests and answers none.
struct Settings {
    std::string kept;
    // libvterm reports a cursor restored with nothing saved as of no shape; the view draws a
    // steady block, and that is what counts.
    int shape = 0;
    bool blinks = false;
    bool visible = false;
    bool alternate = false;
    int top = 0, bottom = 0, left = 0, right = 0;
};

Settings settingsOf(ScreenModel& model, ScreenModel& reference) {
    static const char kKept[] =
        "\x1b[?1$p\x1b[?5$p\x1b[?6$p\x1b[?7$p\x1b[?25$p\x1b[?69$p\x1b[4$p"
        "\x1b[?12$p\x1b[?2004$p\x1bP$qm\x1b\\\x1bP$q\"q\x1b\\";
    static const char kMargins[] = "\x1bP$qr\x1b\\\x1bP$qs\x1b\\";
    std::string answers[2][2];
    ScreenModel* models[] = {&model, &reference};
    for (int m = 0; m < 2; ++m) {
        for (int kind = 0; kind < 2; ++kind) {
            std::string& answer = answers[m][kind];
            models[m]->onInput = [&answer](const char* bytes, size_t count) {
                answer.append(bytes, count);
            };
            const char* request = kind == 0 ? kKept : kMargins;
            models[m]->feed(request, std::strlen(request));
        }
        models[m]->onInput = [](const char*, size_t) {};
    }
    if (answers[0][0] != answers[1][0] || answers[0][1] != answers[1][1])
        differs("typing changes what libvterm reports");
    Settings settings;
    settings.kept = answers[1][0];
    settings.shape = static_cast<int>(reference.cursorShape());
    settings.blinks = reference.cursorBlinks();
    settings.visible = reference.cursorVisible();
    settings.alternate = reference.altScreen();
    // "1$r" top ";" bottom "r", then "1$r" left ";" right "s", in 7- or 8-bit controls.
    const std::string& margins = answers[1][1];
    const size_t rows = margins.find("1$r");
    const size_t columns = margins.find("1$r", rows + 1);
    if (rows == std::string::npos || columns == std::string::npos ||
        std::sscanf(margins.c_str() + rows + 3, "%d;%dr", &settings.top, &settings.bottom) != 2 ||
        std::sscanf(margins.c_str() + columns + 3, "%d;%ds", &settings.left, &settings.right) != 2)
        differs("libvterm reports no margins");
    return settings;
}

// After a resize from `before`: the same settings, margins dropped on a smaller screen and
// kept on a larger one (where a bottom or right margin at the edge may stay with the edge:
// libvterm keeps one set without a number so).
void checkResized(const Settings& before, const Settings& after, int oldRows, int oldColumns,
                  int rows, int columns) {
    if (after.shape != before.shape || after.blinks != before.blinks ||
        after.visible != before.visible || after.alternate != before.alternate)
        differs("a resize changes the cursor's look or the screen in use");
    if (after.kept != before.kept) {
        for (const std::string* answers : {&before.kept, &after.kept}) {
            for (const char c : *answers)
                std::fputs(c == '\x1b' ? "\\e" : std::string(1, c).c_str(), stderr);
            std::fputc('\n', stderr);
        }
        differs("a resize changes a mode or the pen");
    }
    if (rows < oldRows || columns < oldColumns) {
        if (after.top != 1 || after.bottom != rows)
            differs("a smaller screen keeps the top and bottom margins", after.top, after.bottom);
        if (after.left != 1 || after.right != columns)
            differs("a smaller screen keeps the side margins", after.left, after.right);
        return;
    }
    if (after.top != before.top ||
        (after.bottom != before.bottom && !(before.bottom == oldRows && after.bottom == rows)))
        differs("a larger screen changes the top and bottom margins", after.top, after.bottom);
    if (after.left != before.left ||
        (after.right != before.right && !(before.right == oldColumns && after.right == columns)))
        differs("a larger screen changes the side margins", after.left, after.right);
}

struct {
    int inputs = 0;
    int toTheEnd = 0;
} followed;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    ScreenModel model(rowsOf(data[0]), columnsOf(data[1]));
    ScreenModel reference(rowsOf(data[0]), columnsOf(data[1]));
    Witness witness(reference.rows(), reference.columns());
    reference.setTypesText(false);
    model.onInput = reference.onInput = [](const char*, size_t) {};
    reference.onVtermInput = [&](const char* bytes, size_t count) { witness.write(bytes, count); };
    std::string write;
    const auto flush = [&] {
        if (!write.empty()) {
            model.feed(write.data(), write.size());
            reference.feed(write.data(), write.size());
        }
        write.clear();
        check(model, reference, witness);
    };
    for (size_t at = 2; at < size;) {
        if (at + 2 < size && data[at] == 0xff && data[at + 1] == 0xfe) {
            const uint8_t command = data[at + 2];
            if (command == 'W') {
                flush();
                at += 3;
                continue;
            }
            if (command == 'R' && at + 4 < size) {
                flush();
                const int rows = rowsOf(data[at + 3]);
                const int columns = columnsOf(data[at + 4]);
                const int oldRows = reference.rows();
                const int oldColumns = reference.columns();
                const Settings before = settingsOf(model, reference);
                model.resize(rows, columns);
                witness.resize(rows, columns, reference, model,
                               reference.scrollbackSize() - model.scrollbackSize());
                reference.resize(rows, columns);
                check(model, reference, witness);
                checkResized(before, settingsOf(model, reference), oldRows, oldColumns, rows,
                             columns);
                at += 5;
                continue;
            }
            if (command == 'T' && at + 3 < size) {
                const int count = data[at + 3];
                for (int i = 0; i < count; ++i)
                    write += static_cast<char>(0x20 + (count + i) % 0x5f);
                at += 4;
                continue;
            }
            if (command == 'X' && at + 3 < size) {
                const size_t target = std::min(kMaxWrite, size_t{256} * data[at + 3]);
                const std::string piece = write;
                while (!piece.empty() && write.size() + piece.size() <= target)
                    write += piece;
                at += 4;
                continue;
            }
        }
        write += static_cast<char>(data[at++]);
        if (write.size() >= kMaxWrite)
            flush();
    }
    flush();
    followed.inputs += 1;
    followed.toTheEnd += witness.following() ? 1 : 0;
    return 0;
}

// With FUZZ_SCREEN_COUNT set, says at exit how many inputs the witness followed to the end:
// scripts/test holds the seeds to a least number, so a witness that stops early shows.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::getenv("FUZZ_SCREEN_COUNT"))
        std::atexit([] {
            std::fprintf(stderr, "fuzz_screen: the witness followed %d of %d inputs to the end\n",
                         followed.toTheEnd, followed.inputs);
        });
    return 0;
}
