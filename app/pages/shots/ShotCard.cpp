/*
 * Draws one shot as a button: two child widgets (the keyframe image and a shade with number and
 * duration) fill the slate strip at the top, and the rest (frame, id, two lines of purpose, take
 * and transition) is painted by hand. Three animated values drive the look: hover and selection
 * mix the border and fill, and lift scales the painted card and the slate children about the
 * card's centre. Hover starts a looping clip preview that fades in over the slate; leaving hands
 * it to a second pointer while it fades out. The text layout is computed the same way in
 * cardHeight, cutTextAt and paintEvent, which must change together.
 */
#include "pages/shots/ShotCard.h"

#include "components/ElidedLabel.h"
#include "components/WrappingLabel.h"
#include "media/ArtifactImage.h"
#include "media/LoopingClipView.h"
#include "pages/shots/ShotBoardRules.h"
#include "pages/shots/ShotSlateShade.h"
#include "theme/StudioIcons.h"
#include "theme/StudioText.h"
#include "theme/StudioTheme.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolTip>
#include <QUrl>

namespace {
// Corner radius of the card, also used on the top corners of the keyframe and preview.
constexpr qreal radius = 14;
constexpr int pad = 13;
constexpr int spacing = 8;
// Fades and hover or selection animations take 0.15 s, that is 150 ms.
constexpr double animationSeconds = 0.15;

QFont idFont() {
    return Studio::font(Studio::TextStyle::Headline);
}
QFont purposeFont() {
    return Studio::font(Studio::TextStyle::Callout);
}
QFont rowFont() {
    return Studio::font(Studio::TextStyle::Caption2);
}

QRectF scaledAbout(const QRectF& rect, const QPointF& centre, qreal scale) {
    return QRectF(centre + (rect.topLeft() - centre) * scale, rect.size() * scale);
}

// A symbol and a text on one line; returns the width used.
qreal paintSymbolLabel(QPainter& painter, qreal x, qreal baseline, const QString& symbol,
                       const QString& text, qreal maxWidth) {
    // The symbol is a square as tall as the font's ascent, sitting on the baseline, followed by a
    // 4 px gap.
    const QFontMetricsF metrics(painter.font());
    const qreal side = metrics.ascent();
    Studio::paintSymbol(painter, QRectF(x, baseline - side, side, side), symbol,
                        painter.pen().color());
    const qreal textX = x + side + 4;
    // The text is elided to what remains of maxWidth after symbol and gap, never below zero, and
    // the returned width counts the elided text.
    const QString shown =
        metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, maxWidth - side - 4));
    painter.drawText(QPointF(textX, baseline), shown);
    return side + 4 + metrics.horizontalAdvance(shown);
}
} // namespace

ShotCard::ShotCard(QWidget* parent, ArtifactImageLoader* loader)
    : QAbstractButton(parent), m_image(new ArtifactImage(this, loader)),
      m_shade(new ShotSlateShade(this)), m_hover(this, 0.0), m_select(this, 0.0),
      m_lift(this, 0.0) {
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus); // a click moves the keyboard with the selection
    setCursor(Qt::PointingHandCursor);
    m_image->setCornerRadius(radius, MediaPainting::Corners::top);
    // Clicks on the slate fall through to the button.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The slate children are placed by geometry, not painted, so each lift step must move them to
    // match the scaled card.
    connect(&m_lift, &AnimatedValue::valueChanged, this, &ShotCard::placeChildren);
    placeChildren();
}

ShotCard::~ShotCard() = default;

int ShotCard::cardHeight() {
    const QFontMetricsF id(idFont());
    const QFontMetricsF purpose(purposeFont());
    const QFontMetricsF row(rowFont());
    // The purpose always takes two lines of room, whatever its text, which is why every card is
    // the same height. With, say, an id line of 22, purpose line spacing of 18 and a row of 14:
    // 174 + 13 + 22 + 8 + 36 + 8 + 14 + 13 = 288.
    return slateHeight + pad + int(std::ceil(id.height())) + spacing +
           int(std::ceil(2 * purpose.lineSpacing())) + spacing + int(std::ceil(row.height())) + pad;
}

void ShotCard::setContent(const ShotCardContent& content) {
    // Given again on every snapshot: a reroll may rewrite the keyframe in place.
    m_image->setPath(content.keyframe);
    if (content == m_content) {
        return;
    }
    // Read before m_content is overwritten.
    const bool clipChanged = content.clip != m_content.clip;
    m_content = content;
    setAccessibleName(StudioText::displayLabel(content.id));
    m_shade->setLabels(pages::shotNumberText(content.index),
                       Studio::timecode(content.durationSeconds), !content.clip.isEmpty());
    // A new clip while hovered restarts the preview; startPreview deletes the one stopPreview just
    // began to fade, so the new clip starts at once from its first frame.
    if (clipChanged && m_hovering) {
        stopPreview();
        startPreview();
    }
    update();
}

void ShotCard::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    // Only the animation target changes; paintEvent reads m_select as it moves.
    m_select.animateTo(selected ? 1 : 0, Studio::easeOut(animationSeconds));
}

QRectF ShotCard::cardRect() const {
    // Inset by liftMargin (3 px) on each side, leaving room for the card to grow when lifted.
    return QRectF(rect()).adjusted(liftMargin, liftMargin, -liftMargin, -liftMargin);
}

QRectF ShotCard::liftedRect() const {
    const QRectF card = cardRect();
    // Lift 0 gives scale 1, lift 1 gives liftScale, with linear steps between.
    const qreal scale = 1.0 + (liftScale - 1.0) * m_lift.value();
    return scaledAbout(card, card.center(), scale);
}

void ShotCard::placeChildren() {
    const QRectF card = cardRect();
    const qreal scale = 1.0 + (liftScale - 1.0) * m_lift.value();
    // The slate strip is scaled about the card's centre, not its own, so it moves with the painted
    // card; toAlignedRect rounds outward to whole pixels.
    const QRectF slate = scaledAbout(QRectF(card.left(), card.top(), card.width(), slateHeight),
                                     card.center(), scale);
    const QRect slateRect = slate.toAlignedRect();
    m_image->setGeometry(slateRect);
    m_shade->setGeometry(slateRect);
    // A fading preview follows the lift as well as the current one.
    for (LoopingClipView* clip : {m_preview.data(), m_leaving.data()}) {
        if (clip) {
            clip->setGeometry(slateRect);
        }
    }
    update();
}

void ShotCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void ShotCard::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void ShotCard::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void ShotCard::setHovering(bool hovering) {
    // Repeated enter or leave events start no new animation or preview.
    if (hovering == m_hovering) {
        return;
    }
    m_hovering = hovering;
    m_hover.animateTo(hovering ? 1 : 0, Studio::easeOut(animationSeconds));
    // The lift has its own duration; the border brightens on the shorter one.
    m_lift.animateTo(hovering ? 1 : 0, Studio::easeOut(Studio::Durations::hoverLift));
    if (hovering) {
        startPreview();
    } else {
        stopPreview();
    }
}

void ShotCard::startPreview() {
    // No clip, or a preview already running: nothing to start.
    if (m_content.clip.isEmpty() || m_preview) {
        return;
    }
    delete m_leaving; // a new hover starts from the first frame, never from a fading one
    auto* preview = new LoopingClipView(QUrl::fromLocalFile(m_content.clip), this);
    preview->setCornerRadius(radius, MediaPainting::Corners::top);
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fade = new QGraphicsOpacityEffect(preview);
    // Starts invisible and rises to fully opaque; the animation belongs to the preview and deletes
    // itself when done.
    fade->setOpacity(0);
    preview->setGraphicsEffect(fade);
    auto* in = new QPropertyAnimation(fade, "opacity", preview);
    in->setDuration(int(animationSeconds * 1000));
    in->setEasingCurve(QEasingCurve::OutCubic);
    in->setEndValue(1.0);
    m_preview = preview;
    placeChildren();
    preview->show();
    // The new preview is the newest child and so stacks above the shade; raising the shade keeps
    // number and duration above the clip.
    m_shade->raise();
    in->start(QAbstractAnimation::DeleteWhenStopped);
}

void ShotCard::stopPreview() {
    if (!m_preview) {
        return;
    }
    // At most one preview fades at a time; an older one still fading is removed at once.
    delete m_leaving;
    m_leaving = m_preview;
    m_preview = nullptr;
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_leaving->graphicsEffect());
    // A preview without its opacity effect cannot fade and goes immediately.
    if (!fade) {
        delete m_leaving;
        return;
    }
    // With no start value the fade runs from the current opacity, so a leave during the fade-in
    // falls from where it is.
    auto* out = new QPropertyAnimation(fade, "opacity", m_leaving);
    out->setDuration(int(animationSeconds * 1000));
    out->setEasingCurve(QEasingCurve::OutCubic);
    out->setEndValue(0.0);
    // The preview is deleted once faded; the animation is its child and goes with it if it is
    // deleted earlier.
    connect(out, &QPropertyAnimation::finished, m_leaving.data(), &QObject::deleteLater);
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

QString ShotCard::cutTextAt(const QPoint& pos) const {
    // Where the text block paints the id (one line) and the purpose (two).
    const QRectF card = cardRect();
    const qreal left = card.left() + pad;
    const qreal width = card.width() - 2 * pad;
    const QFontMetricsF id(idFont());
    const QRectF idBox(left, card.top() + slateHeight + pad, width, std::ceil(id.height()));
    const QRectF purposeBox(left, idBox.bottom() + spacing, width,
                            std::ceil(2 * QFontMetricsF(purposeFont()).lineSpacing()));
    if (idBox.contains(pos)) {
        const QString text = StudioText::displayLabel(m_content.id);
        // The full id only when eliding would shorten it.
        return id.elidedText(text, Qt::ElideRight, width) != text ? text : QString();
    }
    if (purposeBox.contains(pos) &&
        WrappingLabel::cutsText(m_content.purpose, purposeFont(), int(width),
                                WrappingLabel::BreakRule::Anywhere, 2)) {
        return m_content.purpose;
    }
    return {};
}

bool ShotCard::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = cutTextAt(help->pos());
        // Nothing cut under the pointer hides any tooltip showing; the event is handled either
        // way, so the button's own tooltip text never appears.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), ElidedLabel::toolTipFor(text), this);
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void ShotCard::contextMenuEvent(QContextMenuEvent* event) {
    // From the mouse the menu opens at the pointer; from the keyboard it opens at the keyframe's
    // centre.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : mapToGlobal(m_image->geometry().center());
    event->accept();
    emit menuRequested(at);
}

void ShotCard::keyPressEvent(QKeyEvent* event) {
    // Only Shift alone with F10; other modifiers fall through.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        emit menuRequested(mapToGlobal(m_image->geometry().center()));
        return;
    }
    // Enter behaves like a click, selecting the shot.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    // The button's own arrows go through the focus chain, in plan order whatever the key.
    static const std::pair<int, pages::BoardStep> arrows[] = {
        {Qt::Key_Left, pages::BoardStep::left},
        {Qt::Key_Right, pages::BoardStep::right},
        {Qt::Key_Up, pages::BoardStep::up},
        {Qt::Key_Down, pages::BoardStep::down},
    };
    // The keypad flag is masked out so keypad arrows step too; arrows with Shift, Ctrl or Alt go
    // to the button's own handling.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (const auto& [key, step] : arrows) {
            if (event->key() == key) {
                event->accept();
                emit stepRequested(step);
                return;
            }
        }
    }
    QAbstractButton::keyPressEvent(event);
}

void ShotCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const qreal scale = 1.0 + (liftScale - 1.0) * m_lift.value();
    // Every later drawing is scaled about the card centre. At full lift a 300 px card grows by 3.6
    // px, 1.8 per side, inside the 3 px liftMargin.
    painter.translate(card.center());
    painter.scale(scale, scale);
    painter.translate(-card.center());

    // The border lies inside the card's edge; selection outranks hover.
    const qreal selected = m_select.value();
    // Fill opacity rises from 0.05 to 0.09 and the border from 1 to 1.5 px as selection reaches 1.
    const QColor fill = Studio::color(Studio::Role::Glass, 0.05 + 0.04 * selected);
    const QColor resting = Studio::mix(Studio::color(Studio::Role::Stroke),
                                       Studio::color(Studio::Role::StrokeStrong), m_hover.value());
    const QColor border = Studio::mix(resting, Studio::color(Studio::Role::Accent), selected);
    const qreal borderWidth = 1.0 + 0.5 * selected;
    const auto settled = [](qreal value) { return value == 0.0 || value == 1.0; };
    // paintRoundedCard is used only while neither animation is mid-way; during a transition
    // drawRoundedCard is.
    if (settled(selected) && settled(m_hover.value())) {
        Studio::paintRoundedCard(painter, card, radius, fill, border, borderWidth);
    } else {
        Studio::drawRoundedCard(painter, card, radius, fill, border, borderWidth);
    }

    // Text block under the slate.
    const qreal left = card.left() + pad;
    const qreal width = card.width() - 2 * pad;
    qreal y = card.top() + slateHeight + pad;

    painter.setFont(idFont());
    const QFontMetricsF idMetrics(painter.font());
    painter.setPen(Studio::color(Studio::Role::Primary));
    painter.drawText(
        QPointF(left, y + idMetrics.ascent()),
        idMetrics.elidedText(StudioText::displayLabel(m_content.id), Qt::ElideRight, width));
    // Each row advances by its rounded-up height plus spacing, the same steps as cardHeight and
    // cutTextAt.
    y += std::ceil(idMetrics.height()) + spacing;

    painter.setFont(purposeFont());
    const QFontMetricsF purposeMetrics(painter.font());
    painter.setPen(Studio::color(Studio::Role::Secondary));
    qreal line = y + purposeMetrics.ascent();
    for (const QString& text :
         WrappingLabel::layoutLines(m_content.purpose, painter.font(), int(width),
                                    WrappingLabel::BreakRule::Anywhere, 2)) {
        painter.drawText(QPointF(left, line), text);
        line += purposeMetrics.lineSpacing();
    }
    y += std::ceil(2 * purposeMetrics.lineSpacing()) + spacing;

    painter.setFont(rowFont());
    const QFontMetricsF rowMetrics(painter.font());
    painter.setPen(Studio::color(Studio::Role::Tertiary));
    const qreal baseline = y + rowMetrics.ascent();
    // The take label takes at most half the width and returns what it used.
    const qreal takeWidth = paintSymbolLabel(painter, left, baseline, QStringLiteral("zuza.stack"),
                                             pages::takeText(m_content.take), width / 2);
    const QString transition = StudioText::displayLabel(m_content.transition);
    const qreal side = rowMetrics.ascent();
    // The transition gets what the take leaves, less a 12 px gap, and is aligned to the right
    // edge. With width 250 and a take of 60, room is 178; a transition 90 wide starts at left +
    // 160.
    const qreal room = width - takeWidth - 12;
    const qreal transitionWidth =
        std::min(room, side + 4 + rowMetrics.horizontalAdvance(transition));
    paintSymbolLabel(painter, left + width - transitionWidth, baseline,
                     QStringLiteral("arrow.right"), transition, transitionWidth);

    if (Studio::showsFocusRing(this)) {
        // Outside the card, apart from its border, and neutral: the accent border is the
        // selection's.
        Studio::paintFocusRing(painter, QRectF(rect()), radius + liftMargin);
    }
}
