#pragma once

// A 1 px horizontal rule in the separator colour at a given opacity.

#include <QWidget>

class PanelDivider : public QWidget {
    Q_OBJECT
public:
    explicit PanelDivider(qreal opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_opacity;
};
