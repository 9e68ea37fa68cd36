#pragma once

#include "Cell.h"
#include "FrameHold.h"
#include "InputGuard.h"
#include "KeyboardModes.h"
#include "Scrollback.h"
#include "TerminalPalette.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>
#include <vterm.h>

namespace shellglass {

// The terminal's state: libvterm's parser and state machine feed our own grid of cells, the
// scrollback, the cursor and the modes the program asked for, and which rows changed since the
// view last painted. Lines 0..rows-1 are the live screen; -1 is the newest scrollback line.
//
// The visible lines sit in a ring, so a full-width scroll moves no cells: the ring turns, the
// leaving line goes to the scrollback and only the line that comes in is cleared.
class ScreenModel : public QObject, private InputGuard::Target {
    Q_OBJECT

public:
    enum class CursorShape { Block, Underline, Bar };

    // At least one row and two columns.
    ScreenModel(int rows, int columns, QObject* parent = nullptr);
    ~ScreenModel() override;

    bool valid() const { return vt_ != nullptr; }
    const TerminalPalette& palette() const { return palette_; }

    // Program output, any bytes.
    void feed(const char* data, size_t size);
    void resize(int rows, int columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int scrollbackSize() const { return static_cast<int>(scrollback_.size()); }

    // Fills exactly columns() cells of a line; lines outside the history read blank.
    void lineCells(int line, std::vector<Cell>& out) const;
    // A line as shown: inside a synchronized frame, the screen's rows as the last whole frame
    // left them. Clusters read as their text.
    QString lineText(int line, int fromColumn = 0, int toColumn = -1) const;
    void shownLineCells(int line, std::vector<Cell>& out) const;
    VTermPos shownCursor() const { return hold_.held() ? hold_.cursor() : cursor_; }
    bool shownCursorVisible() const {
        return hold_.held() ? hold_.cursorVisible() : cursorVisible_;
    }

    // Inside a synchronized frame (mode 2026), until the program ends it or FrameHold's
    // time-out has passed by `clock` (checked on every write, and by endHold()).
    bool synchronizedOutput() const { return hold_.held(); }
    qint64 holdSince() const { return hold_.since(); }
    void endHold();
    // Mode 2027.
    bool clustersGraphemes() const { return guard_.clustersGraphemes(); }

    VTermPos cursor() const { return cursor_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool cursorBlinks() const { return cursorBlink_; }
    CursorShape cursorShape() const { return cursorShape_; }
    bool altScreen() const { return grid_ == &alternate_; }
    int mouseMode() const { return mouseMode_; } // VTERM_PROP_MOUSE_*
    bool reverseVideo() const { return reverseVideo_; }

    // Whether long runs of printable ASCII skip libvterm's work per glyph (see type()); tests
    // compare with it off.
    void setTypesText(bool on) { guard_.typesLetters = on; }

    // Every byte handed to libvterm, in the writes it gets: another terminal fed these follows
    // this one (the typed letters of type() excepted).
    std::function<void(const char*, size_t)> onVtermInput;

    // Steady milliseconds that pace the bell; tests set their own.
    std::function<qint64()> clock;
    static constexpr qint64 kBellGapMs = 100;
    // Desktop notifications (OSC 9, OSC 777) are paced the same way, more slowly.
    static constexpr qint64 kNoticeGapMs = 1000;
    static constexpr int kMaxNoticeText = 1024;

    // What the `extras` of cells stand for, by their number.
    const std::vector<CellExtras>& extras() const { return extras_; }
    // The hyperlink (OSC 8) of a cell's extras, and a link's target; 0 and empty for none.
    uint16_t linkOf(uint16_t extras) const {
        return extras < extras_.size() ? extras_[extras].link : 0;
    }
    QString linkTarget(uint16_t link) const {
        return link < links_.size() ? links_[link].target : QString();
    }
    static constexpr size_t kMaxNumbers = 65535; // links, and combinations of extras

    // The size of a cell on screen, for the window reports (CSI 14 t, 16 t).
    void setCellPixels(QSize size) { cellPixels_ = size; }
    // The keys the program asked for, on the screen in use.
    KeyboardMode keyboardMode() const { return keyboard_.mode(altScreen()); }
    // The terminal gained or lost the keyboard: CSI I / CSI O when the program asked (1004).
    void focus(bool in);

    // User input, turned into the bytes the program expects.
    std::function<void(const char*, size_t)> onInput;
    void key(VTermKey key, VTermModifier modifiers);
    void character(char32_t c, VTermModifier modifiers);
    void paste(const QString& text);
    void mouseMove(int row, int column, VTermModifier modifiers);
    void mouseButton(int button, bool pressed, VTermModifier modifiers);

    // Rows changed since the last call, as inclusive [first, last] ranges.
    std::vector<std::pair<int, int>> takeDamage();
    // Lines that moved into the scrollback since the last call.
    int takePushedLines();

signals:
    void damaged(); // clean -> dirty
    void holdChanged(bool held);
    void titleChanged(const QString& title);
    void bell(); // at most one per kBellGapMs: a flood of BELs rings once
    // The program wrote `text` to the clipboard or the primary selection (OSC 52).
    void copied(const QString& text, QClipboard::Mode mode);
    // The program asked for a desktop notification (OSC 9, OSC 777); at most one per
    // kNoticeGapMs.
    void notified(const QString& title, const QString& body);

private:
    // One row of cells. Cells from `used` on are stale and read as the default blank, so
    // clearing a line touches no cell; writing past `used` fills the gap first.
    struct Line {
        std::vector<Cell> cells;
        int used = 0;
    };
    // The rows of one screen (main or alternate); `top` is where row 0 sits in the ring.
    struct Grid {
        std::vector<Line> lines;
        int top = 0;

        Line& at(int row) {
            int index = top + row;
            if (index >= static_cast<int>(lines.size()))
                index -= static_cast<int>(lines.size());
            return lines[static_cast<size_t>(index)];
        }
        const Line& at(int row) const { return const_cast<Grid*>(this)->at(row); }
        void straighten(); // top = 0
    };

    // InputGuard::Target: libvterm behind the guard.
    void write(const char* data, size_t size) override;
    void reply(const char* data, size_t size) override {
        if (onInput)
            onInput(data, size);
    }
    int repeatWidth() const override { return glyphWidth_; }
    bool cursorOnLine() const override;
    size_t type(const char* letters, size_t size) override;
    void handle(const std::string& sequence) override;
    int penFont() const override { return penFont_; }
    int underlineSlot(SgrExtras::Colour colour) override;

    // ScreenModelRequests.cpp: what the terminal answers and does itself.
    void handleCsi(const std::string& sequence);
    void handleOsc(const std::string& sequence);
    // DECRQM's answer for one mode: 1 set, 2 reset, 0 not known.
    int modeState(bool dec, int mode);
    bool libvtermMode(bool dec, int mode);
    bool screenAlternate() const { return altScreen(); }
    bool insertModeOn() const { return guard_.insertMode(); }
    bool newlineModeOn() const { return guard_.newlineMode(); }
    bool synchronizedOn() const { return guard_.synchronized(); }
    bool graphemesOn() const { return guard_.clustersGraphemes(); }
    bool modeNeverSet() const { return false; }
    void notify(const QString& title, const QString& body);
    void synchronize(bool on) override;

    // libvterm's answer to a request of its own, kept from the program.
    std::string ask(const char* request);
    void followCursor();
    void settle();

    static int onPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user);
    static int onMoveCursor(VTermPos pos, VTermPos oldpos, int visible, void* user);
    static int onScrollRect(VTermRect rect, int downward, int rightward, void* user);
    static int onErase(VTermRect rect, int selective, void* user);
    static int onSetPenAttr(VTermAttr attr, VTermValue* value, void* user);
    static int onTermProp(VTermProp prop, VTermValue* value, void* user);
    static int onBell(void* user);
    static int onResize(int rows, int columns, VTermPos* delta, void* user);
    static int onSetLineInfo(int row, const VTermLineInfo* now, const VTermLineInfo* before,
                             void* user);

    void putGlyph(const VTermGlyphInfo& info, VTermPos pos);
    void erase(VTermRect rect, bool selective);
    void scrollLines(int top, int bottom, int downward);
    void moveCells(VTermRect rect, int downward, int rightward);
    void resizeGrid(int rows, int columns, VTermPos& delta);
    void clearLine(Line& line, const Cell& blank);
    // Makes the cells before `column` real.
    void materialize(Line& line, int column) {
        if (column > line.used)
            fillGap(line, column);
    }
    void fillGap(Line& line, int column);
    void pushToScrollback(const Line& line);
    // Blanks half of a wide character left behind at either side of `column`.
    void healWide(Line& line, int column);
    Cell eraseBlank() const { return Cell{0, 0, pen_.fg, pen_.bg, 0, 1}; }

    void markRow(int row) {
        ++changes_;
        if (!allDirty_)
            dirty_[static_cast<size_t>(row)] = 1;
        noteDirty();
    }
    void markRows(int first, int endExclusive);
    void markAll() {
        ++changes_;
        allDirty_ = true;
        noteDirty();
    }
    void noteDirty() {
        if (!anyDirty_) {
            anyDirty_ = true;
            emit damaged();
        }
    }
    QRgb resolve(const VTermColor& color, bool foreground) const;

    const TerminalPalette& palette_;
    VTerm* vt_ = nullptr;
    VTermState* state_ = nullptr;
    int rows_;
    int columns_;
    Grid primary_;
    Grid alternate_;
    Grid* grid_ = &primary_;
    Cell blank_; // the default blank: no character, default colours
    Cell pen_;   // what the next glyph is written with
    Scrollback scrollback_;
    std::vector<Cell> popped_;
    std::array<QRgb, 256> indexed_{};
    std::vector<uint8_t> dirty_;
    bool allDirty_ = false;
    bool anyDirty_ = false;
    int pushedLines_ = 0;
    uint64_t changes_ = 0; // marks of any row, to tell whether a held frame is still the screen
    FrameHold hold_;
    uint64_t heldChanges_ = ~uint64_t{0};

    InputGuard guard_{*this};
    int glyphWidth_ = 0; // of the last glyph libvterm put
    // Where libvterm put a narrow glyph on a line of normal width, while nothing but the
    // cursor has changed since: text may go on from there.
    VTermPos typedFrom_{-1, -1};
    std::string* answer_ = nullptr; // while asking libvterm: where its output goes
    bool bellRung_ = false;         // during a write
    qint64 lastBell_ = -kBellGapMs;
    qint64 lastNotice_ = -kNoticeGapMs;
    KeyboardModes keyboard_;
    // Hyperlinks as cells number them: 0 is none. Once the table is full, numbers are given
    // again from 1, oldest first.
    struct Link {
        QString id; // the program's id= parameter, which joins links
        QString target;
    };
    std::vector<Link> links_{Link{}};
    QHash<QString, uint16_t> linkNumbers_; // by id and target
    uint16_t nextLink_ = 1;                // reused from here once full
    void startLink(const QString& id, const QString& target);
    // The extras of what is printed next, numbered.
    CellExtras penExtras_;
    std::vector<CellExtras> extras_{CellExtras{}};
    QHash<quint64, uint16_t> extrasNumbers_;
    uint16_t nextExtras_ = 1; // reused from here once full
    void numberPenExtras();
    // Underline colours by slot (1..4) of libvterm's font number; see SgrExtras.
    std::array<QRgb, 5> underlineSlots_{};
    int nextUnderlineSlot_ = 1;
    int penFont_ = 0;
    QSize cellPixels_{8, 16};

    VTermPos cursor_{0, 0};
    VTermPos reportedCursor_{0, 0}; // where the cursor was at the last takeDamage()
    bool cursorVisible_ = true;
    bool cursorBlink_ = true;
    CursorShape cursorShape_ = CursorShape::Block;
    int mouseMode_ = VTERM_PROP_MOUSE_NONE;
    bool reverseVideo_ = false;
    QString title_;
};

} // namespace shellglass
