/*
 * Connects the public record JSON functions to the checked decoding layer. Each function turns a
 * DecodeError into a RecordJsonError of kind invalidRecord that carries the same message. The
 * templates are defined here and explicitly instantiated below for each listed record type.
 */
#include <reelbase/RecordJson.h>

#include "Json.h"
#include "StoryreelHandoffJson.h"
#include "StoryreelImportReceiptJson.h"
#include "VornlineAgentJson.h"
#include "ZuzaModelsJson.h"
#include "ZuzaToolRepliesJson.h"

#include <utility>

namespace reelbase {

// The reason serves as the base error's message and is also kept in reason_.
RecordJsonError::RecordJsonError(Kind kind, std::string reason)
    : Error(reason), kind_(kind), reason_(std::move(reason)) {}

RecordJsonError RecordJsonError::invalidRecord(std::string reason) {
    return RecordJsonError(Kind::invalidRecord, std::move(reason));
}

// Decodes an already parsed tree from an unnamed root, so messages start at the key path, e.g.
// "shots[2].take: expected an integer, found a string".
template <typename T>
requires isJsonRecord<T> T fromJson(const nlohmann::json& value) {
    try {
        json::Path root;
        return json::decode<T>(value, root);
    } catch (const json::DecodeError& error) {
        throw RecordJsonError::invalidRecord(error.what());
    }
}

// Parses, then decodes. Messages are prefixed with name, and malformed JSON reports a line and
// column instead of a key path.
template <typename T>
requires isJsonRecord<T> T fromJsonText(std::string_view text, std::string_view name) {
    try {
        return json::decodeDocument<T>(text, name);
    } catch (const json::DecodeError& error) {
        throw RecordJsonError::invalidRecord(error.what());
    }
}

// Explicit instantiations of both functions for one type; each type listed below gets both
// compiled in this file.
#define REELBASE_JSON_CODERS(T)                                                                    \
    template T fromJson<T>(const nlohmann::json&);                                                 \
    template T fromJsonText<T>(std::string_view, std::string_view);
REELBASE_JSON_CODERS(ZuzaBrief)
REELBASE_JSON_CODERS(ZuzaApproval)
REELBASE_JSON_CODERS(ZuzaDepartmentTask)
REELBASE_JSON_CODERS(ZuzaShotState)
REELBASE_JSON_CODERS(ZuzaReviewRequest)
REELBASE_JSON_CODERS(ZuzaJob)
REELBASE_JSON_CODERS(ZuzaModelConfiguration)
REELBASE_JSON_CODERS(ZuzaProductionConfiguration)
REELBASE_JSON_CODERS(ZuzaArtifact)
REELBASE_JSON_CODERS(ZuzaProof)
REELBASE_JSON_CODERS(ZuzaIssue)
REELBASE_JSON_CODERS(ZuzaProject)
REELBASE_JSON_CODERS(ZuzaTreatment)
REELBASE_JSON_CODERS(ZuzaTarget)
REELBASE_JSON_CODERS(ZuzaCastMember)
REELBASE_JSON_CODERS(ZuzaLocation)
REELBASE_JSON_CODERS(ZuzaDialogueLine)
REELBASE_JSON_CODERS(ZuzaSoundEffect)
REELBASE_JSON_CODERS(ZuzaProductionShot)
REELBASE_JSON_CODERS(ZuzaProductionPlan)
REELBASE_JSON_CODERS(ZuzaStatusResponse)
REELBASE_JSON_CODERS(ZuzaStoryreelExportReceipt)
REELBASE_JSON_CODERS(PiAgentLaunchSpec)
REELBASE_JSON_CODERS(VornlineAgentModel)
REELBASE_JSON_CODERS(VornlineAgentPi)
REELBASE_JSON_CODERS(VornlineAgentStatus)
REELBASE_JSON_CODERS(StoryreelHandoffSource)
REELBASE_JSON_CODERS(StoryreelHandoffProject)
REELBASE_JSON_CODERS(StoryreelHandoffShot)
REELBASE_JSON_CODERS(StoryreelHandoffAsset)
REELBASE_JSON_CODERS(StoryreelHandoff)
REELBASE_JSON_CODERS(StoryreelImportReceipt)
#undef REELBASE_JSON_CODERS

} // namespace reelbase
