#pragma once

// A word-wrapped label for the rows of a virtual list. A row is placed at the width its list
// gives, and the list's measure counts on the label taking all the room the row's other parts
// leave; so the hints a QLabel works out by laying its text out at four or five trial widths
// are not needed. Its size hint is one line at no width, which leaves the row's layout to give
// the label the rest, and its height for a width is the QLabel's own.

#include "theme/StudioTheme.h"

#include <QLabel>

class RowLabel : public QLabel {
    Q_OBJECT
public:
    RowLabel(const QFont& font, Studio::Role role, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
