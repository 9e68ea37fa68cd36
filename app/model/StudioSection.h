#pragma once

#include <QString>

#include <array>
#include <optional>

namespace reelyard {

// The department pages of the workspace, in sidebar and Go-menu order.
enum class StudioSection { overview, story, shots, sound, review, delivery };

inline constexpr std::array<StudioSection, 6> allStudioSections{
    StudioSection::overview, StudioSection::story,  StudioSection::shots,
    StudioSection::sound,    StudioSection::review, StudioSection::delivery};

// The section's identity, e.g. "overview".
QString rawValue(StudioSection section);
// Display name in the Go menu and the sidebar, e.g. "Studio".
QString title(StudioSection section);
// SF Symbols name of the sidebar icon, e.g. "square.grid.2x2".
QString symbol(StudioSection section);
// Exact, case-sensitive match of a raw value; anything else gives none.
std::optional<StudioSection> studioSectionFromRawValue(const QString& raw);

} // namespace reelyard
