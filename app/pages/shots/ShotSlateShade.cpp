/*
 * Draws a dark gradient over the bottom 56 pixels of the widget, with one label row on it: the
 * duration right-aligned at the right padding, an optional play mark to its left, and the shot
 * number from the left padding, elided to whatever room is left. setLabels stores the three values
 * and schedules a repaint. paintEvent only reads them. The widget lets mouse events through and
 * has a translucent background, so the picture under it shows and the card gets the clicks.
 */
#include "pages/shots/ShotSlateShade.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int shadeHeight = 56;
constexpr int padH = 12;
constexpr int padBottom = 9;
constexpr int playSize = 9;
constexpr int gap = 8;
} // namespace

ShotSlateShade::ShotSlateShade(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShotSlateShade::setLabels(const QString& number, const QString& duration, bool hasClip) {
    // An unchanged call schedules no repaint.
    if (number == m_number && duration == m_duration && hasClip == m_hasClip) {
        return;
    }
    m_number = number;
    m_duration = duration;
    m_hasClip = hasClip;
    update();
}

void ShotSlateShade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QRectF shade(bounds.left(), bounds.bottom() - shadeHeight, bounds.width(), shadeHeight);
    // OnAccent is plain black: the shade darkens the picture towards its lower edge.
    QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
    gradient.setColorAt(0, Studio::color(Studio::Role::OnAccent, 0));
    gradient.setColorAt(1, Studio::color(Studio::Role::OnAccent, 0.72));
    painter.fillRect(shade, gradient);

    const QFont font = Studio::timecodeFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // The baseline is set so that descenders end padBottom pixels above the bottom edge.
    const qreal baseline = bounds.bottom() - padBottom - metrics.descent();
    // This is the midpoint between the ascent top (baseline − ascent) and the descent bottom
    // (baseline + descent), so the play mark is centred on the whole text box.
    const qreal centreY = baseline - metrics.ascent() / 2 + metrics.descent() / 2;
    const qreal right = bounds.right() - padH;

    const qreal durationWidth = metrics.horizontalAdvance(m_duration);
    painter.setPen(Studio::color(Studio::Role::Glass, 0.75));
    painter.drawText(QPointF(right - durationWidth, baseline), m_duration);
    // Example: for a width of 200, right is 188. A 40-wide duration starts at 148 and leaves a
    // limit of 140. A clip's mark then spans 131–140, which moves the limit to 123.
    qreal numberLimit = right - durationWidth - gap;
    if (m_hasClip) {
        const QRectF play(numberLimit - playSize, centreY - playSize / 2.0, playSize, playSize);
        Studio::paintSymbol(painter, play, QStringLiteral("play.fill"),
                            Studio::color(Studio::Role::Glass, 0.85));
        numberLimit = play.left() - gap;
    }
    painter.setPen(Studio::color(Studio::Role::Glass, 0.9));
    const QString number =
        metrics.elidedText(m_number, Qt::ElideRight, std::max<qreal>(0, numberLimit - padH));
    painter.drawText(QPointF(bounds.left() + padH, baseline), number);
}
