/*
 * Draws a progress ring, its arc and the centred figure, and decides when a change of values
 * moves. setValues either jumps the tint, arc and figure to the new values (on the first values
 * given, or when only the total changes) or starts all three together with the dial spring. The
 * arc colour is always a mix from m_fromTint to the current tint role's colour by m_tint, so a
 * change made mid-animation starts from the colour then on screen. isAnimating reports whether any
 * of the three is still moving.
 */
#include "components/ProofDial.h"
#include "theme/StudioText.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
QFont figureFont() {
    return Studio::monospacedDigits(
        Studio::systemFont(Studio::Metrics::dialValuePixelSize, QFont::DemiBold));
}
QFont totalFont() {
    return Studio::font(Studio::TextStyle::Caption);
}
} // namespace

// Delegates with 0 of 0, then marks the dial as valueless so its first setValues lands at rest.
ProofDial::ProofDial(QWidget* parent) : ProofDial(0, 0, parent) {
    m_hasValues = false;
}

ProofDial::ProofDial(int completed, int total, QWidget* parent)
    : QWidget(parent), m_completed(completed), m_total(total), m_hasValues(true),
      m_fromTint(Studio::color(tint(completed, total))),
      m_progress(this, sweepDegrees(progress(completed, total))), m_tint(this, 1.0),
      m_figure(this, Studio::spring(Studio::Durations::dialSpring)) {
    m_figure.setText(centreText(), false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

double ProofDial::progress(int completed, int total) {
    // 3 of 4 gives 0.75; 5 of 4 gives 1.25, which sweepDegrees later caps.
    return total == 0 ? 0.0 : double(completed) / double(total);
}

Studio::Role ProofDial::tint(int completed, int total) {
    // 0 of 0 stays accent, since a pass needs a total of at least 1.
    return total >= 1 && completed >= total ? Studio::Role::Pass : Studio::Role::Accent;
}

double ProofDial::sweepDegrees(double p) {
    // The negated test also catches NaN, so zero, negative and NaN progress all give no arc. 0.75
    // gives 270°.
    if (!(p > 0)) {
        return 0;
    }
    return std::min(1.0, p) * 360.0;
}

QString ProofDial::centreText() const {
    return QString::number(m_completed);
}

QString ProofDial::totalText() const {
    return tr("of %1").arg(QString::number(m_total));
}

bool ProofDial::isAnimating() const {
    return m_progress.isRunning() || m_tint.isRunning() || m_figure.isRolling();
}

void ProofDial::setValues(int completed, int total) {
    // Read before m_hasValues is set; even a call with unchanged values clears the first-values
    // state.
    const bool first = !m_hasValues;
    m_hasValues = true;
    if (completed == m_completed && total == m_total) {
        return;
    }
    if (first || completed == m_completed) {
        // Only a change of the count moves: a new page shows its dial where it stands.
        m_completed = completed;
        m_total = total;
        m_fromTint = Studio::color(tint(completed, total));
        m_tint.jumpTo(1);
        m_progress.jumpTo(sweepDegrees(progress(completed, total)));
        m_figure.setText(centreText(), false);
        update();
        return;
    }
    // The colour on screen now, captured before the values change, becomes the start of the new
    // tint blend.
    const QColor shown =
        Studio::mix(m_fromTint, Studio::color(tint(m_completed, m_total)), m_tint.value());
    m_completed = completed;
    m_total = total;
    const Studio::Motion motion = Studio::spring(Studio::Durations::dialSpring);
    m_fromTint = shown;
    // The tint restarts from 0 so the blend runs from the captured colour to the new tint's
    // colour.
    m_tint.jumpTo(0);
    m_tint.animateTo(1, motion);
    m_progress.animateTo(sweepDegrees(progress(completed, total)), motion);
    // A hidden dial takes the new figure at rest; only a visible one rolls.
    m_figure.setText(centreText(), isVisible());
    update();
}

QSize ProofDial::sizeHint() const {
    return {Studio::Metrics::dialSize, Studio::Metrics::dialSize};
}

void ProofDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal line = Studio::Metrics::dialLineWidth;
    const qreal side = std::min(width(), height());
    // The drawing square is centred in the widget, and the ring is inset by half the pen width so
    // the stroke stays inside it.
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const QRectF ring = square.adjusted(line / 2, line / 2, -line / 2, -line / 2);

    QPen track(Studio::color(Studio::Role::Track), line, Qt::SolidLine, Qt::FlatCap);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);

    const QColor ink =
        Studio::mix(m_fromTint, Studio::color(tint(m_completed, m_total)), m_tint.value());
    const qreal sweep = std::clamp<qreal>(m_progress.value(), 0, 360);
    // Sweeps under a hundredth of a degree draw nothing; from 359.99° up a full ellipse is drawn
    // instead of an arc.
    if (sweep > 0.01) {
        QPen arc(ink, line, Qt::SolidLine, Qt::RoundCap);
        p.setPen(arc);
        // From the top, clockwise (Qt's angles run counter-clockwise in 1/16 degrees).
        if (sweep >= 359.99) {
            p.drawEllipse(ring);
        } else {
            // 90 × 16 starts at the top, and the negative span runs clockwise: a 270° sweep gives
            // a span of −4320.
            p.drawArc(ring, 90 * 16, -Studio::saturatingInt(std::round(sweep * 16)));
        }
    }

    const QFontMetricsF figure(figureFont());
    const QFontMetricsF total(totalFont());
    // The figure, a 2 px gap and the "of" line form one block centred vertically in the square.
    const qreal block = figure.height() + 2 + total.height();
    const qreal top = square.center().y() - block / 2;
    m_figure.paint(p, QRectF(square.left(), top, square.width(), figure.height()), figureFont(),
                   Studio::color(Studio::Role::Primary), Qt::AlignHCenter);
    p.setFont(totalFont());
    p.setPen(Studio::color(Studio::Role::Tertiary));
    p.drawText(QRectF(square.left(), top + figure.height() + 2, square.width(), total.height()),
               Qt::AlignHCenter | Qt::AlignVCenter, totalText());
}
