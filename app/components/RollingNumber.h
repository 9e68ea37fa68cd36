#pragma once

// A figure whose changed digits roll: each digit that differs slides up and out while its
// successor rises from below (counting up; the direction flips when the number falls).
// Digits sit in cells of the widest digit, so a changing figure keeps its width.

#include "theme/StudioMotion.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class RollingText : public QObject {
    Q_OBJECT
public:
    RollingText(QWidget* owner, Studio::Motion motion);

    QString text() const { return m_text; }
    void setText(const QString& text, bool animated = true);
    bool isRolling() const { return m_roll.isRunning(); }

    QSizeF size(const QFont& font) const;
    // Paints the text in `rect`, aligned by `alignment` (horizontal part; vertically centred).
    void paint(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
               Qt::Alignment alignment) const;

private:
    QString m_text;
    QString m_previous;
    bool m_upwards = true;
    Studio::Motion m_motion;
    AnimatedValue m_roll;
};

class RollingNumberLabel : public QWidget {
    Q_OBJECT
public:
    RollingNumberLabel(const QFont& font, const QColor& color, Studio::Motion motion,
                       QWidget* parent = nullptr);
    QString text() const { return m_text.text(); }
    void setText(const QString& text, bool animated = true);
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QColor m_color;
    RollingText m_text;
};
