/*
 * Maps each StudioSection to its raw value, title and symbol name through one table indexed by the
 * enum's numeric value. Raw values map back to sections by scanning allStudioSections.
 */
#include "model/StudioSection.h"

namespace reelyard {

namespace {

struct SectionInfo {
    const char* raw;
    const char* title;
    const char* symbol;
};

// Rows must stay in the enum's declaration order, because info() indexes by the enumerator's
// value: shots (2) reads the third row.
constexpr std::array<SectionInfo, 6> sectionTable{{
    {"overview", "Studio", "square.grid.2x2"},
    {"story", "Development", "text.book.closed"},
    {"shots", "Shots", "rectangle.stack.badge.play"},
    {"sound", "Sound", "waveform"},
    {"review", "Review", "checkmark.seal"},
    {"delivery", "Delivery", "shippingbox"},
}};

const SectionInfo& info(StudioSection section) {
    return sectionTable[static_cast<std::size_t>(section)];
}

} // namespace

QString rawValue(StudioSection section) {
    return QString::fromUtf8(info(section).raw);
}

QString title(StudioSection section) {
    return QString::fromUtf8(info(section).title);
}

QString symbol(StudioSection section) {
    return QString::fromUtf8(info(section).symbol);
}

// A linear scan of the six sections compares exact text, so "Overview" with a capital finds
// nothing.
std::optional<StudioSection> studioSectionFromRawValue(const QString& raw) {
    for (StudioSection section : allStudioSections) {
        if (raw == QLatin1String(info(section).raw))
            return section;
    }
    return std::nullopt;
}

} // namespace reelyard
