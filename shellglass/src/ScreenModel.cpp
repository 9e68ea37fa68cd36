#include "ScreenModel.h"

#include <algorithm>

namespace shellglass {

namespace {

constexpr uint32_t kWideContinuation = 0xFFFFFFFFu;

VTermColor rgbColor(QRgb rgb) {
    VTermColor c;
    vterm_color_rgb(&c, static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)),
                    static_cast<uint8_t>(qBlue(rgb)));
    return c;
}

} // namespace

ScreenModel::ScreenModel(int rows, int columns, QObject* parent)
    : QObject(parent), palette_(TerminalPalette::standard()), rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)), dirty_(static_cast<size_t>(rows_), 0) {
    vt_ = vterm_new(rows_, columns_);
    if (!vt_)
        return;
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(
        vt_,
        [](const char* s, size_t len, void* user) {
            auto* self = static_cast<ScreenModel*>(user);
            if (self->onInput)
                self->onInput(s, len);
        },
        this);

    VTermState* state = vterm_obtain_state(vt_);
    const VTermColor fg = rgbColor(palette_.foreground);
    const VTermColor bg = rgbColor(palette_.background);
    vterm_state_set_default_colors(state, &fg, &bg);
    for (int i = 0; i < 16; ++i) {
        const VTermColor c = rgbColor(palette_.ansi[static_cast<size_t>(i)]);
        vterm_state_set_palette_color(state, i, &c);
    }
    for (int i = 0; i < 256; ++i) {
        VTermColor c;
        vterm_state_get_palette_color(state, i, &c);
        vterm_state_convert_color_to_rgb(state, &c);
        indexed_[static_cast<size_t>(i)] = qRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
    }

    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks cb{};
        cb.damage = &ScreenModel::onDamage;
        cb.moverect = &ScreenModel::onMoveRect;
        cb.movecursor = &ScreenModel::onMoveCursor;
        cb.settermprop = &ScreenModel::onTermProp;
        cb.bell = &ScreenModel::onBell;
        cb.sb_pushline = &ScreenModel::onPushLine;
        cb.sb_popline = &ScreenModel::onPopLine;
        return cb;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    markRows(0, rows_);
}

ScreenModel::~ScreenModel() {
    if (vt_)
        vterm_free(vt_);
}

void ScreenModel::feed(const char* data, size_t size) {
    if (!vt_ || size == 0)
        return;
    vterm_input_write(vt_, data, size);
    vterm_screen_flush_damage(screen_);
}

void ScreenModel::resize(int rows, int columns) {
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    if (!vt_ || (rows == rows_ && columns == columns_))
        return;
    vterm_set_size(vt_, rows, columns);
    vterm_screen_flush_damage(screen_);
    rows_ = rows;
    columns_ = columns;
    dirty_.assign(static_cast<size_t>(rows_), 0);
    markRows(0, rows_);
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

Cell ScreenModel::convert(const VTermScreenCell& cell) const {
    Cell out;
    if (cell.chars[0] == kWideContinuation) {
        out.width = 0;
    } else {
        out.ch = cell.chars[0];
        out.mark = cell.chars[0] ? cell.chars[1] : 0;
        out.width = cell.width == 2 ? 2 : 1;
    }
    out.fg = resolve(cell.fg, true);
    out.bg = resolve(cell.bg, false);
    uint8_t attrs = 0;
    if (cell.attrs.bold)
        attrs |= CellBold;
    if (cell.attrs.italic)
        attrs |= CellItalic;
    if (cell.attrs.reverse)
        attrs |= CellReverse;
    if (cell.attrs.strike)
        attrs |= CellStrike;
    attrs |= static_cast<uint8_t>((cell.attrs.underline & 3u) << CellUnderlineShift);
    out.attrs = attrs;
    return out;
}

void ScreenModel::lineCells(int line, std::vector<Cell>& out) const {
    const Cell blank{0, 0, palette_.foreground, palette_.background, 0, 1};
    if (vt_ && line >= 0 && line < rows_) {
        // Every cell is written below: no blank fill first (this runs for each painted row).
        out.resize(static_cast<size_t>(columns_));
        VTermScreenCell cell;
        for (int col = 0; col < columns_; ++col)
            out[static_cast<size_t>(col)] =
                vterm_screen_get_cell(screen_, VTermPos{line, col}, &cell) ? convert(cell) : blank;
        return;
    }
    out.assign(static_cast<size_t>(columns_), blank);
    if (!vt_)
        return;
    const int fromNewest = -line - 1;
    if (line < 0 && fromNewest < scrollbackSize()) {
        const std::vector<Cell>& stored = scrollback_.line(static_cast<size_t>(fromNewest));
        std::copy_n(stored.begin(), std::min(stored.size(), out.size()), out.begin());
    }
}

QString ScreenModel::lineText(int line, int fromColumn, int toColumn) const {
    std::vector<Cell> cells;
    lineCells(line, cells);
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
        text += QString::fromUcs4(&c.ch, 1);
        if (c.mark)
            text += QString::fromUcs4(&c.mark, 1);
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void ScreenModel::key(VTermKey k, VTermModifier modifiers) {
    if (vt_)
        vterm_keyboard_key(vt_, k, modifiers);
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
    for (const int row : {reportedCursor_.row, cursor_.row})
        if (row >= 0 && row < rows_)
            dirty_[static_cast<size_t>(row)] = 1;
    reportedCursor_ = cursor_;
    for (int row = 0; row < rows_; ++row) {
        if (!dirty_[static_cast<size_t>(row)])
            continue;
        int last = row;
        while (last + 1 < rows_ && dirty_[static_cast<size_t>(last + 1)])
            ++last;
        ranges.emplace_back(row, last);
        row = last;
    }
    std::fill(dirty_.begin(), dirty_.end(), 0);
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
    std::fill(dirty_.begin() + first, dirty_.begin() + endExclusive, 1);
    if (!anyDirty_) {
        anyDirty_ = true;
        emit damaged();
    }
}

int ScreenModel::onDamage(VTermRect rect, void* user) {
    static_cast<ScreenModel*>(user)->markRows(rect.start_row, rect.end_row);
    return 1;
}

int ScreenModel::onMoveRect(VTermRect dest, VTermRect src, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->markRows(std::min(dest.start_row, src.start_row), std::max(dest.end_row, src.end_row));
    return 1;
}

// Called for every character printed: only note where the cursor is; takeDamage() repaints
// the rows it left and reached.
int ScreenModel::onMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    self->cursor_ = pos;
    self->cursorVisible_ = visible != 0;
    if (!self->anyDirty_ &&
        (pos.row != self->reportedCursor_.row || pos.col != self->reportedCursor_.col))
        self->markRows(pos.row, pos.row + 1);
    return 1;
}

int ScreenModel::onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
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
        self->altScreen_ = value->boolean != 0;
        self->markRows(0, self->rows_);
        break;
    case VTERM_PROP_MOUSE:
        self->mouseMode_ = value->number;
        break;
    case VTERM_PROP_REVERSE:
        self->reverseVideo_ = value->boolean != 0;
        self->markRows(0, self->rows_);
        break;
    default:
        return 0;
    }
    self->markRows(self->cursor_.row, self->cursor_.row + 1);
    return 1;
}

int ScreenModel::onBell(void* user) {
    emit static_cast<ScreenModel*>(user)->bell();
    return 1;
}

int ScreenModel::onPushLine(int columns, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    int used = columns;
    while (used > 0 && cells[used - 1].chars[0] == 0 &&
           VTERM_COLOR_IS_DEFAULT_BG(&cells[used - 1].bg) && !cells[used - 1].attrs.reverse)
        --used;
    std::vector<Cell>& slot = self->scrollback_.pushSlot();
    slot.reserve(static_cast<size_t>(used));
    for (int i = 0; i < used; ++i)
        slot.push_back(self->convert(cells[i]));
    ++self->pushedLines_;
    return 1;
}

int ScreenModel::onPopLine(int columns, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<ScreenModel*>(user);
    if (!self->scrollback_.popNewest(self->popped_))
        return 0;
    --self->pushedLines_;
    const auto& palette = self->palette_;
    for (int i = 0; i < columns; ++i) {
        VTermScreenCell& out = cells[i];
        out = VTermScreenCell{};
        Cell c{0, 0, palette.foreground, palette.background, 0, 1};
        if (static_cast<size_t>(i) < self->popped_.size())
            c = self->popped_[static_cast<size_t>(i)];
        if (c.width == 0) {
            out.chars[0] = kWideContinuation;
        } else {
            out.chars[0] = c.ch;
            out.chars[1] = c.ch ? c.mark : 0;
        }
        out.width = static_cast<char>(c.width == 2 ? 2 : 1);
        out.attrs.bold = (c.attrs & CellBold) != 0;
        out.attrs.italic = (c.attrs & CellItalic) != 0;
        out.attrs.reverse = (c.attrs & CellReverse) != 0;
        out.attrs.strike = (c.attrs & CellStrike) != 0;
        out.attrs.underline = static_cast<unsigned>(c.underline());
        out.fg = rgbColor(c.fg);
        out.bg = rgbColor(c.bg);
        if (c.fg == palette.foreground)
            out.fg.type |= VTERM_COLOR_DEFAULT_FG;
        if (c.bg == palette.background)
            out.bg.type |= VTERM_COLOR_DEFAULT_BG;
    }
    return 1;
}

} // namespace shellglass
