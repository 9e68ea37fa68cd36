/*
 * Computes what the inspector shows as plain functions: which inspector to use, which planned shot
 * is selected, and the label and value rows for brief, models and shot. Row values pass through
 * inspectorField or modelField, which supply the "Not set" and "auto" placeholders, and the
 * file-local tr translates every label and placeholder in the "StudioInspector" context.
 */
#include "pages/inspector/InspectorRules.h"

#include "theme/StudioText.h"

#include <QCoreApplication>
#include <QStringList>

namespace pages {

namespace {
// A local tr lets these free functions translate under one shared context.
QString tr(const char* text) {
    return QCoreApplication::translate("StudioInspector", text);
}
} // namespace

std::optional<reelbase::ZuzaProductionShot>
selectedShot(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
             const std::optional<QString>& selectedShotId) {
    // No selection or no plan means no shot.
    if (!selectedShotId || !snapshot.productionPlan) {
        return std::nullopt;
    }
    // Compared as std::string, so the match is exact and case-sensitive; if ids repeat, the first
    // in plan order wins.
    const std::string wanted = selectedShotId->toStdString();
    for (const auto& shot : snapshot.productionPlan->shots) {
        if (shot.id == wanted) {
            return shot;
        }
    }
    return std::nullopt;
}

InspectorKind inspectorChoice(reelyard::StudioSection section,
                              const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                              const std::optional<QString>& selectedShotId) {
    // Reuses selectedShot, so a selection naming a shot no longer in the plan falls back to the
    // project inspector.
    if (section == reelyard::StudioSection::shots && selectedShot(snapshot, selectedShotId)) {
        return InspectorKind::shot;
    }
    return InspectorKind::project;
}

InspectorFieldText inspectorField(const QString& label, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) {
        return {label, *value, true};
    }
    return {label, tr("Not set"), false};
}

InspectorFieldText inspectorField(const QString& label, const std::optional<std::string>& value) {
    // The std::string is converted and then judged like a QString, so an empty string also reads
    // "Not set".
    return inspectorField(label, value ? std::optional<QString>(QString::fromStdString(*value))
                                       : std::nullopt);
}

ModelFieldText modelField(const QString& label, const std::string& value) {
    const QString name = QString::fromStdString(value);
    // The tooltip keeps the stored name, so an empty name shows "auto" with an empty tooltip.
    return {label, name.isEmpty() ? QStringLiteral("auto") : name, name};
}

std::vector<InspectorFieldText> briefFields(const reelbase::ZuzaBrief& brief) {
    return {
        inspectorField(tr("Audience"), brief.audience),
        inspectorField(tr("Genre"), brief.genre),
        inspectorField(tr("Tone"), brief.tone),
        inspectorField(tr("Rating"), brief.rating),
        inspectorField(tr("Usage"), brief.usage),
        inspectorField(tr("Platform"), brief.platform),
    };
}

std::vector<ModelFieldText> modelFields(const reelbase::ZuzaModelConfiguration& models) {
    return {
        modelField(tr("Image master"), models.imageMaster),
        modelField(tr("Shot image"), models.imageShot),
        modelField(tr("Video"), models.video),
        modelField(tr("Vision"), models.visionInspector),
        modelField(tr("Speech"), models.speechTts),
        modelField(tr("Music"), models.music),
    };
}

std::vector<InspectorFieldText> shotFacts(const reelbase::ZuzaProductionShot& shot) {
    QStringList characters;
    for (const auto& id : shot.characters) {
        characters << StudioText::displayLabel(id);
    }
    // Purpose is always wrapped in an optional, so only its emptiness decides "Not set"; Take is a
    // formatted number and is never empty. Characters joins display labels with ", ", so a shot
    // with no characters reads "Not set".
    return {
        inspectorField(tr("Purpose"), std::optional<std::string>(shot.purpose)),
        inspectorField(tr("Duration"), Studio::timecode(shot.durationSeconds)),
        inspectorField(tr("Location"), StudioText::displayLabel(shot.location)),
        inspectorField(tr("Characters"), characters.join(QStringLiteral(", "))),
        inspectorField(tr("Transition"), StudioText::displayLabel(shot.transition)),
        inspectorField(tr("Take"), QString::number(shot.take)),
    };
}

bool canPrepareReroll(const QString& note, bool studioBusy) {
    // Busy is checked first; trimmed() strips white space at both ends, so a note of only spaces
    // or newlines keeps the action off.
    return !studioBusy && !note.trimmed().isEmpty();
}

} // namespace pages
