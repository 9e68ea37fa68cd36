/*
 * Holds the studio's design tokens and the painting helpers built on them: colours by role, text
 * sizes and fonts by style, the window and menu palettes, and rounded cards, panels and focus
 * rings. Colours are sRGB values. Translucent roles are white or black at some alpha, so they
 * lighten or darken whatever lies beneath. applyApplicationTheme installs the style, palette and
 * body font for the process. paintRoundedCard caches each card as a pixmap in QPixmapCache when
 * the painter's transform is a plain device scale.
 */
#include "theme/StudioTheme.h"

#include "theme/FocusRingTracker.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace Studio {

namespace {

QColor srgb(qreal r, qreal g, qreal b) {
    return QColor::fromRgbF(float(r), float(g), float(b));
}
QColor white(qreal a) {
    return QColor::fromRgbF(1, 1, 1, float(a));
}
QColor black(qreal a) {
    return QColor::fromRgbF(0, 0, 0, float(a));
}

const QString uiFamily = QStringLiteral("Inter");
const QString monoFamily = QStringLiteral("JetBrains Mono");

} // namespace

QColor color(Role role) {
    switch (role) {
    case Role::Accent:
        return srgb(0.93, 0.67, 0.30);
    case Role::Pass:
        return srgb(0.38, 0.79, 0.55);
    case Role::Fail:
        return srgb(0.93, 0.42, 0.42);
    case Role::Backdrop:
        return srgb(0.055, 0.055, 0.063);
    case Role::Raised:
        return white(0.05);
    case Role::Recessed:
        return black(0.16);
    case Role::Stroke:
        return white(0.08);
    case Role::StrokeStrong:
        return white(0.18);
    case Role::Primary:
        return white(0.88);
    case Role::Secondary:
        return white(0.56);
    case Role::Tertiary:
        return white(0.34);
    case Role::Quaternary:
        return white(0.16);
    case Role::Track:
        return white(0.07);
    case Role::OnAccent:
        return black(1);
    case Role::Separator:
        return white(0.09);
    case Role::Shadow:
        return black(0.55);
    case Role::Scrim:
        return black(0.45);
    case Role::Overlay:
        return srgb(0.102, 0.102, 0.114);
    case Role::Glass:
        return white(1);
    case Role::Terminal:
        return srgb(0.035, 0.032, 0.043);
    }
    // Reached for a value that none of the cases above matches.
    return white(1);
}

// Multiplies rather than replaces alpha: Stroke (0.08) at 0.5 gives 0.04.
QColor color(Role role, qreal opacity) {
    QColor c = color(role);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Interpolates each component linearly, alpha included, with no premultiplication; t = 0 gives a
// and t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    auto l = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(l(a.redF(), b.redF()), l(a.greenF(), b.greenF()),
                            l(a.blueF(), b.blueF()), l(a.alphaF(), b.alphaF()));
}

// These are pixel sizes, later applied with setPixelSize; Headline shares Body's 13 and differs
// only by weight.
int pixelSize(TextStyle style) {
    switch (style) {
    case TextStyle::LargeTitle:
        return 28;
    case TextStyle::Title:
        return 22;
    case TextStyle::Title2:
        return 18;
    case TextStyle::Title3:
        return 15;
    case TextStyle::Headline:
    case TextStyle::Body:
        return 13;
    case TextStyle::Callout:
    case TextStyle::Subheadline:
        return 12;
    case TextStyle::Footnote:
    case TextStyle::Caption:
        return 11;
    case TextStyle::Caption2:
        return 10;
    }
    return 13;
}

QFont::Weight defaultWeight(TextStyle style) {
    return style == TextStyle::Headline ? QFont::DemiBold : QFont::Normal;
}

// Non-positive sizes clamp to 1, since setPixelSize ignores values below 1.
QFont systemFont(int size, QFont::Weight weight) {
    QFont f(uiFamily);
    f.setPixelSize(size > 0 ? size : 1);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont font(TextStyle style) {
    return systemFont(pixelSize(style), defaultWeight(style));
}

QFont font(TextStyle style, QFont::Weight weight) {
    return systemFont(pixelSize(style), weight);
}

QFont monoFont(int size, QFont::Weight weight) {
    QFont f(monoFamily);
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(size > 0 ? size : 1);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

#if defined(REELYARD_TABULAR_FACE)
namespace {
// Inter with its tabular figures as the plain digits, derived when building (fonts.cmake);
// loaded on first use, so every program that links the theme has it.
QString tabularFamily() {
    // Registers the four weights of the tabular face on first use only; the family name is
    // returned whether or not registration succeeded.
    static const QString family = [] {
        for (const char* weight : {"Regular", "Medium", "SemiBold", "Bold"}) {
            QFontDatabase::addApplicationFont(
                QStringLiteral(":/fonts/InterTabular-%1.otf").arg(QLatin1String(weight)));
        }
        return QStringLiteral("Inter Tabular");
    }();
    return family;
}
} // namespace
#endif

// With the tabular face built in, only a font of the UI family is swapped, and other families such
// as the mono face come back unchanged. Otherwise the tnum feature is set on any font.
QFont monospacedDigits(QFont f) {
#if defined(REELYARD_TABULAR_FACE)
    // This Qt takes no font features: the same face, with one advance for every digit.
    if (f.family() == uiFamily) {
        f.setFamilies({tabularFamily(), uiFamily}); // Inter itself should the face be missing
    }
#else
    f.setFeature(QFont::Tag("tnum"), 1);
#endif
    return f;
}

QPalette windowPalette() {
    QPalette p;
    const QColor text = color(Role::Primary);
    const QColor window = color(Role::Backdrop);
    // Base and Button are slightly lighter than the backdrop, so fields and buttons stand apart
    // from the window.
    const QColor base = srgb(0.085, 0.085, 0.095);
    const QColor button = srgb(0.13, 0.13, 0.145);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, srgb(0.10, 0.10, 0.11));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, color(Role::Tertiary));
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, color(Role::Fail));
    // The window selection is the accent at 55 % alpha behind text that stays Primary; menuPalette
    // uses the opaque accent with OnAccent text instead.
    p.setColor(QPalette::Highlight, color(Role::Accent, 0.55));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, color(Role::Accent));
    p.setColor(QPalette::ToolTipBase, color(Role::Overlay));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Light, srgb(0.22, 0.22, 0.24));
    p.setColor(QPalette::Midlight, srgb(0.17, 0.17, 0.19));
    p.setColor(QPalette::Mid, srgb(0.12, 0.12, 0.13));
    p.setColor(QPalette::Dark, srgb(0.04, 0.04, 0.045));
    p.setColor(QPalette::Shadow, black(1));
    // Only the Disabled group changes: the three text roles drop to Tertiary there.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, color(Role::Tertiary));
    }
    return p;
}

QPalette menuPalette() {
    QPalette p = windowPalette();
    p.setColor(QPalette::Window, color(Role::Overlay));
    p.setColor(QPalette::Base, color(Role::Overlay));
    p.setColor(QPalette::Highlight, color(Role::Accent));
    p.setColor(QPalette::HighlightedText, color(Role::OnAccent));
    return p;
}

void applyApplicationTheme() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(windowPalette());
    QApplication::setFont(font(TextStyle::Body));
}

void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius) {
    strokeInside(painter, rect, radius, color(Role::Primary), 2.0);
}

bool showsFocusRing(const QWidget* widget) {
    // Needs both keyboard focus and keyboard use in the window, so a click that focuses a field
    // shows no ring.
    return widget->hasFocus() && FocusRingTracker::instance().keyboardInUse(widget->window());
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& c,
                  qreal width) {
    // Insets the rectangle by half the pen, so the stroke lies wholly inside rect. The radius
    // shrinks by the same amount to keep the corners concentric: rect 0,0,100,40 with radius 8 and
    // width 2 strokes 1,1,98,38 at radius 7.
    const qreal half = width / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(c, width));
    const qreal r = std::max<qreal>(0, radius - half);
    painter.drawRoundedRect(inner, r, r);
    painter.restore();
}

void drawRoundedCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                     const QColor& border, qreal borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The fill covers the full rect and radius; the border is then drawn over its inner edge.
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
    strokeInside(painter, rect, radius, border, borderWidth);
}

void paintRoundedCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                      const QColor& border, qreal borderWidth) {
    const auto draw = [&](QPainter& on, const QRectF& at) {
        drawRoundedCard(on, at, radius, fill, border, borderWidth);
    };
    const QTransform device = painter.deviceTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF onDevice = device.mapRect(rect);
    // A pixmap the size of a window would cost more than it saves and crowd the cache.
    constexpr qreal largestArea = 1200.0 * 1200.0;
    // The cache is used only when the device transform is a translation plus a scale equal to the
    // device pixel ratio; rotation, shear or any other zoom is painted directly.
    const bool plain = device.type() <= QTransform::TxScale && qFuzzyCompare(device.m11(), ratio) &&
                       qFuzzyCompare(device.m22(), ratio);
    // Empty rects, and cards larger than 1200 × 1200 device pixels, are also painted directly.
    if (!plain || rect.isEmpty() || onDevice.width() * onDevice.height() > largestArea) {
        draw(painter, rect);
        return;
    }
    // The antialiased edge depends on where the shape falls within a pixel.
    const QPointF origin(std::floor(onDevice.left()), std::floor(onDevice.top()));
    // The sub-pixel offset, quantised to 1/64 pixel in the key: a card at device x 10.3 gets
    // origin 10, offset 0.3 and key value 19.
    const QPointF offset = onDevice.topLeft() - origin;
    // The key covers size, radius, colours, border width, ratio and offset but not position, so
    // equal cards in different places share one pixmap.
    const QString key = QStringLiteral("studio-card:%1:%2:%3:%4:%5:%6:%7:%8:%9")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(fill.rgba(), 0, 16)
                            .arg(border.rgba(), 0, 16)
                            .arg(borderWidth)
                            .arg(ratio)
                            .arg(qRound(offset.x() * 64))
                            .arg(qRound(offset.y() * 64));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // One extra pixel in each direction leaves room for the antialiased edge after the
        // sub-pixel shift.
        QImage image(int(std::ceil(offset.x() + onDevice.width())) + 1,
                     int(std::ceil(offset.y() + onDevice.height())) + 1,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter on(&image);
            // Translating first, in device pixels, and scaling afterwards keeps the offset from
            // being multiplied by the ratio.
            on.translate(offset);
            on.scale(ratio, ratio);
            draw(on, QRectF(QPointF(0, 0), rect.size()));
        }
        // With the ratio set, the pixmap draws at its logical size on the original painter.
        image.setDevicePixelRatio(ratio);
        pixmap = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, pixmap);
    }
    // The pixmap's corner lands on the whole device pixel below the rectangle's corner.
    painter.drawPixmap(rect.topLeft() - offset / ratio, pixmap);
}

// A panel is a card with the Raised fill and the Stroke border, at the default border width.
void paintPanel(QPainter& painter, const QRectF& rect, qreal radius) {
    paintRoundedCard(painter, rect, radius, color(Role::Raised), color(Role::Stroke));
}

void setTextColor(QWidget* widget, const QColor& c) {
    // Starts from the widget's current palette, so its other roles stay as they are; both
    // WindowText and Text are set because labels and text editors read different roles.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    widget->setPalette(p);
}

void style(QLabel* label, const QFont& f, Role role) {
    label->setFont(f);
    // Plain text, so label contents are never parsed as rich text.
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, color(role));
}

void style(QLabel* label, TextStyle textStyle, Role role) {
    style(label, font(textStyle), role);
}

void panelTitle(QLabel* label) {
    style(label, font(TextStyle::Subheadline, QFont::DemiBold), Role::Secondary);
}

void fieldLabel(QLabel* label) {
    // Field labels get their own size and tracking, and render in capitals whatever case the text
    // is given in.
    QFont f = systemFont(Metrics::fieldLabelPixelSize, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, Metrics::fieldLabelTracking);
    f.setCapitalization(QFont::AllUppercase);
    style(label, f, Role::Tertiary);
}

QFont timecodeFont() {
    return monoFont(pixelSize(TextStyle::Caption), QFont::Medium);
}

void timecodeStyle(QLabel* label) {
    // Sets only the font and format; the text colour is left to the palette.
    label->setFont(timecodeFont());
    label->setTextFormat(Qt::PlainText);
}

} // namespace Studio
