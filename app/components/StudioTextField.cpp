/*
 * A single-line input that paints its own raised, rounded field, with an accent border while it
 * has focus and a stronger stroke otherwise. QLineEdit then draws the text, cursor and placeholder
 * on top of that field.
 */
#include "components/StudioTextField.h"

#include "theme/StudioTheme.h"

#include <QPainter>

StudioTextField::StudioTextField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    // Turning the frame off and making Base transparent keep QLineEdit from painting a box of its
    // own over the custom field.
    setFrame(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(Studio::font(Studio::TextStyle::Body));
    // 8 px across and 5 px down keep the text clear of the rounded border.
    setTextMargins(8, 5, 8, 5);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Studio::color(Studio::Role::Primary));
    p.setColor(QPalette::PlaceholderText, Studio::color(Studio::Role::Tertiary));
    setPalette(p);
}

void StudioTextField::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own block, so it ends before QLineEdit::paintEvent opens
        // another painter on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Studio::color(Studio::Role::Raised));
        painter.drawRoundedRect(r, Studio::Metrics::buttonRadius, Studio::Metrics::buttonRadius);
        Studio::strokeInside(
            painter, r, Studio::Metrics::buttonRadius,
            Studio::color(hasFocus() ? Studio::Role::Accent : Studio::Role::StrokeStrong));
    }
    QLineEdit::paintEvent(event);
}
