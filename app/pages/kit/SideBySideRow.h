#pragma once

// The proof checklist beside a fixed-width action panel, top-aligned, 16 px apart. Below the
// width both need to show their texts whole, the panel moves under the checklist instead of
// squeezing it. Each child is as high as its content needs at the width it gets (box layouts
// would ask a fixed-width child for its height at the row's whole width and cut wrapped text).

#include <QWidget>

class SideBySideRow : public QWidget {
    Q_OBJECT
public:
    // Narrower than the checklist gets beside a panel on the narrowest page (620 less the
    // padding and the scroll bar); its titles wrap there.
    static constexpr int checklistWidth = 150;

    // `leading` takes the width `trailing` leaves; `leadingMinimum` is its narrowest
    // comfortable width. `trailing` keeps its fixed (or preferred) width.
    SideBySideRow(QWidget* leading, QWidget* trailing, int leadingMinimum,
                  QWidget* parent = nullptr);

    bool isStacked() const { return stackedAt(width()); }
    // The narrowest width that keeps both side by side.
    int sideBySideWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool stackedAt(int width) const { return width < sideBySideWidth(); }
    int trailingWidth() const;
    void place();

    QWidget* m_leading;
    QWidget* m_trailing;
    int m_leadingMinimum;
    int m_hintedHeight = -1;
};
