#pragma once

// JSON form of the film-project records. Decoders are found by
// json::decode<X> through argument-dependent lookup; encoders leave absent
// optionals out and never write null.

#include "Json.h"

#include <reelbase/ZuzaModels.h>

namespace reelbase {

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

ZuzaTreatment decodeRecord(const json::Object&, json::Tag<ZuzaTreatment>);
ZuzaTarget decodeRecord(const json::Object&, json::Tag<ZuzaTarget>);
ZuzaCastMember decodeRecord(const json::Object&, json::Tag<ZuzaCastMember>);
ZuzaLocation decodeRecord(const json::Object&, json::Tag<ZuzaLocation>);
ZuzaDialogueLine decodeRecord(const json::Object&, json::Tag<ZuzaDialogueLine>);
ZuzaSoundEffect decodeRecord(const json::Object&, json::Tag<ZuzaSoundEffect>);
ZuzaProductionShot decodeRecord(const json::Object&, json::Tag<ZuzaProductionShot>);
ZuzaProductionPlan decodeRecord(const json::Object&, json::Tag<ZuzaProductionPlan>);

// ZuzaProject and ZuzaBrief are read-only: the studio never writes them.
nlohmann::json toJson(const ZuzaApproval&);
nlohmann::json toJson(const ZuzaDepartmentTask&);
nlohmann::json toJson(const ZuzaShotState&);
nlohmann::json toJson(const ZuzaReviewRequest&);
nlohmann::json toJson(const ZuzaJob&);
nlohmann::json toJson(const ZuzaModelConfiguration&);
nlohmann::json toJson(const ZuzaProductionConfiguration&);
nlohmann::json toJson(const ZuzaArtifact&);
nlohmann::json toJson(const ZuzaProof&);
nlohmann::json toJson(const ZuzaIssue&);

nlohmann::json toJson(const ZuzaTreatment&);
nlohmann::json toJson(const ZuzaTarget&);
nlohmann::json toJson(const ZuzaCastMember&);
nlohmann::json toJson(const ZuzaLocation&);
nlohmann::json toJson(const ZuzaDialogueLine&);
nlohmann::json toJson(const ZuzaSoundEffect&);
nlohmann::json toJson(const ZuzaProductionShot&);
nlohmann::json toJson(const ZuzaProductionPlan&);

} // namespace reelbase
