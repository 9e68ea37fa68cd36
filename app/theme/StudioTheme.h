#pragma once

// The studio's look, in one place: colours, text styles, sizes. Nothing else in the
// application names a colour or a font size.
//
// How a widget uses it:
//   - custom painting:   p.fillPath(path, Studio::color(Studio::Role::Raised));
//                        p.setFont(Studio::font(Studio::TextStyle::Caption, QFont::Medium));
//                        Studio::paintPanel(p, rect());          // the standard panel look
//   - a plain QLabel:    Studio::style(label, Studio::TextStyle::Body, Studio::Role::Secondary);
//                        Studio::panelTitle(label);  Studio::fieldLabel(label);
//   - sizes:             Studio::Metrics::panelPadding, ::panelRadius, …
//   - motion:            StudioMotion.h (Studio::spring(0.45), Studio::easeOut(0.12),
//   AnimatedValue)
//   - icons:             StudioIcons.h (Studio::symbolPixmap("checkmark.circle.fill", colour, 14))
//   - buttons:           StudioButton.h (Studio::primaryButton("Start a film", "plus"))
//   - panels:            StudioPanel.h (a QWidget with the panel look and a 16 px margin)
// All sizes are pixels (one design point is one pixel).

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRectF>

class QLabel;
class QPainter;
class QWidget;

namespace Studio {

// Colour roles. The first eight are the studio palette; the label roles are the
// semantic text colours of a dark window.
enum class Role {
    Accent,       // primary buttons, running and ready states, the Pi room title
    Pass,         // complete and approved states, found tools, a live terminal
    Fail,         // failed states, missing tools, an ended session
    Backdrop,     // the window background
    Raised,       // fill of panels, cards, badges and text fields (white 5 %)
    Recessed,     // the sidebar background (black 16 %)
    Stroke,       // 1 px border of panels, cards, resting secondary buttons (white 8 %)
    StrokeStrong, // border of a hovered secondary button or card (white 18 %)
    Primary,      // primary label colour
    Secondary,    // secondary label colour
    Tertiary,     // tertiary label colour
    Quaternary,   // faintest label colour (separators, disabled glyphs)
    Track,        // the unfilled track of rings and bars (white 7 %)
    OnAccent,     // text on an accent fill (black)
    Separator,    // hairline dividers
    Shadow,       // drop shadows under raised overlays
    Scrim,        // dims the window behind a sheet or alert
    Overlay,      // the opaque surface of a sheet or alert
    Glass,        // plain white, for translucent fills given with an opacity
    Terminal,     // the Pi room's panel and terminal body
};

QColor color(Role role);
QColor color(Role role, qreal opacity); // the role's colour with its alpha multiplied by opacity
// a at t = 0, b at t = 1, each channel (alpha too) in between.
QColor mix(const QColor& a, const QColor& b, qreal t);

// Text styles, after the platform scale (pixel sizes).
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

int pixelSize(TextStyle style);
QFont::Weight defaultWeight(TextStyle style);
QFont font(TextStyle style);
QFont font(TextStyle style, QFont::Weight weight);
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// JetBrains Mono: timecodes, slates, figures that must keep their width.
QFont monoFont(int pixelSize, QFont::Weight weight = QFont::Medium);
// `font` with tabular figures: every digit has the same advance, so counts keep their width
// as they change; every other character keeps the face. For the studio's own face (Inter).
QFont monospacedDigits(QFont font);

namespace Metrics {
inline constexpr int panelPadding = 16;
inline constexpr qreal panelRadius = 14;
inline constexpr qreal buttonRadius = 8;
inline constexpr qreal fieldRadius = 10;
inline constexpr qreal strokeWidth = 1;
inline constexpr int primaryButtonPadH = 16;
inline constexpr int primaryButtonPadV = 9;
inline constexpr int secondaryButtonPadH = 14;
inline constexpr int secondaryButtonPadV = 8;
inline constexpr int buttonIconGap = 6;
inline constexpr qreal pressedScale = 0.98;
inline constexpr int fieldLabelPixelSize = 10;
inline constexpr qreal fieldLabelTracking = 0.8;
inline constexpr int metricValuePixelSize = 27;
inline constexpr int dialSize = 104;
inline constexpr int dialLineWidth = 7;
inline constexpr int dialValuePixelSize = 28;
inline constexpr int emptyStageMinHeight = 380;
inline constexpr int emptyStageSymbolSize = 44;
inline constexpr int backdropGlowInner = 40;
inline constexpr int backdropGlowOuter = 900;
inline constexpr int alertWidth = 340;
inline constexpr int sheetRadius = 16;
} // namespace Metrics

// Opacity of the backdrop's accent glow at its centre.
inline constexpr qreal backdropGlowOpacity = 0.045;

// The Fusion palette of the main window and its dialogs.
QPalette windowPalette();
// Menus and the menu bar: the raised overlay surface, the accent under the chosen item.
QPalette menuPalette();
// Fusion style, the dark palette and the studio font for the whole application.
void applyApplicationTheme();

// The standard panel: `rect` filled with Raised in a radius-14 rounded rectangle, outlined
// inside its edge by a 1 px Stroke.
void paintPanel(QPainter& painter, const QRectF& rect, qreal radius = Metrics::panelRadius);
// A rounded rectangle filled with `fill` and outlined inside its edge by `border`, as
// paintPanel does. Drawn once into a cached pixmap for each size, colour and sub-pixel place:
// a translucent antialiased fill or stroke costs the raster engine far more than a blit, and
// a board repaints dozens of identical cards a frame. Under a scale other than the screen's
// (a card lifting) it is drawn directly.
void paintRoundedCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                      const QColor& border, qreal borderWidth = Metrics::strokeWidth);
// The same drawn directly, for colours that change every frame (the cache would only churn).
void drawRoundedCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                     const QColor& border, qreal borderWidth = Metrics::strokeWidth);
// A rounded rectangle outlined inside its edge (the stroke lies wholly within `rect`).
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color,
                  qreal width = Metrics::strokeWidth);
// The keyboard focus ring, one look for every control: a 2 px line inside `rect`, bright and
// neutral, so it never reads as a selection or a state (those speak in the accent).
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius);
// Whether `widget` shows its focus ring now: it has the focus and its window's keyboard is in
// use (FocusRingTracker), so never at start-up and never after a click alone.
bool showsFocusRing(const QWidget* widget);

// Styling of plain labels. Project texts are always set as plain text.
void style(QLabel* label, TextStyle textStyle, Role role);
void style(QLabel* label, const QFont& font, Role role);
void setTextColor(QWidget* widget, const QColor& color);
// A panel's caption: subheadline, semibold, secondary.
void panelTitle(QLabel* label);
// A field's caption: 10 px medium, tracking 0.8, tertiary, shown upper-case.
void fieldLabel(QLabel* label);
// Timecodes and numbers on the pages: caption size, monospaced, medium.
void timecodeStyle(QLabel* label);
QFont timecodeFont();

} // namespace Studio
