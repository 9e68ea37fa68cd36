/*
 * Paints a capsule holding a coloured dot and the status label. The dot's colour is chosen from
 * the raw status word, and the text comes from StudioText::status. sizeHint adds up padding, dot,
 * gap and the label's advance, and setStatus asks for new geometry because the label's width can
 * change.
 */
#include "components/StatusBadge.h"

#include "theme/StudioText.h"

#include <QPainter>

namespace {
constexpr int dot = 6;
constexpr int gap = 6;
constexpr int padH = 9;
constexpr int padV = 4;

QFont badgeFont() {
    return Studio::font(Studio::TextStyle::Caption, QFont::Medium);
}
} // namespace

StatusBadge::StatusBadge(const QString& status, QWidget* parent)
    : QWidget(parent), m_status(status) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StatusBadge::setStatus(const QString& status) {
    if (status == m_status) {
        return;
    }
    m_status = status;
    updateGeometry();
    update();
}

QString StatusBadge::label() const {
    return StudioText::status(std::optional<QString>{m_status});
}

Studio::Role StatusBadge::dotRole(const QString& s) {
    // The matches are exact and case-sensitive; any other word, the empty one included, falls
    // through to secondary.
    if (s == u"completed" || s == u"succeeded" || s == u"accepted" || s == u"approved") {
        return Studio::Role::Pass;
    }
    if (s == u"running" || s == u"ready") {
        return Studio::Role::Accent;
    }
    if (s == u"failed" || s == u"revision-required") {
        return Studio::Role::Fail;
    }
    return Studio::Role::Secondary;
}

QSize StatusBadge::sizeHint() const {
    const QFontMetrics fm(badgeFont());
    return {padH + dot + gap + fm.horizontalAdvance(label()) + padH, fm.height() + 2 * padV};
}

void StatusBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // A radius of half the height rounds both ends into a capsule.
    const qreal radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::color(Studio::Role::Raised));
    p.drawRoundedRect(r, radius, radius);
    Studio::strokeInside(p, r, radius, Studio::color(Studio::Role::Stroke));

    p.setBrush(Studio::color(dotRole(m_status)));
    // The dot sits padH from the left, centred vertically.
    p.drawEllipse(QRectF(padH, r.center().y() - dot / 2.0, dot, dot));

    p.setFont(badgeFont());
    p.setPen(Studio::color(Studio::Role::Secondary));
    // The label is one line in the space after the dot and gap.
    p.drawText(QRectF(padH + dot + gap, 0, r.width() - padH - dot - gap, r.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label());
}
