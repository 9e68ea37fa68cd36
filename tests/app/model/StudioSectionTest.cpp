/*
 * Pins the six studio sections to a fixed order in allStudioSections, each with its raw value,
 * display title and symbol name. It also checks that each raw value parses back to its section. A
 * second test shows that parsing accepts only exact raw values.
 */
#include "model/StudioSection.h"

#include <gtest/gtest.h>

namespace reelyard {
namespace {

TEST(StudioSection, CasesInOrderWithTitlesAndSymbols) {
    const struct {
        StudioSection section;
        const char* raw;
        const char* title;
        const char* symbol;
    } expected[] = {
        {StudioSection::overview, "overview", "Studio", "square.grid.2x2"},
        {StudioSection::story, "story", "Development", "text.book.closed"},
        {StudioSection::shots, "shots", "Shots", "rectangle.stack.badge.play"},
        {StudioSection::sound, "sound", "Sound", "waveform"},
        {StudioSection::review, "review", "Review", "checkmark.seal"},
        {StudioSection::delivery, "delivery", "Delivery", "shippingbox"},
    };
    // Asserted first, so the indexed comparisons below cannot read past the end of
    // allStudioSections.
    ASSERT_EQ(allStudioSections.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].raw);
        EXPECT_EQ(allStudioSections[i], expected[i].section);
        EXPECT_EQ(rawValue(expected[i].section), expected[i].raw);
        EXPECT_EQ(title(expected[i].section), expected[i].title);
        EXPECT_EQ(symbol(expected[i].section), expected[i].symbol);
        // Round trip: rawValue and studioSectionFromRawValue must be inverses for every section.
        EXPECT_EQ(studioSectionFromRawValue(expected[i].raw), expected[i].section);
    }
}

TEST(StudioSection, OnlyExactRawValuesBuildASection) {
    // These differ from a raw value only by case, a leading space or emptiness, or are a title
    // lowercased ("studio"). Each must give nullopt.
    for (const char* text : {"Overview", "SHOTS", "", " story", "studio"})
        EXPECT_EQ(studioSectionFromRawValue(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
} // namespace reelyard
