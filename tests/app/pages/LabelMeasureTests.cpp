#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"
#include "pages/kit/LabelMeasure.h"
#include "theme/StudioTheme.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every text style the app's labels use, with the semibold caption of cue titles.
std::vector<QFont> labelFonts() {
    std::vector<QFont> fonts;
    for (int style = int(Studio::TextStyle::LargeTitle); style <= int(Studio::TextStyle::Caption2);
         ++style) {
        fonts.push_back(Studio::font(Studio::TextStyle(style)));
    }
    fonts.push_back(Studio::font(Studio::TextStyle::Caption, QFont::DemiBold));
    return fonts;
}

QLabel* wrapped(const QFont& font) {
    QLabel* label = Studio::makeLabel({}, font, Studio::Role::Primary);
    label->setWordWrap(true);
    return label;
}

// A wrapped QLabel or a WrappingLabel in `font`, as the measure's prototype and as the real one.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<LabelMeasure>(const QFont&)> measure;
    std::function<std::function<int(const QString&, int)>(const QFont&)> real;
};
const Kind kinds[] = {
    {"QLabel", [](const QFont& font) { return std::make_unique<LabelMeasure>(wrapped(font)); },
     [](const QFont& font) {
         std::shared_ptr<QLabel> label(wrapped(font));
         return [label](const QString& text, int width) {
             label->setText(text);
             return label->heightForWidth(width);
         };
     }},
    {"WrappingLabel",
     [](const QFont& font) {
         return std::make_unique<LabelMeasure>(WrappingLabel::styled(font, Qt::white));
     },
     [](const QFont& font) {
         std::shared_ptr<WrappingLabel> label(WrappingLabel::styled(font, Qt::white));
         return [label](const QString& text, int width) {
             label->setText(text);
             return label->heightForWidth(width);
         };
     }},
};

// The measured height is the label's own at every width around a text's one-line width, where
// an estimate of that width would first go wrong, whichever way a text is measured: the quick
// width of ASCII text is never narrower than what the label draws.
TEST(LabelMeasure, GivesTheLabelsOwnHeightAroundEachTextsOneLineWidth) {
    const QString texts[] = {
        QStringLiteral("Tighten the framing and keep the lamp lit."),
        QStringLiteral("AVAVAV To Wa Yo LT fi fl ffi"), // kerning and ligature pairs
        QStringLiteral("LA x"), // short pairs drawn wider than their advances add up to
        QStringLiteral("YT x"),
        QStringLiteral("77 x"),
        QStringLiteral("Ty. r, f"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiii WWWWWWWW"),
        QStringLiteral("Émile's café, naïve façade"), // shaped, not estimated
        QStringLiteral("tab\tinside"),
        QStringLiteral("S01_harbour.mara"), // no break opportunity
        QStringLiteral("two\nlines"),
        QString(),
    };
    for (const Kind& kind : kinds) {
        for (const QFont& font : labelFonts()) {
            SCOPED_TRACE(std::string(kind.name) + " " + font.key().toStdString());
            const std::unique_ptr<LabelMeasure> measure = kind.measure(font);
            const auto real = kind.real(font);
            for (const QString& text : texts) {
                SCOPED_TRACE(text.toStdString());
                const int natural = QFontMetrics(font).horizontalAdvance(text);
                const int fit = measure->oneLineWidth(text);
                const std::string utf8 = text.toStdString();
                EXPECT_EQ(measure->oneLineWidth(std::string_view(utf8)), fit)
                    << "measured from bytes";
                for (int width = std::max(1, natural - 40); width <= natural + 40; ++width) {
                    ASSERT_EQ(measure->height(text, fit, width), real(text, width)) << width;
                    ASSERT_EQ(measure->height(text, width), real(text, width)) << width;
                }
            }
        }
    }
}

// An unwrapped label is one line unless the text breaks it, however the text comes.
TEST(LabelMeasure, TellsAnUnwrappedLabelsLineBreaksFromItsBytesAsFromItsText) {
    LabelMeasure measure(Studio::makeLabel({}, Studio::TextStyle::Body, Studio::Role::Primary));
    const std::pair<const char*, int> cases[] = {
        {"S01", LabelMeasure::anyWidth},
        {"Two words", LabelMeasure::anyWidth},
        {"caf\u00e9", LabelMeasure::anyWidth},
        {"two\nlines", LabelMeasure::wraps},
        {"carriage\rreturn", LabelMeasure::wraps},
        {"line\u2028separator", LabelMeasure::wraps},
        {"", LabelMeasure::wraps},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(measure.oneLineWidth(std::string_view(text)), expected) << text;
        EXPECT_EQ(measure.oneLineWidth(QString::fromUtf8(text)), expected) << text;
    }
}

} // namespace
