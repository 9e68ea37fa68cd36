#include "ScreenModel.h"

#include "ClusterTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace shellglass {

namespace {

VTermColor rgbColor(QRgb rgb) {
    VTermColor c;
    vterm_color_rgb(&c, static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)),
                    static_cast<uint8_t>(qBlue(rgb)));
    return c;
}

constexpr uint8_t kDrawnAttributes = CellReverse | CellUnderlineMask | CellStrike;
// A double-width line is half as wide: with one column libvterm puts the cursor at column -1.
constexpr int kMinColumns = 2;

} // namespace

void ScreenModel::Grid::straighten() {
    std::rotate(lines.begin(), lines.begin() + top, lines.end());
    top = 0;
}

ScreenModel::ScreenModel(int rows, int columns, QObject* parent)
    : QObject(parent), palette_(TerminalPalette::standard()), rows_(std::max(rows, 1)),
      columns_(std::max(columns, kMinColumns)), dirty_(static_cast<size_t>(rows_), 0) {
    clock = [since = QElapsedTimer()]() mutable {
        if (!since.isValid())
            since.start();
        return since.elapsed();
    };
    blank_ = Cell{0, 0, palette_.foreground, palette_.background, 0, 1};
    pen_ = blank_;
    for (Grid* grid : {&primary_, &alternate_}) {
        grid->lines.resize(static_cast<size_t>(rows_));
        for (Line& line : grid->lines)
            line.cells.assign(static_cast<size_t>(columns_), blank_);
    }

    vt_ = vterm_new(rows_, columns_);
    if (!vt_)
        return;
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(
        vt_,
        [](const char* s, size_t len, void* user) {
            auto* self = static_cast<ScreenModel*>(user);
            if (self->answer_)
                self->answer_->append(s, len);
            else if (self->onInput)
                self->onInput(s, len);
        },
        this);

    state_ = vterm_obtain_state(vt_);
    const VTermColor fg = rgbColor(palette_.foreground);
    const VTermColor bg = rgbColor(palette_.background);
    vterm_state_set_default_colors(state_, &fg, &bg);
    for (int i = 0; i < 16; ++i) {
        const VTermColor c = rgbColor(palette_.ansi[static_cast<size_t>(i)]);
        vterm_state_set_palette_color(state_, i, &c);
    }
    for (int i = 0; i < 256; ++i) {
        VTermColor c;
        vterm_state_get_palette_color(state_, i, &c);
        vterm_state_convert_color_to_rgb(state_, &c);
        indexed_[static_cast<size_t>(i)] = qRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
    }

    static const VTermStateCallbacks callbacks = [] {
        VTermStateCallbacks cb{};
        cb.putglyph = &ScreenModel::onPutGlyph;
        cb.movecursor = &ScreenModel::onMoveCursor;
        cb.scrollrect = &ScreenModel::onScrollRect;
        cb.erase = &ScreenModel::onErase;
        cb.setpenattr = &ScreenModel::onSetPenAttr;
        cb.settermprop = &ScreenModel::onTermProp;
        cb.bell = &ScreenModel::onBell;
        cb.resize = &ScreenModel::onResize;
        cb.setlineinfo = &ScreenModel::onSetLineInfo;
        return cb;
    }();
    vterm_state_set_callbacks(state_, &callbacks, this);
    vterm_state_reset(state_, 1);
    markAll();
}

ScreenModel::~ScreenModel() {
    if (vt_)
        vterm_free(vt_);
}

void ScreenModel::feed(const char* data, size_t size) {
    if (!vt_ || size == 0)
        return;
    if (hold_.expired(clock()))
        endHold();
    guard_.feed(data, size);
    followCursor();
    if (hold_.expired(clock()))
        endHold();
    if (bellRung_) {
        bellRung_ = false;
        const qint64 now = clock();
        if (now - lastBell_ >= kBellGapMs) {
            lastBell_ = now;
            emit bell();
        }
    }
}

// libvterm tells of no move when a CSI's bounds put the cursor back where the CSI found it (a
// cursor restored outside the margins in origin mode, then bounded by them).
void ScreenModel::followCursor() {
    VTermPos at{0, 0};
    vterm_state_get_cursorpos(state_, &at);
    if (at.row != cursor_.row || at.col != cursor_.col)
        onMoveCursor(at, cursor_, cursorVisible_ ? 1 : 0, this);
}

// Every byte libvterm gets: the guard's writes and the model's own requests.
void ScreenModel::write(const char* data, size_t size) {
    if (onVtermInput)
        onVtermInput(data, size);
    vterm_input_write(vt_, data, size);
}

bool ScreenModel::cursorOnLine() const {
    VTermPos at{0, 0};
    vterm_state_get_cursorpos(state_, &at);
    return at.col >= 0 && at.col < columns_;
}

std::string ScreenModel::ask(const char* request) {
    std::string answer;
    answer_ = &answer;
    write(request, std::strlen(request));
    answer_ = nullptr;
    return answer;
}

void ScreenModel::resize(int rows, int columns) {
    rows = std::max(rows, 1);
    columns = std::max(columns, kMinColumns);
    if (!vt_ || (rows == rows_ && columns == columns_))
        return;
    const bool smaller = rows < rows_ || columns < columns_;
    // The state calls onResize, which reshapes the grid and says how far the cursor moves.
    // A frame held for the old size is no longer what the program draws on.
    endHold();
    vterm_set_size(vt_, rows, columns);
    guard_.resized();
    if (smaller)
        settle();
    followCursor();
}

// libvterm bounds the cursor by a new size and nothing else it keeps: its one saved cursor
// (DECSC, modes 1048 and 1049; in origin mode stored before the margins bound it) and the top
// and left margins may now be off the screen, and from there it reads and writes its line and
// tab-stop records past their ends. So a smaller screen drops the margins, as in xterm, and the
// saved cursor is brought on through libvterm's own sequences, whatever it holds: restore it,
// let a CSI that does nothing bound it, save it again; then the cursor, pen, cursor style and
// modes in use are put back. Only a cursor waiting at the edge to wrap is lost.
void ScreenModel::settle() {
    VTermPos at{0, 0};
    vterm_state_get_cursorpos(state_, &at);
    // The reports libvterm gives of them, answers or not in 8-bit controls (S8C1T).
    const auto report = [](const std::string& answer, const char* final) {
        const size_t from = answer.find("1$r");
        const size_t to = answer.rfind(final);
        return from == std::string::npos || to == std::string::npos || to < from + 3
                   ? std::string()
                   : answer.substr(from + 3, to - from - 3);
    };
    const auto modeSet = [this](const char* request) {
        return ask(request).find(";1$y") != std::string::npos;
    };
    const std::string pen = report(ask("\x1bP$qm\x1b\\"), "m");
    const std::string style = report(ask("\x1bP$q q\x1b\\"), " q");
    const bool origin = modeSet("\x1b[?6$p");
    const bool visible = modeSet("\x1b[?25$p");

    // Without margins or origin mode, DSR 0 is ignored and then the cursor bounded by the
    // screen.
    std::string settle = "\x1b[r\x1b[s";
    if (origin)
        settle += "\x1b[?6l";
    settle += "\0338\x1b[0n\0337";
    // One SGR per attribute: a colour takes five of the sixteen parameters libvterm keeps.
    settle += "\x1b[0m";
    for (size_t from = 0; from < pen.size();) {
        size_t to = pen.find(';', from);
        if (to == std::string::npos)
            to = pen.size();
        settle += "\x1b[" + pen.substr(from, to - from) + "m";
        from = to + 1;
    }
    // A cursor restored with nothing saved has no shape, which libvterm reports as 0 (steady)
    // or -1 (blinking): put back as a block, as it is drawn.
    if (!style.empty()) {
        const int shape = std::atoi(style.c_str());
        settle += "\x1b[" + std::to_string(shape < 1 ? shape + 2 : shape) + " q";
    }
    settle += visible ? "\x1b[?25h" : "\x1b[?25l";
    if (origin)
        settle += "\x1b[?6h";
    // With no margins an address in origin mode is the screen's own.
    settle += "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H";
    write(settle.data(), settle.size());
}

QRgb ScreenModel::resolve(const VTermColor& color, bool foreground) const {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&color))
        return palette_.foreground;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&color))
        return palette_.background;
    if (VTERM_COLOR_IS_INDEXED(&color))
        return indexed_[color.indexed.idx];
    return qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
}

void ScreenModel::lineCells(int line, std::vector<Cell>& out) const {
    if (line >= 0 && line < rows_) {
        const Line& live = grid_->at(line);
        out.resize(static_cast<size_t>(columns_));
        std::copy_n(live.cells.begin(), live.used, out.begin());
        std::fill(out.begin() + live.used, out.end(), blank_);
        return;
    }
    out.assign(static_cast<size_t>(columns_), blank_);
    const int fromNewest = -line - 1;
    if (line < 0 && fromNewest < scrollbackSize()) {
        const size_t stored =
            scrollback_.read(static_cast<size_t>(fromNewest), out.data(), out.size());
        // A line from a wider screen may end in half a wide character.
        if (stored == out.size() && out.back().width == 2)
            out.back() = Cell{0, 0, out.back().fg, out.back().bg, 0, 1};
    }
}

void ScreenModel::shownLineCells(int line, std::vector<Cell>& out) const {
    if (const std::vector<Cell>* held = hold_.row(line))
        out = *held;
    else
        lineCells(line, out);
}

// The frame held is the screen as it was when the frame began; a frame that begins with nothing
// changed since the last one keeps the rows already held.
void ScreenModel::synchronize(bool on) {
    if (!on) {
        endHold();
        return;
    }
    if (hold_.held())
        return;
    const bool unchanged = heldChanges_ == changes_;
    std::vector<std::vector<Cell>>& rows = hold_.begin(rows_, clock(), cursor_, cursorVisible_);
    if (!unchanged) {
        for (int row = 0; row < rows_; ++row)
            lineCells(row, rows[static_cast<size_t>(row)]);
        heldChanges_ = changes_;
    }
    emit holdChanged(true);
}

void ScreenModel::endHold() {
    if (!hold_.held())
        return;
    hold_.release();
    guard_.endSynchronized();
    markAll();
    emit holdChanged(false);
}

QString ScreenModel::lineText(int line, int fromColumn, int toColumn) const {
    std::vector<Cell> cells;
    shownLineCells(line, cells);
    if (toColumn < 0 || toColumn > columns_)
        toColumn = columns_;
    QString text;
    for (int col = std::max(fromColumn, 0); col < toColumn; ++col) {
        const Cell& c = cells[static_cast<size_t>(col)];
        if (c.width == 0)
            continue;
        if (c.ch == 0) {
            text += QLatin1Char(' ');
            continue;
        }
        ClusterTable::appendText(text, c.ch, c.mark);
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void ScreenModel::key(VTermKey k, VTermModifier modifiers) {
    if (!vt_)
        return;
    if (k != VTERM_KEY_KP_ENTER) {
        vterm_keyboard_key(vt_, k, modifiers);
        return;
    }
    // libvterm's keypad Enter is LF outside application keypad mode; xterm and kitty send CR.
    std::string bytes;
    answer_ = &bytes;
    vterm_keyboard_key(vt_, k, modifiers);
    answer_ = nullptr;
    if (bytes == "\n")
        bytes = guard_.newlineMode() ? "\r\n" : "\r";
    if (onInput)
        onInput(bytes.data(), bytes.size());
}

void ScreenModel::focus(bool in) {
    if (!vt_)
        return;
    if (in)
        vterm_state_focus_in(state_);
    else
        vterm_state_focus_out(state_);
}

void ScreenModel::character(char32_t c, VTermModifier modifiers) {
    if (vt_)
        vterm_keyboard_unichar(vt_, c, modifiers);
}

void ScreenModel::paste(const QString& text) {
    if (!vt_ || text.isEmpty())
        return;
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    body.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // Pasted text must not be able to end the bracket early and pose as typed keys.
    body.remove(QStringLiteral("\x1b[201~"));
    const QByteArray bytes = body.toUtf8();
    vterm_keyboard_start_paste(vt_);
    if (onInput)
        onInput(bytes.constData(), static_cast<size_t>(bytes.size()));
    vterm_keyboard_end_paste(vt_);
}

void ScreenModel::mouseMove(int row, int column, VTermModifier modifiers) {
    if (vt_)
        vterm_mouse_move(vt_, row, column, modifiers);
}

void ScreenModel::mouseButton(int button, bool pressed, VTermModifier modifiers) {
    if (vt_)
        vterm_mouse_button(vt_, button, pressed, modifiers);
}

std::vector<std::pair<int, int>> ScreenModel::takeDamage() {
    std::vector<std::pair<int, int>> ranges;
    if (!anyDirty_)
        return ranges;
    if (allDirty_) {
        ranges.emplace_back(0, rows_ - 1);
    } else {
        for (const int row : {reportedCursor_.row, cursor_.row})
            if (row >= 0 && row < rows_)
                dirty_[static_cast<size_t>(row)] = 1;
        for (int row = 0; row < rows_; ++row) {
            if (!dirty_[static_cast<size_t>(row)])
                continue;
            int last = row;
            while (last + 1 < rows_ && dirty_[static_cast<size_t>(last + 1)])
                ++last;
            ranges.emplace_back(row, last);
            row = last;
        }
    }
    reportedCursor_ = cursor_;
    std::fill(dirty_.begin(), dirty_.end(), 0);
    allDirty_ = false;
    anyDirty_ = false;
    return ranges;
}

int ScreenModel::takePushedLines() {
    return std::exchange(pushedLines_, 0);
}

void ScreenModel::markRows(int first, int endExclusive) {
    first = std::max(first, 0);
    endExclusive = std::min(endExclusive, rows_);
    if (first >= endExclusive)
        return;
    ++changes_;
    if (!allDirty_)
        std::fill(dirty_.begin() + first, dirty_.begin() + endExclusive, 1);
    noteDirty();
}

void ScreenModel::fillGap(Line& line, int column) {
    std::fill(line.cells.begin() + line.used, line.cells.begin() + column, blank_);
    line.used = column;
}

void ScreenModel::clearLine(Line& line, const Cell& blank) {
    if (blank == blank_) {
        line.used = 0;
    } else {
        std::fill(line.cells.begin(), line.cells.end(), blank);
        line.used = columns_;
    }
}

void ScreenModel::healWide(Line& line, int column) {
    Cell* cells = line.cells.data();
    if (column > 0 && column <= columns_) {
        Cell& left = cells[column - 1];
        if (left.width == 2 && (column == columns_ || cells[column].width != 0))
            left = Cell{0, 0, left.fg, left.bg, 0, 1};
    }
    if (column >= 0 && column < line.used) {
        Cell& right = cells[column];
        if (right.width == 0 && (column == 0 || cells[column - 1].width != 2))
            right = Cell{0, 0, right.fg, right.bg, 0, 1};
    }
}

void ScreenModel::pushToScrollback(const Line& line) {
    // Stored without trailing blanks that would look the same as no cell at all.
    int used = line.used;
    const Cell* cells = line.cells.data();
    while (used > 0) {
        const Cell& c = cells[used - 1];
        if (c.ch != 0 || c.width != 1 || c.bg != palette_.background ||
            (c.attrs & kDrawnAttributes))
            break;
        --used;
    }
    scrollback_.push(cells, static_cast<size_t>(used));
}

void ScreenModel::putGlyph(const VTermGlyphInfo& info, VTermPos pos) {
    if (pos.row < 0 || pos.row >= rows_ || pos.col < 0 || pos.col >= columns_)
        return;
    Line& line = grid_->at(pos.row);
    materialize(line, pos.col);
    Cell* cells = line.cells.data();
    const int width = info.width == 2 && pos.col + 1 < columns_ ? 2 : 1;
    // Only a wide character, old or new, can leave half of one behind.
    const bool wide = width == 2 || (pos.col < line.used && cells[pos.col].width != 1);
    Cell& cell = cells[pos.col];
    cell = pen_;
    cell.ch = info.chars[0];
    cell.mark = info.chars[0] ? info.chars[1] : 0;
    cell.width = static_cast<uint8_t>(width);
    if (info.protected_cell)
        cell.attrs |= CellProtected;
    if (width == 2) {
        // Both halves share the protection, so a selective erase never splits them.
        cells[pos.col + 1] = cell;
        cells[pos.col + 1].ch = 0;
        cells[pos.col + 1].mark = 0;
        cells[pos.col + 1].width = 0;
    }
    line.used = std::max(line.used, pos.col + width);
    if (wide) {
        healWide(line, pos.col);
        healWide(line, pos.col + width);
    }
    markRow(pos.row);
    if (info.width == 1 && !info.dwl)
        typedFrom_ = pos;
}

// Letters that follow a narrow glyph libvterm has just put and moved past go into the cells
// after it with its pen and protection, short of the last column (where libvterm would wait to
// wrap); then libvterm moves its cursor as far (CUF, exact outside origin mode).
size_t ScreenModel::type(const char* letters, size_t size) {
    followCursor();
    const VTermPos from = typedFrom_;
    typedFrom_ = VTermPos{-1, -1};
    if (from.row < 0 || cursor_.row != from.row || cursor_.col != from.col + 1)
        return 0;
    const int start = cursor_.col;
    const size_t count = std::min(size, static_cast<size_t>(std::max(columns_ - 1 - start, 0)));
    if (count == 0)
        return 0;
    const int end = start + static_cast<int>(count);
    Line& line = grid_->at(from.row);
    materialize(line, start);
    Cell* cells = line.cells.data();
    // Field by field: a whole cell built and copied per letter stalls on its own store.
    const QRgb fg = cells[from.col].fg;
    const QRgb bg = cells[from.col].bg;
    const uint8_t attrs = cells[from.col].attrs;
    const uint16_t extras = cells[from.col].extras;
    for (int col = start; col < end; ++col) {
        Cell& cell = cells[col];
        cell.ch = static_cast<unsigned char>(letters[col - start]);
        cell.mark = 0;
        cell.fg = fg;
        cell.bg = bg;
        cell.attrs = attrs;
        cell.width = 1;
        cell.extras = extras;
    }
    line.used = std::max(line.used, end);
    healWide(line, end);
    markRow(from.row);
    // CUF count, written out by hand: snprintf would cost more than the letters it saves.
    char move[16];
    char* at = std::end(move);
    *--at = 'C';
    for (size_t n = count; n != 0; n /= 10)
        *--at = static_cast<char>('0' + n % 10);
    *--at = '[';
    *--at = '\x1b';
    write(at, static_cast<size_t>(std::end(move) - at));
    return count;
}

void ScreenModel::erase(VTermRect rect, bool selective) {
    const int startRow = std::max(rect.start_row, 0);
    const int endRow = std::min(rect.end_row, rows_);
    const int startCol = std::clamp(rect.start_col, 0, columns_);
    const int endCol = std::clamp(rect.end_col, startCol, columns_);
    const Cell blank = eraseBlank();
    const bool plain = blank == blank_;
    for (int row = startRow; row < endRow; ++row) {
        Line& line = grid_->at(row);
        auto begin = line.cells.begin();
        if (plain && !selective && endCol >= line.used) {
            // Everything from `used` on already reads as the default blank.
            if (startCol < line.used)
                std::fill(begin + startCol, begin + line.used, blank);
            line.used = std::min(line.used, startCol);
            healWide(line, startCol);
            continue;
        }
        materialize(line, endCol);
        if (selective) {
            for (auto it = begin + startCol; it != begin + endCol; ++it)
                if (!(it->attrs & CellProtected))
                    *it = blank;
        } else {
            std::fill(begin + startCol, begin + endCol, blank);
        }
        healWide(line, startCol);
        healWide(line, endCol);
    }
    markRows(startRow, endRow);
}

void ScreenModel::scrollLines(int top, int bottom, int downward) {
    const int count = std::min(std::abs(downward), bottom - top);
    if (count <= 0)
        return;
    // Lines scrolled off the top of the main screen are kept, as other terminals do.
    if (downward > 0 && top == 0 && grid_ == &primary_) {
        for (int row = 0; row < count; ++row)
            pushToScrollback(grid_->at(row));
        pushedLines_ += count;
    }
    const Cell blank = eraseBlank();
    Grid& grid = *grid_;
    if (top == 0 && bottom == rows_) {
        // The whole screen: turn the ring; the lines that come in are the ones that left.
        if (downward > 0) {
            grid.top += count;
            if (grid.top >= rows_)
                grid.top -= rows_;
            for (int row = rows_ - count; row < rows_; ++row)
                clearLine(grid.at(row), blank);
        } else {
            grid.top -= count;
            if (grid.top < 0)
                grid.top += rows_;
            for (int row = 0; row < count; ++row)
                clearLine(grid.at(row), blank);
        }
        markAll();
        return;
    }
    // A region: hand the lines' storage along; no cell moves.
    if (downward > 0) {
        for (int row = top; row < bottom - count; ++row)
            std::swap(grid.at(row), grid.at(row + count));
        for (int row = bottom - count; row < bottom; ++row)
            clearLine(grid.at(row), blank);
    } else {
        for (int row = bottom - 1; row >= top + count; --row)
            std::swap(grid.at(row), grid.at(row - count));
        for (int row = top; row < top + count; ++row)
            clearLine(grid.at(row), blank);
    }
    markRows(top, bottom);
}

// Any other move (inserted or deleted characters, left and right margins): copies only the
// cells that move, then blanks what they left.
void ScreenModel::moveCells(VTermRect rect, int downward, int rightward) {
    const int height = rect.end_row - rect.start_row;
    const int width = rect.end_col - rect.start_col;
    if (height <= 0 || width <= 0)
        return;
    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        erase(rect, false);
        return;
    }
    const int srcCol = rect.start_col + std::max(rightward, 0);
    const int dstCol = rect.start_col + std::max(-rightward, 0);
    const int moved = width - std::abs(rightward);
    auto copyRow = [&](int dstRow, int srcRow) {
        Line& dst = grid_->at(dstRow);
        Line& src = grid_->at(srcRow);
        materialize(src, rect.end_col);
        materialize(dst, rect.end_col);
        const auto from = src.cells.begin() + srcCol;
        const auto to = dst.cells.begin() + dstCol;
        if (&dst == &src && dstCol > srcCol)
            std::copy_backward(from, from + moved, to + moved);
        else
            std::copy(from, from + moved, to);
    };
    if (downward >= 0) {
        for (int row = rect.start_row; row < rect.end_row - downward; ++row)
            copyRow(row, row + downward);
    } else {
        for (int row = rect.end_row - 1; row >= rect.start_row - downward; --row)
            copyRow(row, row + downward);
    }
    VTermRect vacated = rect;
    if (downward > 0)
        vacated.start_row = rect.end_row - downward;
    else if (downward < 0)
        vacated.end_row = rect.start_row - downward;
    if (rightward > 0)
        vacated.start_col = rect.end_col - rightward;
    else if (rightward < 0)
        vacated.end_col = rect.start_col - rightward;
    erase(vacated, false);
    for (int row = rect.start_row; row < rect.end_row; ++row) {
        healWide(grid_->at(row), rect.start_col);
        healWide(grid_->at(row), rect.end_col);
    }
    markRows(rect.start_row, rect.end_row);
}

void ScreenModel::resizeGrid(int rows, int columns, VTermPos& delta) {
    const bool onAlternate = altScreen();
    primary_.straighten();
    alternate_.straighten();

    if (!onAlternate && rows < rows_) {
        // Fewer rows: blank rows below the cursor go first, then lines leave at the top, but
        // never the cursor's own (libvterm would then index its line table below 0); what is
        // still too many is cut at the bottom.
        VTermPos cursor{0, 0};
        vterm_state_get_cursorpos(state_, &cursor);
        int row = rows_ - 1;
        for (; row >= rows; --row) {
            const Line& line = primary_.lines[static_cast<size_t>(row)];
            const bool blank = std::all_of(line.cells.begin(), line.cells.begin() + line.used,
                                           [](const Cell& c) { return c.ch == 0; });
            if (!blank || cursor.row == row)
                break;
        }
        const int leaving = std::min(row + 1 - rows, cursor.row);
        if (leaving > 0) {
            for (int i = 0; i < leaving; ++i)
                pushToScrollback(primary_.lines[static_cast<size_t>(i)]);
            pushedLines_ += leaving;
            primary_.lines.erase(primary_.lines.begin(), primary_.lines.begin() + leaving);
            delta.row -= leaving;
        }
    }

    const int oldRows = rows_;
    rows_ = rows;
    columns_ = columns;
    for (Grid* grid : {&primary_, &alternate_}) {
        grid->lines.resize(static_cast<size_t>(rows));
        for (Line& line : grid->lines) {
            line.cells.resize(static_cast<size_t>(columns), blank_);
            line.used = std::min(line.used, columns);
            healWide(line, columns);
        }
    }

    if (!onAlternate && rows > oldRows) {
        // More rows: lines come back from the scrollback at the top.
        for (int i = oldRows; i < rows && scrollback_.popNewest(popped_); ++i) {
            std::rotate(primary_.lines.rbegin(), primary_.lines.rbegin() + 1,
                        primary_.lines.rend());
            Line& line = primary_.lines.front();
            const size_t used = std::min(popped_.size(), line.cells.size());
            std::copy_n(popped_.begin(), used, line.cells.begin());
            line.used = static_cast<int>(used);
            healWide(line, columns);
            --pushedLines_;
            ++delta.row;
        }
    }
    dirty_.assign(static_cast<size_t>(rows_), 0);
    markAll();
}

int ScreenModel::onPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->glyphWidth_ = info->width;
    self->putGlyph(*info, pos);
    return 1;
}

// Called for every character printed: only note where the cursor is; takeDamage() adds the
// rows it left and reached.
int ScreenModel::onMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->cursor_ = pos;
    self->cursorVisible_ = visible != 0;
    if (!self->anyDirty_ &&
        (pos.row != self->reportedCursor_.row || pos.col != self->reportedCursor_.col))
        self->noteDirty();
    return 1;
}

int ScreenModel::onScrollRect(VTermRect rect, int downward, int rightward, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->typedFrom_ = VTermPos{-1, -1};
    rect.start_row = std::max(rect.start_row, 0);
    rect.end_row = std::min(rect.end_row, self->rows_);
    rect.start_col = std::max(rect.start_col, 0);
    rect.end_col = std::min(rect.end_col, self->columns_);
    if (rightward == 0 && rect.start_col == 0 && rect.end_col == self->columns_)
        self->scrollLines(rect.start_row, rect.end_row, downward);
    else
        self->moveCells(rect, downward, rightward);
    return 1;
}

int ScreenModel::onErase(VTermRect rect, int selective, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->typedFrom_ = VTermPos{-1, -1};
    self->erase(rect, selective != 0);
    return 1;
}

int ScreenModel::onSetPenAttr(VTermAttr attr, VTermValue* value, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->typedFrom_ = VTermPos{-1, -1};
    Cell& pen = self->pen_;
    auto flag = [&](uint8_t bit) {
        pen.attrs = static_cast<uint8_t>(value->boolean ? pen.attrs | bit : pen.attrs & ~bit);
    };
    switch (attr) {
    case VTERM_ATTR_BOLD:
        flag(CellBold);
        break;
    case VTERM_ATTR_ITALIC:
        flag(CellItalic);
        break;
    case VTERM_ATTR_REVERSE:
        flag(CellReverse);
        break;
    case VTERM_ATTR_STRIKE:
        flag(CellStrike);
        break;
    case VTERM_ATTR_UNDERLINE:
        pen.attrs = static_cast<uint8_t>((pen.attrs & ~CellUnderlineMask) |
                                         ((value->number & 3) << CellUnderlineShift));
        break;
    case VTERM_ATTR_FOREGROUND:
        pen.fg = self->resolve(value->color, true);
        break;
    case VTERM_ATTR_BACKGROUND:
        pen.bg = self->resolve(value->color, false);
        break;
    case VTERM_ATTR_FONT: {
        // Faint and the underline colour (see SgrExtras).
        self->penFont_ = std::clamp(value->number, 0, 9);
        const QRgb underline = self->underlineSlots_[static_cast<size_t>(self->penFont_ >> 1)];
        self->penExtras_.faint = (self->penFont_ & 1) != 0;
        self->penExtras_.underlineColoured = (self->penFont_ >> 1) != 0;
        self->penExtras_.underline = (self->penFont_ >> 1) != 0 ? underline : 0;
        self->numberPenExtras();
        break;
    }
    default:
        return 0; // blink is not drawn
    }
    return 1;
}

int ScreenModel::onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->typedFrom_ = VTermPos{-1, -1};
    switch (prop) {
    case VTERM_PROP_TITLE: {
        const QString title = QString::fromUtf8(value->string ? value->string : "");
        if (title != self->title_) {
            self->title_ = title;
            emit self->titleChanged(title);
        }
        break;
    }
    case VTERM_PROP_CURSORVISIBLE:
        self->cursorVisible_ = value->boolean != 0;
        break;
    case VTERM_PROP_CURSORBLINK:
        self->cursorBlink_ = value->boolean != 0;
        break;
    case VTERM_PROP_CURSORSHAPE:
        self->cursorShape_ =
            value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorShape::Underline
            : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::Bar
                                                               : CursorShape::Block;
        break;
    case VTERM_PROP_ALTSCREEN:
        // The state clears the alternate screen itself when it enters it.
        self->grid_ = value->boolean ? &self->alternate_ : &self->primary_;
        self->markAll();
        break;
    case VTERM_PROP_MOUSE:
        self->mouseMode_ = value->number;
        break;
    case VTERM_PROP_REVERSE:
        self->reverseVideo_ = value->boolean != 0;
        self->markAll();
        break;
    default:
        return 0;
    }
    self->markRows(self->cursor_.row, self->cursor_.row + 1);
    return 1;
}

int ScreenModel::onBell(void* user) {
    static_cast<ScreenModel*>(user)->bellRung_ = true;
    return 1;
}

int ScreenModel::onResize(int rows, int columns, VTermPos* delta, void* user) {
    static_cast<ScreenModel*>(user)->typedFrom_ = VTermPos{-1, -1};
    static_cast<ScreenModel*>(user)->resizeGrid(std::max(rows, 1), std::max(columns, 1), *delta);
    return 1;
}

// A line turned double-width shows only its left half: the rest is blanked with the pen in use,
// also when it only changes between double height and double width.
int ScreenModel::onSetLineInfo(int row, const VTermLineInfo* now, const VTermLineInfo* before,
                               void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->typedFrom_ = VTermPos{-1, -1};
    if (row < 0 || row >= self->rows_)
        return 1;
    if (now->doublewidth &&
        (now->doublewidth != before->doublewidth || now->doubleheight != before->doubleheight))
        self->erase(VTermRect{row, row + 1, self->columns_ / 2, self->columns_}, false);
    self->markRow(row);
    return 1;
}

} // namespace shellglass
