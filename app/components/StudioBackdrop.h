#pragma once

// The window background: the backdrop colour with a faint accent glow from the top-left
// corner (solid within 40 px, gone at 900 px). Other views sit on top of it as children.

#include <QWidget>

class StudioBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit StudioBackdrop(QWidget* parent = nullptr);
    // The colour the backdrop shows at a point, for tests and painted overlays.
    static QColor colorAt(const QPointF& point);

protected:
    void paintEvent(QPaintEvent* event) override;
};
