/*
 * Declares the decodeRecord overload for every project-file and plan-file record, plus a
 * streamedLists overload for each of the two top-level records. The first group ends with the
 * project, whose decoder reaches the records declared above it. The second ends with the plan,
 * which reads the target, cast, locations and shots; the treatment is decoded on its own. The
 * brief's nested target and creative groups are not declared here, because their decoders are
 * private to the source file.
 */
#pragma once

// JSON form of the film-project records. Decoders are found by
// json::decode<X> through argument-dependent lookup; encoders leave absent
// optionals out and never write null.

#include "Json.h"

#include <reelbase/RecordJson.h>
#include <reelbase/ZuzaModels.h>

namespace reelbase {

// The brief decoder folds any nested target and creative values into the flat fields, so callers
// see only the merged ZuzaBrief.
ZuzaBrief decodeRecord(const json::Object&, json::Tag<ZuzaBrief>);
ZuzaApproval decodeRecord(const json::Object&, json::Tag<ZuzaApproval>);
ZuzaDepartmentTask decodeRecord(const json::Object&, json::Tag<ZuzaDepartmentTask>);
ZuzaShotState decodeRecord(const json::Object&, json::Tag<ZuzaShotState>);
ZuzaReviewRequest decodeRecord(const json::Object&, json::Tag<ZuzaReviewRequest>);
ZuzaJob decodeRecord(const json::Object&, json::Tag<ZuzaJob>);
ZuzaModelConfiguration decodeRecord(const json::Object&, json::Tag<ZuzaModelConfiguration>);
ZuzaProductionConfiguration decodeRecord(const json::Object&,
                                         json::Tag<ZuzaProductionConfiguration>);
ZuzaArtifact decodeRecord(const json::Object&, json::Tag<ZuzaArtifact>);
ZuzaProof decodeRecord(const json::Object&, json::Tag<ZuzaProof>);
ZuzaIssue decodeRecord(const json::Object&, json::Tag<ZuzaIssue>);
ZuzaProject decodeRecord(const json::Object&, json::Tag<ZuzaProject>);
// The lists of a project file decoded while it is parsed (json::decodeDocument).
void streamedLists(json::StreamedLists&, json::Tag<ZuzaProject>);

ZuzaTreatment decodeRecord(const json::Object&, json::Tag<ZuzaTreatment>);
ZuzaTarget decodeRecord(const json::Object&, json::Tag<ZuzaTarget>);
ZuzaCastMember decodeRecord(const json::Object&, json::Tag<ZuzaCastMember>);
ZuzaLocation decodeRecord(const json::Object&, json::Tag<ZuzaLocation>);
ZuzaDialogueLine decodeRecord(const json::Object&, json::Tag<ZuzaDialogueLine>);
ZuzaSoundEffect decodeRecord(const json::Object&, json::Tag<ZuzaSoundEffect>);
ZuzaProductionShot decodeRecord(const json::Object&, json::Tag<ZuzaProductionShot>);
ZuzaProductionPlan decodeRecord(const json::Object&, json::Tag<ZuzaProductionPlan>);
// Like the project overload, it names the plan lists that its decoder reads with requiredList, and
// must use the same keys.
void streamedLists(json::StreamedLists&, json::Tag<ZuzaProductionPlan>);

} // namespace reelbase
