#include "pages/kit/RowLabel.h"

RowLabel::RowLabel(const QFont& font, Studio::Role role, QWidget* parent) : QLabel(parent) {
    Studio::style(this, font, role);
    setWordWrap(true);
}

QSize RowLabel::sizeHint() const {
    // One line: the height an unbounded width gives.
    return {0, heightForWidth(QWIDGETSIZE_MAX)};
}

QSize RowLabel::minimumSizeHint() const {
    return sizeHint();
}
