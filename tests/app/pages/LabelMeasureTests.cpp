#include "components/StudioPanel.h"
#include "pages/kit/LabelMeasure.h"
#include "theme/StudioTheme.h"

#include <QLabel>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

namespace {

QLabel* wrapped(Studio::TextStyle style) {
    QLabel* label = Studio::makeLabel({}, style, Studio::Role::Primary);
    label->setWordWrap(true);
    return label;
}

// The measured height is the label's own at every width around a text's one-line width, where
// an estimate of that width would first go wrong, whichever way a text is measured.
TEST(LabelMeasure, GivesTheLabelsOwnHeightAroundEachTextsOneLineWidth) {
    const QString texts[] = {
        QStringLiteral("Tighten the framing and keep the lamp lit."),
        QStringLiteral("AVAVAV To Wa Yo LT fi fl ffi"), // kerning and ligature pairs
        QStringLiteral("iiiiiiiiiiiiiiiiiiii WWWWWWWW"),
        QStringLiteral("Émile's café, naïve façade"), // shaped, not estimated
        QStringLiteral("tab\tinside"),
        QStringLiteral("S01_harbour.mara"), // no break opportunity
        QStringLiteral("two\nlines"),
        QString(),
    };
    for (const Studio::TextStyle style :
         {Studio::TextStyle::Callout, Studio::TextStyle::Headline}) {
        LabelMeasure measure(wrapped(style));
        std::unique_ptr<QLabel> real(wrapped(style));
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            real->setText(text);
            const int natural = real->fontMetrics().horizontalAdvance(text);
            const int fit = measure.oneLineWidth(text);
            const std::string utf8 = text.toStdString();
            EXPECT_EQ(measure.oneLineWidth(std::string_view(utf8)), fit) << "measured from bytes";
            for (int width = std::max(1, natural - 40); width <= natural + 40; ++width) {
                ASSERT_EQ(measure.height(text, fit, width), real->heightForWidth(width)) << width;
                ASSERT_EQ(measure.height(text, width), real->heightForWidth(width)) << width;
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
