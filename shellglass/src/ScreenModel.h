#pragma once

#include "Cell.h"
#include "Scrollback.h"
#include "TerminalPalette.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <vector>
#include <vterm.h>

namespace shellglass {

// The terminal's state: libvterm's screen fed with the program's bytes, the scrollback,
// the cursor and the modes the program asked for, and which rows changed since the view
// last painted. Lines 0..rows-1 are the live screen; -1 is the newest scrollback line.
class ScreenModel : public QObject {
    Q_OBJECT

public:
    enum class CursorShape { Block, Underline, Bar };

    ScreenModel(int rows, int columns, QObject* parent = nullptr);
    ~ScreenModel() override;

    bool valid() const { return vt_ != nullptr; }
    const TerminalPalette& palette() const { return palette_; }

    // Program output.
    void feed(const char* data, size_t size);
    void resize(int rows, int columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int scrollbackSize() const { return static_cast<int>(scrollback_.size()); }

    // Fills exactly columns() cells of a line; lines outside the history read blank.
    void lineCells(int line, std::vector<Cell>& out) const;
    QString lineText(int line, int fromColumn = 0, int toColumn = -1) const;

    VTermPos cursor() const { return cursor_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool cursorBlinks() const { return cursorBlink_; }
    CursorShape cursorShape() const { return cursorShape_; }
    bool altScreen() const { return altScreen_; }
    int mouseMode() const { return mouseMode_; } // VTERM_PROP_MOUSE_*
    bool reverseVideo() const { return reverseVideo_; }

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
    void titleChanged(const QString& title);
    void bell();

private:
    static int onDamage(VTermRect rect, void* user);
    static int onMoveRect(VTermRect dest, VTermRect src, void* user);
    static int onMoveCursor(VTermPos pos, VTermPos oldpos, int visible, void* user);
    static int onTermProp(VTermProp prop, VTermValue* value, void* user);
    static int onBell(void* user);
    static int onPushLine(int columns, const VTermScreenCell* cells, void* user);
    static int onPopLine(int columns, VTermScreenCell* cells, void* user);

    void markRows(int first, int endExclusive);
    Cell convert(const VTermScreenCell& cell) const;
    QRgb resolve(const VTermColor& color, bool foreground) const;

    const TerminalPalette& palette_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_;
    int columns_;
    Scrollback scrollback_;
    std::vector<Cell> popped_;
    std::array<QRgb, 256> indexed_{};
    std::vector<uint8_t> dirty_;
    bool anyDirty_ = false;
    int pushedLines_ = 0;

    VTermPos cursor_{0, 0};
    VTermPos reportedCursor_{0, 0}; // where the cursor was at the last takeDamage()
    bool cursorVisible_ = true;
    bool cursorBlink_ = true;
    CursorShape cursorShape_ = CursorShape::Block;
    bool altScreen_ = false;
    int mouseMode_ = VTERM_PROP_MOUSE_NONE;
    bool reverseVideo_ = false;
    QString title_;
};

} // namespace shellglass
