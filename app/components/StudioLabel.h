#pragma once

// A QLabel that keeps its height for the last few widths asked. A QLabel lays its text out
// again on every heightForWidth, and a page's layout asks each wrapped label several times
// a pass (its minimum, its height, its geometry, at the widths a side-by-side row tries);
// a reload that moves one row would lay out every fixed caption of the page again. The kept
// heights are dropped whenever anything they depend on differs: text, font, wrapping,
// alignment, margins, indent or format.

#include <QLabel>

#include <vector>

class StudioLabel : public QLabel {
    Q_OBJECT
public:
    explicit StudioLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Key {
        int width = -1;
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        bool operator==(const Key&) const = default;
    };
    struct Kept {
        Key key;
        int height = 0;
    };
    Key keyFor(int width) const;

    static constexpr std::size_t keptWidths = 3;
    mutable std::vector<Kept> m_kept; // made on the first wrapped measure
    mutable std::size_t m_next = 0;
};
