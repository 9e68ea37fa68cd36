/*
 * Makes a read-only, plain-text QTextEdit with no frame, scroll bars, margin or background, sized
 * by height-for-width so the layout gives it exactly the lines its text needs. setText and
 * resizeEvent both call updateGeometry so the layout asks heightForWidth again whenever the text
 * or the width changes.
 */
#include "pages/inspector/SelectableText.h"

#include <QResizeEvent>
#include <QTextDocument>

#include <cmath>

SelectableText::SelectableText(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Breaking anywhere lets a run with no spaces wrap instead of widening the widget.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableText::setText(const QString& text) {
    // Unchanged text returns early, which keeps the user's selection and avoids a relayout on
    // every refresh.
    if (text == toPlainText()) {
        return;
    }
    setPlainText(text);
    updateGeometry();
}

void SelectableText::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    // A transparent base lets the parent's background show through behind the text.
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

int SelectableText::heightForWidth(int width) const {
    QTextDocument* doc = document();
    // The document's width is changed only to measure and is then restored, so the text on screen
    // keeps its layout; a width of 0 or less is measured as 1.
    const qreal shown = doc->textWidth();
    doc->setTextWidth(std::max(1, width));
    const int height = int(std::ceil(doc->size().height()));
    doc->setTextWidth(shown);
    // An empty text still asks for one line's height.
    return std::max(height, fontMetrics().height());
}

QSize SelectableText::sizeHint() const {
    // Before the widget has been given a width, the hint is computed at 200 pixels.
    const int width = this->width() > 0 ? this->width() : 200;
    return {width, heightForWidth(width)};
}

QSize SelectableText::minimumSizeHint() const {
    return {1, fontMetrics().height()};
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        updateGeometry(); // a new width is a new height
    }
}
