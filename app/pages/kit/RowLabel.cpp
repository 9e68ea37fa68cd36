#include "pages/kit/RowLabel.h"

RowLabel::RowLabel(const QFont& font, Studio::Role role, QWidget* parent) : QLabel(parent) {
    Studio::style(this, font, role);
    setWordWrap(true);
}

QSize RowLabel::sizeHint() const {
    // One line of the font, without laying the text out: the list measures the row's height.
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().height() + margins.top() + margins.bottom() + 2 * margin()};
}

QSize RowLabel::minimumSizeHint() const {
    return sizeHint();
}
