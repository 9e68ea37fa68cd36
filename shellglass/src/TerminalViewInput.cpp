/*
 * Turns Qt keyboard, input method, mouse, wheel and focus events into terminal input, and handles
 * the view's own selection, clipboard, scrolling and link hovering. A key press is tried against
 * the view's own chords, then the encoder for kitty or modifyOtherKeys modes, then named keys
 * passed to the screen, then control bytes, and finally plain text. Bytes reach the pty only
 * through sendBytes, which drops them unless acceptsInput holds. Mouse events go to the program
 * when reportsMouse holds; otherwise a left drag builds a Selection in line coordinates, which is
 * offered to the primary selection on release. ShortcutOverride handling decides which chords the
 * window's shortcuts may take first.
 */
#include "TerminalViewPrivate.h"

#include "KeyEncoder.h"

#include "shellglass/TerminalModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace shellglass {

namespace {

// Maps keys that have fixed terminal meanings and returns VTERM_KEY_NONE for the rest. Backtab
// maps to plain Tab, and keyPressEvent adds Shift to it. F1 becomes function key 1 and F12 becomes
// 12. Digits and operators map to keypad keys only with KeypadModifier, so top-row digits fall
// through to text, while keypad 7 becomes VTERM_KEY_KP_0 + 7.
VTermKey namedKey(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (modifiers & Qt::KeypadModifier) ? VTERM_KEY_KP_ENTER : VTERM_KEY_ENTER;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VTERM_KEY_TAB;
    case Qt::Key_Backspace:
        return VTERM_KEY_BACKSPACE;
    case Qt::Key_Escape:
        return VTERM_KEY_ESCAPE;
    case Qt::Key_Up:
        return VTERM_KEY_UP;
    case Qt::Key_Down:
        return VTERM_KEY_DOWN;
    case Qt::Key_Left:
        return VTERM_KEY_LEFT;
    case Qt::Key_Right:
        return VTERM_KEY_RIGHT;
    case Qt::Key_Insert:
        return VTERM_KEY_INS;
    case Qt::Key_Delete:
        return VTERM_KEY_DEL;
    case Qt::Key_Home:
        return VTERM_KEY_HOME;
    case Qt::Key_End:
        return VTERM_KEY_END;
    case Qt::Key_PageUp:
        return VTERM_KEY_PAGEUP;
    case Qt::Key_PageDown:
        return VTERM_KEY_PAGEDOWN;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return static_cast<VTermKey>(VTERM_KEY_FUNCTION(key - Qt::Key_F1 + 1));
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<VTermKey>(VTERM_KEY_KP_0 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk:
            return VTERM_KEY_KP_MULT;
        case Qt::Key_Plus:
            return VTERM_KEY_KP_PLUS;
        case Qt::Key_Comma:
            return VTERM_KEY_KP_COMMA;
        case Qt::Key_Minus:
            return VTERM_KEY_KP_MINUS;
        case Qt::Key_Period:
            return VTERM_KEY_KP_PERIOD;
        case Qt::Key_Slash:
            return VTERM_KEY_KP_DIVIDE;
        case Qt::Key_Equal:
            return VTERM_KEY_KP_EQUAL;
        default:
            break;
        }
    }
    return VTERM_KEY_NONE;
}

// The control byte a VT220 sends for Ctrl with a digit or punctuation; 0 when none.
int controlByteFor(int key) {
    // Returns -1 for keys that have no control byte; 0x00 is a real result, NUL, for Ctrl+2,
    // Ctrl+@ and Ctrl+Space.
    switch (key) {
    case Qt::Key_2:
    case Qt::Key_At:
    case Qt::Key_Space:
        return 0x00;
    case Qt::Key_3:
    case Qt::Key_BracketLeft:
        return 0x1b;
    case Qt::Key_4:
    case Qt::Key_Backslash:
        return 0x1c;
    case Qt::Key_5:
    case Qt::Key_BracketRight:
        return 0x1d;
    case Qt::Key_6:
    case Qt::Key_AsciiCircum:
        return 0x1e;
    case Qt::Key_7:
    case Qt::Key_Slash:
    case Qt::Key_Underscore:
        return 0x1f;
    case Qt::Key_8:
        return 0x7f;
    default:
        return -1;
    }
}

// Qt's letter key codes do not depend on Shift, so both cases of a letter match.
bool isLetter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

bool isWordCharacter(char32_t c) {
    // 0 is what an empty cell holds, and it never joins a word.
    if (c == 0)
        return false;
    if (c > 127)
        return QChar::isLetterOrNumber(c);
    return std::isalnum(static_cast<int>(c)) || c == U'_' || c == U'-' || c == U'.' || c == U'/' ||
           c == U'~' || c == U':' || c == U'@' || c == U'%' || c == U'+';
}

// Button numbers as the screen's mouse reports take them; 0 means the button is not reported, and
// the wheel uses 4 and 5 instead.
int mouseButtonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Only Shift, Alt and Ctrl are carried over; other Qt modifiers are dropped.
VTermModifier vtermModifiers(Qt::KeyboardModifiers modifiers) {
    int m = VTERM_MOD_NONE;
    if (modifiers & Qt::ShiftModifier)
        m |= VTERM_MOD_SHIFT;
    if (modifiers & Qt::AltModifier)
        m |= VTERM_MOD_ALT;
    if (modifiers & Qt::ControlModifier)
        m |= VTERM_MOD_CTRL;
    return static_cast<VTermModifier>(m);
}

void TerminalView::Private::sendBytes(const char* data, size_t size) {
    if (acceptsInput())
        pty->write(data, size);
}

// Typing jumps back to the live screen and shows the cursor; restarting an active blink timer
// keeps the cursor solid for a full interval.
void TerminalView::Private::typed() {
    scrollTo(0);
    blinkOn = true;
    if (blinkTimer.isActive())
        blinkTimer.start();
}

// Mouse events are also kept from the program while scrolled back, where view rows are not the
// program's rows.
bool TerminalView::Private::reportsMouse(Qt::KeyboardModifiers modifiers) const {
    // Shift always selects, as in other terminals.
    return screen.mouseMode() != VTERM_PROP_MOUSE_NONE && !(modifiers & Qt::ShiftModifier) &&
           acceptsInput() && scrollOffset == 0;
}

// Rounds to the nearest gap between cells, giving columns 0..columns for the half-open selection
// range; with 8-pixel cells, 37 pixels past the padding gives 37/8 + 0.5 = 5.1, so boundary 5.
void TerminalView::Private::boundaryAt(QPointF pos, int& line, int& column) const {
    const QSize cell = renderer.cellSize();
    const int row =
        std::clamp(static_cast<int>((pos.y() - kPadding) / cell.height()), 0, screen.rows() - 1);
    line = row - scrollOffset;
    column = std::clamp(static_cast<int>((pos.x() - kPadding) / cell.width() + 0.5), 0,
                        screen.columns());
}

// Truncates to the cell under the point, clamped to the grid, so points in the padding land on
// edge cells.
void TerminalView::Private::cellAt(QPointF pos, int& row, int& column) const {
    const QSize cell = renderer.cellSize();
    row = std::clamp(static_cast<int>((pos.y() - kPadding) / cell.height()), 0, screen.rows() - 1);
    column =
        std::clamp(static_cast<int>((pos.x() - kPadding) / cell.width()), 0, screen.columns() - 1);
}

// Motion is reported before any button, so a button report carries the current position; the
// converted modifiers are returned for that button report.
VTermModifier TerminalView::Private::reportMouseAt(QPointF pos, Qt::KeyboardModifiers modifiers) {
    int row;
    int column;
    cellAt(pos, row, column);
    const VTermModifier mods = vtermModifiers(modifiers);
    screen.mouseMove(row, column, mods);
    return mods;
}

// Each line between the bounds is read with its column range, and inner lines are read whole;
// lines are joined with newlines.
QString TerminalView::Private::selectedText() const {
    if (selection.empty())
        return {};
    int startLine;
    int startColumn;
    int endLine;
    int endColumn;
    selection.bounds(startLine, startColumn, endLine, endColumn);
    QStringList lines;
    for (int line = startLine; line <= endLine; ++line)
        lines << screen.lineText(line, line == startLine ? startColumn : 0,
                                 line == endLine ? endColumn : screen.columns());
    return lines.join(QLatin1Char('\n'));
}

// Grows a selection left and right from the clicked cell while the characters are word characters,
// with an exclusive end column.
void TerminalView::Private::selectWordAt(QPointF pos) {
    int row;
    int column;
    cellAt(pos, row, column);
    const int line = row - scrollOffset;
    std::vector<Cell> cells;
    screen.lineCells(line, cells);
    auto charAt = [&](int col) {
        // The second half of a wide character belongs to the first.
        while (col > 0 && cells[static_cast<size_t>(col)].width == 0)
            --col;
        return cells[static_cast<size_t>(col)].ch;
    };
    // Clicking a non-word character leaves the current selection as it is.
    if (!isWordCharacter(charAt(column)))
        return;
    int start = column;
    int end = column + 1;
    while (start > 0 && isWordCharacter(charAt(start - 1)))
        --start;
    while (end < screen.columns() && isWordCharacter(charAt(end)))
        ++end;
    selection = {line, start, line, end, true};
    q->update();
}

// With nothing selected, the clipboard keeps its contents.
void TerminalView::Private::copySelection() {
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TerminalView::Private::offerSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = selectedText();
    if (!text.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

// Where the platform has no primary selection, a Selection paste reads the clipboard instead;
// empty text sends nothing.
void TerminalView::Private::pasteClipboard(QClipboard::Mode mode) {
    if (!acceptsInput())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        mode = QClipboard::Clipboard;
    const QString text = clipboard->text(mode);
    if (text.isEmpty())
        return;
    screen.paste(text);
    typed();
}

namespace {

// Whether a key is one of `keys`. Ctrl+Shift+Tab comes as Backtab with Shift on X11.
bool isOneOf(const QKeyEvent* key, const QList<QKeySequence>& keys) {
    // The keypad flag is dropped so keypad keys match shortcuts bound to the main keys.
    Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    int k = key->key();
    if (k == Qt::Key_Backtab) {
        k = Qt::Key_Tab;
        mods |= Qt::ShiftModifier;
    }
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(k)));
    return std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& sequence) {
        return sequence.matches(pressed) == QKeySequence::ExactMatch;
    });
}

} // namespace

// With a list set, only those chords are left to the window's shortcuts, and event() keeps every
// other key.
void TerminalView::setWindowKeys(QList<QKeySequence> keys) {
    d->windowKeys = std::move(keys);
}

// Accepting a ShortcutOverride keeps the key from triggering a shortcut and delivers it to
// keyPressEvent instead.
bool TerminalView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && d->windowKeys) {
        if (!isOneOf(static_cast<QKeyEvent*>(event), *d->windowKeys)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const int k = key->key();
        // Plain Ctrl+letter belongs to the program (Ctrl+R, Ctrl+C…); Ctrl+digit, Ctrl with
        // Return or punctuation, and every Ctrl+Shift and Ctrl+Alt chord go to the window's
        // shortcuts first, and come here only when none takes them.
        const bool ours =
            (mods == Qt::ControlModifier && isLetter(k)) ||
            (mods == Qt::ShiftModifier && (k == Qt::Key_PageUp || k == Qt::Key_PageDown)) ||
            mods == Qt::NoModifier ||
            (mods == Qt::ShiftModifier && !key->text().isEmpty() && key->text().at(0).isPrint());
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Tab and Backtab belong to the program: refusing to move focus makes QWidget::event hand
// them to keyPressEvent.
bool TerminalView::focusNextPrevChild(bool) {
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    const int key = event->key();
    // Ctrl+Tab and Ctrl+Shift+Tab (Backtab with Ctrl on X11) move between the window's
    // areas: never a Tab or a back-tab for the program, also when no shortcut took them.
    if (ctrl && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        // An ignored event travels on to the parent widgets.
        event->ignore();
        return;
    }
    event->accept();

    // Copy, paste and history scrolling are handled before the acceptsInput check, so they still
    // work after the program exits.
    if (ctrl && shift && !alt && key == Qt::Key_C) {
        d->copySelection();
        return;
    }
    if (ctrl && shift && !alt && key == Qt::Key_V) {
        d->pasteClipboard();
        return;
    }
    if (shift && !ctrl && !alt && key == Qt::Key_Insert) {
        d->pasteClipboard(QClipboard::Selection);
        return;
    }
    if (shift && !ctrl && !alt && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        // Scrolls by one line less than the screen, so one line stays in view across the jump; 24
        // rows scroll 23 lines.
        const int page = std::max(1, d->screen.rows() - 1);
        d->scrollBy(key == Qt::Key_PageUp ? page : -page);
        return;
    }
    if (!d->acceptsInput())
        return;

    // The encoder is used only in the kitty or modifyOtherKeys modes; when it returns false, the
    // legacy paths below handle the key.
    if (d->sendEncodedKey(event, false)) {
        d->typed();
        return;
    }

    VTermModifier vmods = vtermModifiers(mods);
    const VTermKey named = namedKey(key, mods);
    // Ctrl+Backspace sends byte 0x08, not the screen's Backspace encoding.
    if (named == VTERM_KEY_BACKSPACE && ctrl && !alt) {
        d->sendBytes("\x08", 1);
        d->typed();
        return;
    }
    if (named != VTERM_KEY_NONE) {
        // Shift alone leaves Enter, Backspace and Escape as they are; with another modifier
        // it counts.
        if (key == Qt::Key_Backtab)
            vmods = static_cast<VTermModifier>(vmods | VTERM_MOD_SHIFT);
        else if ((named == VTERM_KEY_BACKSPACE || named == VTERM_KEY_ENTER ||
                  named == VTERM_KEY_ESCAPE || named == VTERM_KEY_KP_ENTER) &&
                 vmods == VTERM_MOD_SHIFT)
            vmods = VTERM_MOD_NONE;
        d->screen.key(named, vmods);
        d->typed();
        return;
    }

    QByteArray bytes;
    if (ctrl && isLetter(key)) {
        // Letters map to 1..26, so Ctrl+C sends 3; with Alt an ESC goes first, so Ctrl+Alt+B sends
        // ESC 0x02.
        bytes.append(static_cast<char>((key - Qt::Key_A + 1)));
    } else if (ctrl && controlByteFor(key) != -1) {
        bytes.append(static_cast<char>(controlByteFor(key)));
    }
    if (!bytes.isEmpty()) {
        if (alt)
            bytes.prepend('\x1b');
        d->sendBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
        d->typed();
        return;
    }

    const QString text = event->text();
    if (text.isEmpty())
        return;
    // Control characters in the text are sent raw, with ESC first under Alt; all other characters
    // go through the screen, which encodes them and their Alt modifier.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7f) {
            const char byte = static_cast<char>(c);
            if (alt)
                d->sendBytes("\x1b", 1);
            d->sendBytes(&byte, 1);
        } else {
            d->screen.character(c, alt ? VTERM_MOD_ALT : VTERM_MOD_NONE);
        }
    }
    d->typed();
}

// The keysym comes from Qt's native virtual key. Auto-repeated presses are reported as Repeat.
// When the encoder returns no bytes, nothing is sent and the caller falls back.
bool TerminalView::Private::sendEncodedKey(const QKeyEvent* event, bool release) {
    const KeyboardMode mode = screen.keyboardMode();
    if (mode.kittyFlags == 0 && mode.modifyOtherKeys == 0)
        return false;
    KeyStroke stroke;
    stroke.key = event->key();
    stroke.modifiers = event->modifiers();
    stroke.text = event->text();
    stroke.keysym = event->nativeVirtualKey();
    stroke.kind = release                 ? KeyStroke::Kind::Release
                  : event->isAutoRepeat() ? KeyStroke::Kind::Repeat
                                          : KeyStroke::Kind::Press;
    const std::optional<std::string> bytes = KeyEncoder::encode(stroke, mode);
    if (!bytes)
        return false;
    sendBytes(bytes->data(), bytes->size());
    return true;
}

void TerminalView::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // Only kitty's protocol tells of releases, when the program asked for them; a key held
    // down is released once, at the end.
    if (!event->isAutoRepeat() && d->acceptsInput() &&
        (d->screen.keyboardMode().kittyFlags & KeyEncoder::kEventTypes))
        d->sendEncodedKey(event, true);
}

// Repeated reports of the same state are dropped; the state is still recorded while input is
// refused, so nothing is sent twice later.
void TerminalView::Private::reportFocus(bool in) {
    if (in == focusReported)
        return;
    focusReported = in;
    if (acceptsInput())
        screen.focus(in);
}

// Committed text is typed character by character; a changed preedit repaints the row holding the
// cursor, in view rows.
void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    const QString commit = event->commitString();
    if (!commit.isEmpty() && d->acceptsInput()) {
        for (const char32_t c : commit.toUcs4())
            d->screen.character(c, VTERM_MOD_NONE);
        d->typed();
    }
    if (d->preedit != event->preeditString()) {
        d->preedit = event->preeditString();
        update(d->rowRect(d->screen.cursor().row + d->scrollOffset));
    }
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    // Lets the input method place its candidate window at the cursor cell.
    case Qt::ImCursorRectangle:
        return d->cursorRect();
    case Qt::ImFont:
        return d->renderer.font();
    case Qt::ImHints:
        return QVariant::fromValue(Qt::InputMethodHints(Qt::ImhNoPredictiveText |
                                                        Qt::ImhNoAutoUppercase | Qt::ImhMultiLine));
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Points in the padding or past the grid give 0 here, because cellAt would clamp them onto edge
// cells; the second half of a wide character uses the first cell's link.
uint16_t TerminalView::Private::linkAt(QPointF pos) const {
    const QSize cell = renderer.cellSize();
    if (pos.x() < kPadding || pos.y() < kPadding ||
        pos.x() >= kPadding + screen.columns() * cell.width() ||
        pos.y() >= kPadding + screen.rows() * cell.height())
        return 0;
    int row;
    int column;
    cellAt(pos, row, column);
    std::vector<Cell> cells;
    screen.lineCells(row - scrollOffset, cells);
    const Cell* c = &cells[static_cast<size_t>(column)];
    if (c->width == 0 && column > 0)
        --c; // the second half of a wide character
    return screen.linkOf(c->extras);
}

// Does nothing when the link is unchanged. The tooltip shows at most the first 500 characters of
// the target. The full repaint moves the underline, since a link can span several rows.
void TerminalView::Private::hoverLink(uint16_t link) {
    if (link == hoveredLink)
        return;
    hoveredLink = link;
    const QString target = screen.linkTarget(link);
    // As rich text with the target escaped: a target is never read as markup.
    q->setToolTip(target.isEmpty()
                      ? QString()
                      : QStringLiteral("<qt>%1</qt>").arg(target.left(500).toHtmlEscaped()));
    q->setCursor(link != 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
    q->update();
}

QString TerminalView::linkAt(QPoint position) const {
    return d->screen.linkTarget(d->linkAt(position));
}

void TerminalView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    d->hoverLink(0);
}

void TerminalView::mousePressEvent(QMouseEvent* event) {
    // Ctrl+click opens a link, also where the program takes the mouse.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        // A Ctrl+click that hits no link falls through to the normal handling below.
        if (const uint16_t link = d->linkAt(event->position())) {
            if (d->model)
                emit d->model->linkActivated(d->screen.linkTarget(link));
            return;
        }
    }
    if (d->reportsMouse(event->modifiers())) {
        const VTermModifier mods = d->reportMouseAt(event->position(), event->modifiers());
        // Buttons with no number report only the motion.
        if (const int button = mouseButtonNumber(event->button()))
            d->screen.mouseButton(button, true, mods);
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        d->pasteClipboard(QClipboard::Selection);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A press starts an empty selection at the nearest boundary; it gains text only as the mouse
    // drags.
    d->clearSelection();
    int line;
    int column;
    d->boundaryAt(event->position(), line, column);
    d->selection = {line, column, line, column, true};
    d->selecting = true;
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
    // Hovering is tracked even while the program gets mouse events.
    d->hoverLink(d->linkAt(event->position()));
    if (d->reportsMouse(event->modifiers())) {
        d->reportMouseAt(event->position(), event->modifiers());
        return;
    }
    if (!d->selecting)
        return;
    int line;
    int column;
    d->boundaryAt(event->position(), line, column);
    // Repaints only when the extent moves to a different boundary.
    if (line != d->selection.extentLine || column != d->selection.extentColumn) {
        d->selection.extentLine = line;
        d->selection.extentColumn = column;
        update();
    }
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
    if (d->reportsMouse(event->modifiers())) {
        const VTermModifier mods = d->reportMouseAt(event->position(), event->modifiers());
        if (const int button = mouseButtonNumber(event->button()))
            d->screen.mouseButton(button, false, mods);
        return;
    }
    if (event->button() == Qt::LeftButton && d->selecting) {
        d->selecting = false;
        // A click without a drag leaves no selection behind.
        if (d->selection.empty())
            d->selection.active = false;
        else
            d->offerSelection();
    }
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (d->reportsMouse(event->modifiers())) {
        // When the program takes the mouse, the second click is reported as one more press.
        mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        d->selectWordAt(event->position());
        d->offerSelection();
    }
}

void TerminalView::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Deltas are added up to 120 per notch, so small high-resolution steps add up to whole
    // notches; three events of 40 make one notch, and -130 gives -1 notch with -10 carried over.
    d->wheelRemainder += event->angleDelta().y();
    const int notches = d->wheelRemainder / 120;
    if (notches == 0)
        return;
    d->wheelRemainder -= notches * 120;
    if (d->reportsMouse(event->modifiers())) {
        const VTermModifier mods = d->reportMouseAt(event->position(), event->modifiers());
        for (int i = 0; i < std::abs(notches); ++i) {
            // Each notch is reported as a press and a release of button 4 (up) or 5 (down).
            d->screen.mouseButton(notches > 0 ? 4 : 5, true, mods);
            d->screen.mouseButton(notches > 0 ? 4 : 5, false, mods);
        }
        return;
    }
    // Each notch becomes three Up or Down keys, on the alternate screen only.
    if (d->screen.altScreen()) {
        // Full-screen programs without mouse reporting scroll with the cursor keys.
        if (d->acceptsInput())
            for (int i = 0; i < 3 * std::abs(notches); ++i)
                d->screen.key(notches > 0 ? VTERM_KEY_UP : VTERM_KEY_DOWN, VTERM_MOD_NONE);
        return;
    }
    // Positive values scroll back into history, three lines per notch.
    d->scrollBy(3 * notches);
}

void TerminalView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Also when the window becomes active again with the terminal's keyboard.
    d->reportFocus(true);
    d->blinkOn = true;
    if (d->screen.cursorBlinks() && !d->exited)
        d->blinkTimer.start();
    update(d->cursorRect());
}

void TerminalView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    d->reportFocus(false);
    // The cursor is left shown, and paintEvent draws it as a hollow block while unfocused.
    d->blinkTimer.stop();
    d->blinkOn = true;
    update(d->cursorRect());
}

} // namespace shellglass
