/*
 * Tests the theme layer: palette role colours, the symbol glyphs and their recolouring, the spring
 * and ease-out motions, tabular-figure fonts, the hover lift, StudioButton's fill states, sizing
 * and clicks, and the cached rounded-card painter. Most tests render to a QImage and measure its
 * pixels. inkPixels counts pixels close to a colour, and largestDifference compares two images
 * channel by channel. The symbol list names every glyph the screens ask for, so the glyph tests
 * cover each one and the resource count must reach its size.
 */
#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "theme/StudioIcons.h"
#include "theme/StudioMotion.h"
#include "theme/StudioTheme.h"

#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every symbol name the studio's screens ask for.
const char* const usedSymbols[] = {
    "arrow.clockwise",
    "arrow.right",
    "arrow.triangle.2.circlepath.circle.fill",
    "arrow.up.forward.app",
    "bubble.left.and.exclamationmark.bubble.right",
    "camera",
    "camera.aperture",
    "captions.bubble",
    "checkmark",
    "checkmark.bubble",
    "checkmark.circle.fill",
    "checkmark.seal",
    "checkmark.seal.fill",
    "checkmark.shield.fill",
    "circle",
    "dial.high",
    "ear",
    "ellipsis.circle",
    "exclamationmark.triangle.fill",
    "eye",
    "folder",
    "hand.raised",
    "hand.raised.circle.fill",
    "hand.raised.fill",
    "info.circle.fill",
    "lightbulb",
    "link",
    "lock.fill",
    "megaphone",
    "music.note.list",
    "person.badge.shield.checkmark",
    "person.crop.rectangle.stack",
    "person.fill",
    "photo",
    "play.circle.fill",
    "play.fill",
    "play.rectangle",
    "plus",
    "quote.bubble",
    "quote.bubble.fill",
    "rectangle.stack",
    "rectangle.stack.badge.play",
    "shippingbox",
    "sidebar.trailing",
    "square.grid.2x2",
    "terminal",
    "terminal.fill",
    "text.book.closed",
    "text.quote",
    "timeline.selection",
    "waveform",
    "waveform.badge.plus",
    "xmark.circle.fill",
    "zuza.stack",
};

// Count of pixels whose colour is close to `rgb` and clearly visible.
int inkPixels(const QImage& image, QColor rgb) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when it is nearly opaque and each channel lies within 7 of the
            // target. That allows small antialiasing shifts but not a different colour.
            if (c.alpha() > 200 && std::abs(c.red() - rgb.red()) < 8 &&
                std::abs(c.green() - rgb.green()) < 8 && std::abs(c.blue() - rgb.blue()) < 8) {
                ++count;
            }
        }
    }
    return count;
}

TEST(StudioPaletteTest, RolesHoldTheirStatedColours) {
    struct Case {
        Studio::Role role;
        const char* name;
        double red, green, blue, alpha;
    };
    // The eight palette colours, as sRGB components with their opacity.
    const Case cases[] = {
        {Studio::Role::Accent, "accent", 0.93, 0.67, 0.30, 1},
        {Studio::Role::Pass, "pass", 0.38, 0.79, 0.55, 1},
        {Studio::Role::Fail, "fail", 0.93, 0.42, 0.42, 1},
        {Studio::Role::Backdrop, "backdrop", 0.055, 0.055, 0.063, 1},
        {Studio::Role::Raised, "raised", 1, 1, 1, 0.05},
        {Studio::Role::Recessed, "recessed", 0, 0, 0, 0.16},
        {Studio::Role::Stroke, "stroke", 1, 1, 1, 0.08},
        {Studio::Role::StrokeStrong, "strokeStrong", 1, 1, 1, 0.18},
    };
    // Half of one 8-bit step, about 0.00196, so a channel rounded to 8 bits still passes. For
    // example, accent red 0.93 × 255 = 237.15, and 237/255 ≈ 0.9294 differs by only 0.0006.
    constexpr double tolerance = 0.5 / 255;
    for (const Case& c : cases) {
        const QColor color = Studio::color(c.role);
        // The colour must be held in the RGB spec, so the F accessors read its stated components.
        EXPECT_EQ(color.spec(), QColor::Rgb) << c.name;
        EXPECT_NEAR(color.redF(), c.red, tolerance) << c.name;
        EXPECT_NEAR(color.greenF(), c.green, tolerance) << c.name;
        EXPECT_NEAR(color.blueF(), c.blue, tolerance) << c.name;
        EXPECT_NEAR(color.alphaF(), c.alpha, tolerance) << c.name;
        // A second call must return an equal colour.
        EXPECT_EQ(Studio::color(c.role), color) << c.name << ": the same value every time";
    }
}

// Each used name must be mapped, render as a non-null 32-pixel pixmap, and show more than 8 pixels
// in the accent colour. That last check catches a glyph drawn in some other colour than the one
// asked for.
TEST(StudioIconsTest, EveryUsedSymbolHasAGlyphThatRendersInTheAskedColour) {
    const QColor accent = Studio::color(Studio::Role::Accent);
    for (const char* name : usedSymbols) {
        const QString symbol = QString::fromLatin1(name);
        ASSERT_TRUE(Studio::hasSymbol(symbol)) << "unmapped symbol " << name;
        const QPixmap pm = Studio::symbolPixmap(symbol, accent, 32);
        ASSERT_FALSE(pm.isNull()) << name;
        EXPECT_GT(inkPixels(pm.toImage(), accent), 8) << name << " draws nothing in its colour";
    }
}

TEST(StudioIconsTest, EveryGlyphResourceIsAValidRecolourableSvg) {
    int glyphs = 0;
    // Every file in the :/icons resource directory must contain "currentColor" and parse as valid
    // SVG.
    for (QDirIterator it(QStringLiteral(":/icons")); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray svg = file.readAll();
        EXPECT_TRUE(svg.contains("currentColor")) << path.toStdString();
        EXPECT_TRUE(QSvgRenderer(svg).isValid()) << path.toStdString();
        ++glyphs;
    }
    // There must be at least as many glyph files as used symbols; extra files are allowed.
    EXPECT_GE(glyphs, int(std::size(usedSymbols)));
}

// Unknown names, an empty name and a path-like name are all unmapped. A size of 0 gives a null
// pixmap, and paintSymbol returns false for a name it cannot draw.
TEST(StudioIconsTest, UnknownNamesAndBadSizesGiveNothing) {
    const QColor c = Studio::color(Studio::Role::Pass);
    EXPECT_FALSE(Studio::hasSymbol(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(Studio::hasSymbol(QString()));
    EXPECT_FALSE(Studio::hasSymbol(QStringLiteral("../resources")));
    EXPECT_TRUE(Studio::symbolPixmap(QStringLiteral("no.such.symbol"), c, 16).isNull());
    EXPECT_TRUE(Studio::symbolPixmap(QStringLiteral("checkmark"), c, 0).isNull());
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    EXPECT_FALSE(Studio::paintSymbol(p, QRectF(0, 0, 8, 8), QStringLiteral("nope"), c));
}

// With the Fail colour at 0.5 opacity, the peak alpha of the drawn pixels must fall between 100
// and 150, around half of 255 (127.5). The requested alpha therefore survives recolouring instead
// of being forced opaque.
TEST(StudioIconsTest, TranslucentColoursKeepTheirAlpha) {
    const QColor half = Studio::color(Studio::Role::Fail, 0.5);
    const QImage image =
        Studio::symbolPixmap(QStringLiteral("xmark.circle.fill"), half, 32).toImage();
    int maxAlpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            maxAlpha = std::max(maxAlpha, image.pixelColor(x, y).alpha());
        }
    }
    EXPECT_GT(maxAlpha, 100);
    EXPECT_LT(maxAlpha, 150);
}

// Sampled at 201 points over [0, 1], progress must never decrease (allowing 1e-12 of float noise)
// and never exceed 1, so there is no overshoot. The ends must be exactly 0 and 1, and NaN must
// give 0.
TEST(StudioMotionTest, SpringIsCriticallyDampedAndSettles) {
    qreal previous = 0;
    for (int i = 0; i <= 200; ++i) {
        const qreal v = Studio::springProgress(i / 200.0);
        EXPECT_GE(v, previous - 1e-12) << "the spring moves backwards at " << i;
        EXPECT_LE(v, 1.0) << "the spring overshoots at " << i;
        previous = v;
    }
    EXPECT_EQ(Studio::springProgress(0), 0);
    EXPECT_EQ(Studio::springProgress(1), 1);
    EXPECT_EQ(Studio::springProgress(std::nan("")), 0);
    // Halfway through its run a critically damped spring has covered nearly all the way.
    EXPECT_GT(Studio::springProgress(0.5), 0.9);
    // A slower response runs longer.
    EXPECT_GT(Studio::spring(0.7).durationMs, Studio::spring(0.4).durationMs);
    // easeOut takes seconds and reports milliseconds: 0.12 s gives 120 ms, and a negative time
    // gives 0.
    EXPECT_EQ(Studio::easeOut(0.12).durationMs, 120);
    EXPECT_EQ(Studio::easeOut(-1).durationMs, 0);
}

// A 0.05 s ease-out must finish, waiting up to 60 s on a slow machine, and land exactly on 1.0. A
// Motion with zero duration must set the value at once and leave nothing running.
TEST(StudioMotionTest, AnimatedValueReachesItsTargetAndJumpsWithoutDuration) {
    QWidget owner;
    AnimatedValue value(&owner, 0.0);
    QSignalSpy finished(&value, &AnimatedValue::finished);
    value.animateTo(1.0, Studio::easeOut(0.05));
    EXPECT_TRUE(value.isRunning());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(value.value(), 1.0);
    value.animateTo(0.25, Studio::Motion{0, {}});
    EXPECT_EQ(value.value(), 0.25);
    EXPECT_FALSE(value.isRunning());
}

// Every four-digit string must measure the same as "0000", and "12:07" the same as "88:88". Counts
// and timecodes set in these fonts therefore keep one width as their digits change.
TEST(StudioFontsTest, FiguresKeepOneAdvanceInTheCountAndTimecodeStyles) {
    const QFont fonts[] = {
        Studio::monospacedDigits(Studio::font(Studio::TextStyle::Headline)),
        Studio::monospacedDigits(Studio::systemFont(27, QFont::DemiBold)),
        Studio::monospacedDigits(Studio::systemFont(28, QFont::DemiBold)),
        Studio::monospacedDigits(Studio::font(Studio::TextStyle::Body)),
        Studio::timecodeFont(),
    };
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        const QFontMetricsF metrics(font);
        const qreal zeros = metrics.horizontalAdvance(QStringLiteral("0000"));
        for (const char* digits : {"1111", "4444", "7777", "1234", "5678", "9090"}) {
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromLatin1(digits)), zeros)
                << digits;
        }
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("12:07")),
                         metrics.horizontalAdvance(QStringLiteral("88:88")));
    }
}

// Tabular figures may change only the digits. Words and marks keep the plain face's advances,
// ascent and descent, and "8" stays within 10% of the plain width, so the digits come from the
// same face.
TEST(StudioFontsTest, TabularFiguresKeepTheFaceOfEverythingButTheDigits) {
    for (const QFont& plain : {Studio::font(Studio::TextStyle::Headline),
                               Studio::systemFont(27, QFont::DemiBold),
                               Studio::font(Studio::TextStyle::Body)}) {
        SCOPED_TRACE(plain.toString().toStdString());
        const QFont tabular = Studio::monospacedDigits(plain);
        const QFontMetricsF a(plain);
        const QFontMetricsF b(tabular);
        // Words and marks set as in the face itself (a monospaced stand-in would widen "/",
        // so "2/4" reads "2 / 4", and change every letter).
        for (const char* text : {"Ready", "Mixed", "/", "\u00d7", " mode", "Wm"}) {
            EXPECT_DOUBLE_EQ(b.horizontalAdvance(QString::fromUtf8(text)),
                             a.horizontalAdvance(QString::fromUtf8(text)))
                << text;
        }
        EXPECT_DOUBLE_EQ(b.ascent(), a.ascent());
        EXPECT_DOUBLE_EQ(b.descent(), a.descent());
        EXPECT_NEAR(b.horizontalAdvance(QStringLiteral("8")), a.horizontalAdvance(QStringLiteral("8")),
                    a.horizontalAdvance(QStringLiteral("8")) * 0.1)
            << "Inter's own figures, not another face's";
    }
}

TEST(HoverLiftTest, GrowsWhileThePointerIsOverTheCardAndShrinksBack) {
    QWidget card;
    HoverLift lift(&card, 1.012);
    card.show();
    EXPECT_DOUBLE_EQ(lift.currentScale(), 1.0);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(lift.isHovering());
    // Right after the enter event the scale is still below its target, so the growth is animated.
    EXPECT_LT(lift.currentScale(), 1.012) << "it grows over time, not at once";
    // A loaded machine runs the animation's frames late: wait for its end, not a fixed time.
    const auto settlesAt = [&](qreal scale) {
        return QTest::qWaitFor([&] { return std::abs(lift.currentScale() - scale) < 1e-9; }, 60000);
    };
    EXPECT_TRUE(settlesAt(1.012)) << lift.currentScale();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    // Right after the leave event the card is still above 1.0 and shrinks over time.
    EXPECT_GT(lift.currentScale(), 1.0);
    EXPECT_TRUE(settlesAt(1.0)) << lift.currentScale();
}

// One fill case: the button kind, the enabled, pressed and hovered flags, and the resting fill
// opacity expected.
struct ButtonState {
    StudioButton::Kind kind;
    bool enabled, pressed, hovered;
    qreal fill;
};

// Disabled wins over press and hover, so a disabled primary shows 0.35 even while pressed and
// hovered. Otherwise press beats hover: primary gives 0.8 pressed, 1.0 hovered and 0.9 at rest,
// and secondary gives 0.12, 0.09 and 0.06, with 0.03 when disabled.
TEST(StudioButtonTest, FillFollowsStateWithDisabledFirst) {
    using K = StudioButton::Kind;
    const ButtonState cases[] = {
        {K::Primary, false, true, true, 0.35},   {K::Primary, true, true, true, 0.8},
        {K::Primary, true, false, true, 1.0},    {K::Primary, true, false, false, 0.9},
        {K::Secondary, false, true, true, 0.03}, {K::Secondary, true, true, false, 0.12},
        {K::Secondary, true, false, true, 0.09}, {K::Secondary, true, false, false, 0.06},
    };
    for (const auto& c : cases) {
        QWidget host;
        auto* button = new StudioButton(c.kind, QStringLiteral("Go"), {}, &host);
        host.show();
        if (c.hovered) {
            // A QEnterEvent sent straight to the button marks it hovered without moving the real
            // pointer.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(button, &enter);
        }
        if (c.pressed) {
            QTest::mousePress(button, Qt::LeftButton);
        }
        // The enabled state is set after hover and press, so disabling must override states
        // already entered.
        button->setEnabled(c.enabled);
        EXPECT_DOUBLE_EQ(button->restingFillOpacity(), c.fill)
            << int(c.kind) << c.enabled << c.pressed << c.hovered;
        if (c.pressed) {
            // The press each case began is released before its host is destroyed.
            QTest::mouseRelease(button, Qt::LeftButton);
        }
    }
}

TEST(StudioButtonTest, ClicksOnlyWhileEnabledAndPaintsItsLabel) {
    auto* button = Studio::primaryButton(QStringLiteral("Start a film"), QStringLiteral("plus"));
    // The unique_ptr owns the button for the rest of the test.
    std::unique_ptr<StudioButton> owner(button);
    button->show();
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button->setEnabled(false);
    // A disabled button must not emit clicked, so the count stays at one.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    // The label fits inside the padding and the accent fill shows behind it.
    const QSize hint = button->sizeHint();
    // The size hint must be wider than the label's text plus the horizontal padding on both sides.
    EXPECT_GT(
        hint.width(),
        QFontMetrics(Studio::font(Studio::TextStyle::Body)).horizontalAdvance(button->text()) +
            2 * Studio::Metrics::primaryButtonPadH);
    button->setEnabled(true);
    button->resize(hint);
    const QImage shot = button->grab().toImage();
    // A point 4 pixels in from the left edge at mid-height lands on the fill beside the label. The
    // accent's red (0.93) exceeds its blue (0.30) by far more than 40 out of 255.
    const QColor centre = shot.pixelColor(4, shot.height() / 2);
    EXPECT_GT(centre.red(), centre.blue() + 40) << "no accent fill";
}

TEST(StudioButtonTest, MinimumLabelWidthWidensTheButton) {
    StudioButton button(StudioButton::Kind::Primary, QStringLiteral("Go"));
    const int natural = button.sizeHint().width();
    // With a minimum label width of 124, the hint becomes 124 plus the padding on both sides,
    // wider than the natural hint for "Go".
    button.setMinimumLabelWidth(124);
    EXPECT_EQ(button.sizeHint().width(), 124 + 2 * Studio::Metrics::primaryButtonPadH);
    EXPECT_GT(button.sizeHint().width(), natural);
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha is compared as well as colour, so a difference in coverage alone also counts.
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

// A card drawn from the cache looks as one drawn directly, wherever it falls within a pixel
// and however the painter is scaled, on the backdrop it is painted over.
TEST(StudioCardTest, TheCachedCardMatchesTheDirectOneAtEveryPlace) {
    const QColor fill = Studio::color(Studio::Role::Glass, 0.09);
    const QColor border = Studio::color(Studio::Role::Accent);
    // The cases place the card on a whole, half or quarter pixel, vary the stroke width, and scale
    // one card by 1.03, which per its note is drawn directly.
    const struct {
        QPointF at;
        qreal scale;
        qreal width;
    } cases[] = {
        {{10, 10}, 1.0, 1.0},
        {{10.5, 7.25}, 1.0, 1.5},
        {{3.75, 0.5}, 1.0, 1.0},
        {{12, 12}, 1.03, 1.0}, // a lifted card: drawn directly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        const QRectF rect(c.at, QSizeF(120, 90));
        // Both images start from the same opaque backdrop, so the translucent fill blends over
        // identical pixels.
        QImage cached(160, 130, QImage::Format_ARGB32_Premultiplied);
        cached.fill(QColor(30, 40, 50));
        QImage direct = cached;
        for (int pass = 0; pass < 2; ++pass) { // the second comes from the cache
            // Refilling the backdrop on each pass keeps the first pass's paint from building up
            // under the second, so only the second pass's result is compared.
            cached.fill(QColor(30, 40, 50));
            QPainter painter(&cached);
            painter.scale(c.scale, c.scale);
            Studio::paintRoundedCard(painter, rect, 14, fill, border, c.width);
        }
        {
            // The reference draws the same antialiased fill with no pen at the same scale, then
            // the border with strokeInside.
            QPainter painter(&direct);
            painter.scale(c.scale, c.scale);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(rect, 14, 14);
            Studio::strokeInside(painter, rect, 14, border, c.width);
        }
        // Blending in two steps rounds a little differently from one.
        EXPECT_LE(largestDifference(cached, direct), 2);
    }
}

} // namespace
