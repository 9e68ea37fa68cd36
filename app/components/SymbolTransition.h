#pragma once

// A symbol that changes with the replace effect (the old glyph shrinks and fades while the new
// one grows in) and can pulse. Painted widgets keep one as a member; StudioSymbol is the
// stand-alone widget.

#include "theme/StudioMotion.h"

#include <QColor>
#include <QString>
#include <QWidget>

class SymbolTransition : public QObject {
    Q_OBJECT
public:
    explicit SymbolTransition(QWidget* owner);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    bool isReplacing() const { return m_replace.isRunning(); }

    // A new symbol runs the replace effect when `animated`; a new colour alone is taken at once.
    void set(const QString& symbol, const QColor& color, bool animated = true);
    void paint(QPainter& painter, const QRectF& rect) const;

    // An indefinite pulse of the glyph's opacity while on.
    void setPulsing(bool pulsing);
    bool isPulsing() const { return m_pulsing; }

private:
    QWidget* m_owner;
    QString m_symbol;
    QColor m_color;
    QString m_previous;
    QColor m_previousColor;
    AnimatedValue m_replace;
    AnimatedValue m_pulse;
    bool m_pulsing = false;
};

class StudioSymbol : public QWidget {
    Q_OBJECT
public:
    StudioSymbol(const QString& symbol, const QColor& color, int pixelSize,
                 QWidget* parent = nullptr);

    void setSymbol(const QString& symbol, const QColor& color, bool animated = true);
    void setPulsing(bool pulsing) { m_transition.setPulsing(pulsing); }
    QString symbol() const { return m_transition.symbol(); }
    QColor color() const { return m_transition.color(); }
    bool isPulsing() const { return m_transition.isPulsing(); }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    SymbolTransition m_transition;
};
