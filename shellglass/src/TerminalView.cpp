/*
 * The terminal widget's display side: Private owns the screen model, the renderer, the pty session
 * and the timers, and TerminalView forwards Qt events into it. Bytes from the pty, or from
 * feedOutput, go through handleOutput into the screen. The screen's damaged signal arms a
 * single-shot frame timer, and paintFrame then turns the collected damage into widget updates.
 * paintEvent draws the exposed rows through the renderer, adding selection, cursor and link
 * decorations. The process starts on the first show, after the grid is fitted to the widget, and
 * finish() moves the view to Exited. View rows map to screen lines as row - scrollOffset, so lines
 * scrolled back into history have negative numbers.
 */
#include "TerminalViewPrivate.h"

#include "shellglass/TerminalModel.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace shellglass {

// Orders anchor and extent so start comes first, comparing columns only on the same line; anchor
// (5,10) with extent (3,2) gives start (3,2) and end (5,10).
void Selection::bounds(int& startLine, int& startColumn, int& endLine, int& endColumn) const {
    const bool forward =
        anchorLine < extentLine || (anchorLine == extentLine && anchorColumn <= extentColumn);
    startLine = forward ? anchorLine : extentLine;
    startColumn = forward ? anchorColumn : extentColumn;
    endLine = forward ? extentLine : anchorLine;
    endColumn = forward ? extentColumn : anchorColumn;
}

void Selection::shift(int lines) {
    anchorLine -= lines;
    extentLine -= lines;
}

// The screen starts at 24x80 and keeps that size until resizeGrid fits it to the widget.
TerminalView::Private::Private(TerminalView* view, QString command, QString folder,
                               QMap<QString, QString> env, TerminalModel* terminalModel)
    : q(view), commandLine(std::move(command)), workingDirectory(std::move(folder)),
      environment(std::move(env)), model(terminalModel), screen(24, 80),
      renderer(TerminalPalette::standard()) {
    screen.setCellPixels(renderer.cellSize());
}

QRect TerminalView::Private::rowRect(int row) const {
    return QRect(0, rowTop(row), q->width(), renderer.cellSize().height());
}

QRect TerminalView::Private::cursorRect() const {
    const VTermPos pos = screen.cursor();
    const QSize cell = renderer.cellSize();
    return QRect(kPadding + pos.col * cell.width(), rowTop(pos.row + scrollOffset), cell.width(),
                 cell.height());
}

// Padding is taken off both sides before integer division, and the grid is kept at no less than 2
// columns and 1 row; with cells 8 wide, 646 pixels left after the padding give 80 columns, and the
// remaining 6 pixels go unused.
QSize TerminalView::Private::gridFor(QSize pixels) const {
    const QSize cell = renderer.cellSize();
    const int columns = std::max(2, (pixels.width() - 2 * kPadding) / cell.width());
    const int rows = std::max(1, (pixels.height() - 2 * kPadding) / cell.height());
    return {columns, rows};
}

// Returns early when the pixel change does not alter the cell grid, so small resizes keep the
// selection and send nothing to the pty.
void TerminalView::Private::resizeGrid() {
    const QSize grid = gridFor(q->size());
    if (grid.width() == screen.columns() && grid.height() == screen.rows())
        return;
    // Selection coordinates refer to the old grid.
    clearSelection();
    screen.resize(grid.height(), grid.width());
    // Growing taller pulls lines back from the scrollback.
    scrollTo(std::min(scrollOffset, screen.scrollbackSize()));
    // Lines pushed by the resize are taken and dropped here, so the next handleOutput does not
    // shift the selection or the scroll offset by them.
    screen.takePushedLines();
    // Before start() there is no pty; start passes the grid size to the pty itself.
    if (pty)
        pty->resize(grid.height(), grid.width());
    q->update();
}

void TerminalView::Private::setHealthy(bool healthy) {
    if (model)
        model->setRendererHealthy(healthy);
}

// Runs once, from the first showEvent; the grid is fitted first so the program starts with the
// widget's real size.
void TerminalView::Private::start() {
    started = true;
    resizeGrid();
    pty = std::make_unique<PtySession>();
    pty->onOutput = [this](const char* data, size_t size) { handleOutput(data, size); };
    pty->onExited = [this](int) { finish(); };
    const QString failure =
        pty->start({commandLine, workingDirectory, environment, screen.rows(), screen.columns()});
    // A non-empty string means the program could not be started: the message is written to the
    // screen after an attribute reset, and the view goes straight to Exited.
    if (!failure.isEmpty()) {
        pty.reset();
        const QByteArray line = "\x1b[0m" + failure.toUtf8() + "\r\n";
        handleOutput(line.constData(), static_cast<size_t>(line.size()));
        finish();
    }
}

// Running -> Exited: the screen stays as the program left it; input is ignored from now on.
void TerminalView::Private::finish() {
    exited = true;
    blinkTimer.stop();
    // Bytes the screen produces from now on are dropped instead of being sent to the pty.
    screen.onInput = nullptr;
    // Repaints the cursor cell, which paintEvent leaves empty once exited.
    q->update(cursorRect());
    // Last: whoever listens may discard this view in response.
    if (model)
        model->setProcessExited(true);
}

void TerminalView::Private::handleOutput(const char* data, size_t size) {
    screen.feed(data, size);
    const int pushed = screen.takePushedLines();
    if (pushed != 0) {
        // Lines moved up: keep the selection on its text, and a scrolled-back view still.
        // The frame that follows repaints: no update here, whatever the input rate.
        if (selection.active)
            selection.shift(pushed);
        // When scrolled back, the offset grows with the pushed lines so the same text stays in
        // view, capped at the scrollback size; offset 10 with 3 pushed lines becomes 13. At offset
        // 0 the view keeps following the live screen.
        if (scrollOffset > 0)
            scrollOffset = std::min(scrollOffset + pushed, screen.scrollbackSize());
    }
}

// Runs from the single-shot frame timer, at most once per kFrameMs, however much damage arrives in
// between.
void TerminalView::Private::paintFrame() {
    // The program may switch blinking on or off at any time.
    const bool blink = q->hasFocus() && !exited && screen.cursorBlinks();
    if (blink != blinkTimer.isActive()) {
        // Starting or stopping the blink always leaves the cursor shown.
        blinkOn = true;
        if (blink)
            blinkTimer.start();
        else
            blinkTimer.stop();
    }
    // Inside a synchronized frame the view keeps the last whole one; its end repaints.
    if (screen.synchronizedOutput())
        return;
    const auto ranges = screen.takeDamage();
    // A whole-screen change also repaints the margins (reverse screen mode colours them).
    const bool whole = ranges.size() == 1 && ranges.front() == std::pair(0, screen.rows() - 1);
    // When scrolled back, every visible row moves relative to the damage, so the whole widget is
    // repainted; more than 8 ranges also become a single full update.
    if (scrollOffset > 0 || whole || ranges.size() > 8) {
        q->update();
        return;
    }
    // Damage ranges are inclusive screen rows, used directly as view rows, which holds only
    // because scrollOffset is 0 here.
    for (const auto& [first, last] : ranges)
        q->update(rowRect(first).united(rowRect(last)));
}

// Clamped to 0..scrollbackSize, or to 0 on the alternate screen; asking for 50 with 30 lines of
// scrollback gives 30.
void TerminalView::Private::scrollTo(int offset) {
    offset = std::clamp(offset, 0, screen.altScreen() ? 0 : screen.scrollbackSize());
    if (offset == scrollOffset)
        return;
    scrollOffset = offset;
    q->update();
}

void TerminalView::Private::clearSelection() {
    if (!selection.active)
        return;
    selection.active = false;
    q->update();
}

TerminalView::TerminalView(QString commandLine, QString workingDirectory,
                           QMap<QString, QString> environment, TerminalModel* model,
                           QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<Private>(this, std::move(commandLine), std::move(workingDirectory),
                                  std::move(environment), model)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // paintEvent fills its whole exposed rectangle itself before drawing rows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each key press arrives as its own event, so repeated keys are never merged into one text
    // string.
    setAttribute(Qt::WA_KeyCompression, false);
    setCursor(Qt::IBeamCursor);
    setMouseTracking(true); // links under the pointer

    d->frameTimer.setSingleShot(true);
    d->frameTimer.setInterval(Private::kFrameMs);
    connect(&d->frameTimer, &QTimer::timeout, this, [this] { d->paintFrame(); });
    // Damage arriving while the timer runs does not restart it, so a burst of output is painted
    // kFrameMs after its first change.
    connect(&d->screen, &ScreenModel::damaged, this, [this] {
        if (!d->frameTimer.isActive())
            d->frameTimer.start();
    });
    d->holdTimer.setSingleShot(true);
    connect(&d->holdTimer, &QTimer::timeout, this, [this] { d->screen.endHold(); });
    // A hold is bounded by FrameHold::kTimeoutMs, after which endHold releases it; on release, a
    // frame is scheduled to paint what was held back.
    connect(&d->screen, &ScreenModel::holdChanged, this, [this](bool held) {
        if (held) {
            d->holdTimer.start(static_cast<int>(FrameHold::kTimeoutMs));
            return;
        }
        d->holdTimer.stop();
        if (!d->frameTimer.isActive())
            d->frameTimer.start();
    });
    d->blinkTimer.setInterval(Private::kBlinkMs);
    connect(&d->blinkTimer, &QTimer::timeout, this, [this] {
        d->blinkOn = !d->blinkOn;
        update(d->cursorRect());
    });
    connect(&d->screen, &ScreenModel::titleChanged, this, [this](const QString& title) {
        if (d->model)
            d->model->setTitle(title);
    });
    connect(&d->screen, &ScreenModel::bell, this, [] { QApplication::beep(); });
    connect(&d->screen, &ScreenModel::copied, this, [](const QString& text, QClipboard::Mode mode) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Selection mode is used only where the platform has a primary selection; otherwise the
        // request is dropped.
        if (mode == QClipboard::Clipboard || clipboard->supportsSelection())
            clipboard->setText(text, mode);
    });
    connect(&d->screen, &ScreenModel::notified, this,
            [this](const QString& title, const QString& body) {
                if (d->model)
                    emit d->model->notificationRequested(title, body);
            });
    // Everything the screen encodes, such as keys, characters, pastes and replies, reaches the pty
    // through sendBytes.
    d->screen.onInput = [this](const char* bytes, size_t size) { d->sendBytes(bytes, size); };
    d->frameTimer.start(); // the screen starts out dirty
    d->setHealthy(d->screen.valid() && d->renderer.healthy());
}

TerminalView::~TerminalView() = default;

// Room for 80x24 cells plus the padding on both sides.
QSize TerminalView::sizeHint() const {
    const QSize cell = d->renderer.cellSize();
    return {80 * cell.width() + 2 * Private::kPadding, 24 * cell.height() + 2 * Private::kPadding};
}

QSize TerminalView::minimumSizeHint() const {
    const QSize cell = d->renderer.cellSize();
    return {10 * cell.width() + 2 * Private::kPadding, 2 * cell.height() + 2 * Private::kPadding};
}

void TerminalView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!d->started)
        d->start();
}

void TerminalView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->resizeGrid();
}

void TerminalView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Paints nothing and reports the renderer unhealthy if the painter cannot paint or either the
    // screen or the renderer is unusable.
    if (!painter.isActive() || !d->screen.valid() || !d->renderer.healthy()) {
        d->setHealthy(false);
        return;
    }
    const TerminalPalette& palette = d->screen.palette();
    // Reverse screen mode (DECSCNM) swaps the whole area, margins included.
    const bool reverseScreen = d->screen.reverseVideo();
    painter.fillRect(event->rect(),
                     QColor::fromRgb(reverseScreen ? palette.foreground : palette.background));

    const int rows = d->screen.rows();
    const int columns = d->screen.columns();
    const int cellHeight = d->renderer.cellSize().height();
    const QRect area = event->rect();
    // Only the rows inside the exposed rectangle are visited, clamped to the grid.
    const int firstRow = std::clamp((area.top() - Private::kPadding) / cellHeight, 0, rows - 1);
    const int lastRow = std::clamp((area.bottom() - Private::kPadding) / cellHeight, 0, rows - 1);

    int selStartLine = 0;
    int selStartColumn = 0;
    int selEndLine = -1;
    int selEndColumn = 0;
    if (!d->selection.empty())
        d->selection.bounds(selStartLine, selStartColumn, selEndLine, selEndColumn);

    const VTermPos cursor = d->screen.shownCursor();
    const bool focused = hasFocus();
    TerminalRenderer::Cursor cursorStyle = TerminalRenderer::Cursor::None;
    // The cursor is left out after exit, when the program hides it, or while preedit text is drawn
    // in its place; unfocused it is a hollow block, and when focused it disappears during the off
    // half of a blink.
    if (!d->exited && d->screen.shownCursorVisible() && d->preedit.isEmpty()) {
        if (!focused)
            cursorStyle = TerminalRenderer::Cursor::HollowBlock;
        else if (d->blinkOn || !d->screen.cursorBlinks()) {
            switch (d->screen.cursorShape()) {
            case ScreenModel::CursorShape::Block:
                cursorStyle = TerminalRenderer::Cursor::Block;
                break;
            case ScreenModel::CursorShape::Underline:
                cursorStyle = TerminalRenderer::Cursor::Underline;
                break;
            case ScreenModel::CursorShape::Bar:
                cursorStyle = TerminalRenderer::Cursor::Bar;
                break;
            }
        }
    }

    std::vector<Cell> cells;
    for (int row = firstRow; row <= lastRow; ++row) {
        // The exposed region can be smaller than its bounding rectangle; rows outside it are
        // skipped.
        if (!event->region().intersects(d->rowRect(row)))
            continue;
        const int line = row - d->scrollOffset;
        d->screen.shownLineCells(line, cells);
        TerminalRenderer::RowDecoration decoration;
        decoration.reverseVideo = reverseScreen;
        if (line >= selStartLine && line <= selEndLine) {
            decoration.selectionStart = line == selStartLine ? selStartColumn : 0;
            decoration.selectionEnd = line == selEndLine ? selEndColumn : columns;
        }
        decoration.hoveredLink = d->hoveredLink;
        decoration.extras = &d->screen.extras();
        // The shown cursor is compared in line numbers, so it scrolls with the text.
        if (line == cursor.row) {
            decoration.cursorColumn = cursor.col;
            decoration.cursor = cursorStyle;
        }
        d->renderer.paintRow(painter, Private::kPadding, d->rowTop(row), cells, decoration);
    }

    // Preedit text is painted over the cursor cell, as wide as its measured text, on the
    // background colour and with a one-pixel underline along the bottom.
    if (!d->preedit.isEmpty()) {
        const QRect at = d->cursorRect();
        painter.setFont(d->renderer.font());
        const QFontMetrics metrics(d->renderer.font());
        const QRect box(at.left(), at.top(), metrics.horizontalAdvance(d->preedit), at.height());
        painter.fillRect(box, QColor::fromRgb(palette.background));
        painter.setPen(QColor::fromRgb(palette.foreground));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, d->preedit);
        painter.fillRect(box.left(), box.bottom(), box.width(), 1,
                         QColor::fromRgb(palette.foreground));
    }
    d->setHealthy(true);
}

QSize TerminalView::terminalSize() const {
    return {d->screen.columns(), d->screen.rows()};
}

// Counts visible rows, so when scrolled back it returns history text; rows outside the grid give
// an empty string.
QString TerminalView::rowText(int row) const {
    if (row < 0 || row >= d->screen.rows())
        return {};
    return d->screen.lineText(row - d->scrollOffset);
}

// Rows are joined by newlines, with none after the last.
QString TerminalView::screenText() const {
    QStringList rows;
    for (int row = 0; row < d->screen.rows(); ++row)
        rows << rowText(row);
    return rows.join(QLatin1Char('\n'));
}

// 0 when no pty is running, before start or after a failed start.
qint64 TerminalView::processId() const {
    return d->pty ? d->pty->pid() : 0;
}

int TerminalView::scrollOffset() const {
    return d->scrollOffset;
}

// Feeds bytes through the same path as pty output; a size of zero or less is ignored.
void TerminalView::feedOutput(const char* bytes, qsizetype size) {
    if (size > 0)
        d->handleOutput(bytes, static_cast<size_t>(size));
}

} // namespace shellglass
