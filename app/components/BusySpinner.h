#pragma once

#include <QWidget>

class QVariantAnimation;

// A small indeterminate spinner: an accent arc turning once a second.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};
