#pragma once

#include "shellglass/TerminalView.h"

#include "PtySession.h"
#include "ScreenModel.h"
#include "TerminalRenderer.h"

#include <QClipboard>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace shellglass {

// A stretch of text between two cell boundaries; lines as ScreenModel numbers them.
struct Selection {
    int anchorLine = 0;
    int anchorColumn = 0;
    int extentLine = 0;
    int extentColumn = 0;
    bool active = false;

    bool empty() const {
        return !active || (anchorLine == extentLine && anchorColumn == extentColumn);
    }
    // Normalised: start <= end.
    void bounds(int& startLine, int& startColumn, int& endLine, int& endColumn) const;
    void shift(int lines);
};

struct TerminalView::Private {
    static constexpr int kPadding = 6;
    static constexpr int kFrameMs = 16;
    static constexpr int kBlinkMs = 530;

    Private(TerminalView* view, QString command, QString folder, QMap<QString, QString> env,
            TerminalModel* terminalModel);

    TerminalView* q;
    QString commandLine;
    QString workingDirectory;
    QMap<QString, QString> environment;
    QPointer<TerminalModel> model;
    ScreenModel screen;
    TerminalRenderer renderer;
    std::unique_ptr<PtySession> pty;
    bool started = false;
    bool exited = false;
    int scrollOffset = 0;
    QTimer frameTimer;
    QTimer blinkTimer;
    QTimer holdTimer; // ends a synchronized frame the program never ends
    bool blinkOn = true;
    Selection selection;
    bool selecting = false;
    QString preedit;
    int wheelRemainder = 0;
    std::optional<QList<QKeySequence>> windowKeys;
    std::optional<bool> focusReported; // what the program was last told of the keyboard
    uint16_t hoveredLink = 0;

    void start();
    void finish();
    void handleOutput(const char* data, size_t size);
    void paintFrame();
    void setHealthy(bool healthy);

    int rowTop(int row) const { return kPadding + row * renderer.cellSize().height(); }
    QRect rowRect(int row) const;
    QRect cursorRect() const;
    QSize gridFor(QSize pixels) const;
    void resizeGrid();

    // Cell boundary nearest to a point (for selection) and the cell under it (for mouse reports).
    void boundaryAt(QPointF pos, int& line, int& column) const;
    void cellAt(QPointF pos, int& row, int& column) const;
    QString selectedText() const;
    void selectWordAt(QPointF pos);
    void clearSelection();

    void scrollTo(int offset);
    void scrollBy(int lines) { scrollTo(scrollOffset + lines); }
    bool acceptsInput() const { return started && !exited && pty && pty->running(); }
    void sendBytes(const char* data, size_t size);
    void typed(); // input went to the program: back to the live screen, cursor solid
    bool reportsMouse(Qt::KeyboardModifiers modifiers) const;
    // Moves the program's pointer to the cell under `pos`; the modifiers to report with it.
    VTermModifier reportMouseAt(QPointF pos, Qt::KeyboardModifiers modifiers);
    void copySelection();
    // The selection also becomes the primary selection, as on any X11 desktop.
    void offerSelection();
    void pasteClipboard(QClipboard::Mode mode = QClipboard::Clipboard);
    // Under kitty's keyboard protocol or modifyOtherKeys: true when the key was sent so.
    bool sendEncodedKey(const QKeyEvent* event, bool release);
    void reportFocus(bool in);
    uint16_t linkAt(QPointF pos) const;
    void hoverLink(uint16_t link);
};

VTermModifier vtermModifiers(Qt::KeyboardModifiers modifiers);

} // namespace shellglass
