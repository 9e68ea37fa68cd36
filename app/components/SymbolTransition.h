#pragma once

// A symbol that changes with the replace effect (the old glyph shrinks and fades while the new
// one grows in) and can pulse. Painted widgets keep one as a member; StudioSymbol is the
// stand-alone widget.

#include "theme/StudioMotion.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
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

    // An indefinite pulse of the glyph's opacity while on: it dims and comes back once a
    // second. A pulse is cheap to keep running: frames come at pulseFramesPerSecond (each
    // costs the window a paint of the spot through every widget under it), only when the
    // dimming shows a change, repaint only the glyph's spot in its owner (the place of the
    // last paint) and draw the glyph from a pixmap made once.
    static constexpr int pulseFramesPerSecond = 12;
    void setPulsing(bool pulsing);
    bool isPulsing() const { return m_pulsing; }
    // 0 at full opacity, 1 at the dimmest, while a pulse runs or fades out.
    qreal pulseLevel() const { return m_pulseLevel; }
    // The dimming of a running pulse `seconds` after it began, and of one fading out
    // `seconds` after it was stopped at `from`.
    static qreal pulseLevelAt(double seconds);
    static qreal fadingLevelAt(double seconds, qreal from);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void drawGlyph(QPainter& painter, const QRectF& rect, const QString& symbol,
                   const QColor& color, qreal scale, qreal opacity) const;

    QWidget* m_owner;
    QString m_symbol;
    QColor m_color;
    QString m_previous;
    QColor m_previousColor;
    AnimatedValue m_replace;
    bool m_pulsing = false;
    qreal m_pulseLevel = 0;
    qreal m_fadeFrom = 0; // the level a stopped pulse fades out from
    QBasicTimer m_pulseTimer;
    QElapsedTimer m_pulseClock;
    mutable QRectF m_painted; // where the glyph was last drawn, in the owner
    mutable QPixmap m_pulseFrame;
    mutable QString m_pulseFrameKey;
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
