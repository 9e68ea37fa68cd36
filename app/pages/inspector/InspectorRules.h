#pragma once

// What the inspector column shows, as plain functions of the snapshot and the studio's
// section and selection.

#include "model/StudioSection.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pages {

// The first planned shot, in plan order, whose id equals `selectedShotId` exactly.
std::optional<reelbase::ZuzaProductionShot>
selectedShot(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
             const std::optional<QString>& selectedShotId);

enum class InspectorKind { project, shot };
// The shot inspector exactly while the shots page is open and the selection names a planned
// shot; the project inspector otherwise.
InspectorKind inspectorChoice(reelyard::StudioSection section,
                              const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                              const std::optional<QString>& selectedShotId);

// A labelled value; an absent or empty value reads "Not set" (spaces count as a value).
struct InspectorFieldText {
    QString label;
    QString value;
    bool isSet = false;
};
InspectorFieldText inspectorField(const QString& label, const std::optional<QString>& value);
InspectorFieldText inspectorField(const QString& label, const std::optional<std::string>& value);

// A model name beside its role: "auto" for an empty name; the tooltip is the name as stored.
struct ModelFieldText {
    QString label;
    QString value;
    QString tooltip;
};
ModelFieldText modelField(const QString& label, const std::string& value);

// Brief rows (Audience … Platform) and model rows (Image master … Music), in display order.
std::vector<InspectorFieldText> briefFields(const reelbase::ZuzaBrief& brief);
std::vector<ModelFieldText> modelFields(const reelbase::ZuzaModelConfiguration& models);

// The shot's facts: Purpose, Duration, Location, Characters, Transition, Take.
std::vector<InspectorFieldText> shotFacts(const reelbase::ZuzaProductionShot& shot);

// "Prepare reroll" waits for a note that is more than white space and for the studio to be idle.
bool canPrepareReroll(const QString& note, bool studioBusy);

} // namespace pages
