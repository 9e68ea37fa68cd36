#pragma once

// The JSON form of every Reelbase record, for a caller that checks a handoff,
// reads a reply or writes a record itself.
//
// Decoding follows the record rule: a required key missing, null or of the
// wrong JSON type fails; optional keys may be absent or null; unknown keys are
// ignored; integers must be integral and fit 64 bits; booleans are only
// true/false. Text containing a NUL byte is never JSON. Encoding leaves absent
// optionals out and never writes null. ZuzaProject and ZuzaBrief are decoded
// only; decoding a ZuzaProject does not compare its contract (the loader does).

#include <reelbase/Error.h>
#include <reelbase/StoryreelHandoff.h>
#include <reelbase/StoryreelImportReceipt.h>
#include <reelbase/VornlineAgentClient.h>
#include <reelbase/ZuzaModels.h>
#include <reelbase/ZuzaToolReplies.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace reelbase {

// A value that does not decode as the record. what() names the key path and
// what was wrong ("shots[2].take: expected an integer, found a string") and
// never quotes the input.
class RecordJsonError : public Error {
public:
    enum class Kind { invalidRecord };

    static RecordJsonError invalidRecord(std::string reason);

    Kind kind() const { return kind_; }
    const std::string& reason() const { return reason_; }

    bool operator==(const RecordJsonError& other) const {
        return kind_ == other.kind_ && reason_ == other.reason_;
    }

private:
    RecordJsonError(Kind kind, std::string reason);

    Kind kind_;
    std::string reason_;
};

// The records fromJson and fromJsonText decode.
template <typename T> inline constexpr bool isJsonRecord = false;
#define REELBASE_JSON_RECORD(T) template <> inline constexpr bool isJsonRecord<T> = true;
REELBASE_JSON_RECORD(ZuzaBrief)
REELBASE_JSON_RECORD(ZuzaApproval)
REELBASE_JSON_RECORD(ZuzaDepartmentTask)
REELBASE_JSON_RECORD(ZuzaShotState)
REELBASE_JSON_RECORD(ZuzaReviewRequest)
REELBASE_JSON_RECORD(ZuzaJob)
REELBASE_JSON_RECORD(ZuzaModelConfiguration)
REELBASE_JSON_RECORD(ZuzaProductionConfiguration)
REELBASE_JSON_RECORD(ZuzaArtifact)
REELBASE_JSON_RECORD(ZuzaProof)
REELBASE_JSON_RECORD(ZuzaIssue)
REELBASE_JSON_RECORD(ZuzaProject)
REELBASE_JSON_RECORD(ZuzaTreatment)
REELBASE_JSON_RECORD(ZuzaTarget)
REELBASE_JSON_RECORD(ZuzaCastMember)
REELBASE_JSON_RECORD(ZuzaLocation)
REELBASE_JSON_RECORD(ZuzaDialogueLine)
REELBASE_JSON_RECORD(ZuzaSoundEffect)
REELBASE_JSON_RECORD(ZuzaProductionShot)
REELBASE_JSON_RECORD(ZuzaProductionPlan)
REELBASE_JSON_RECORD(ZuzaStatusResponse)
REELBASE_JSON_RECORD(ZuzaStoryreelExportReceipt)
REELBASE_JSON_RECORD(PiAgentLaunchSpec)
REELBASE_JSON_RECORD(VornlineAgentModel)
REELBASE_JSON_RECORD(VornlineAgentPi)
REELBASE_JSON_RECORD(VornlineAgentStatus)
REELBASE_JSON_RECORD(StoryreelHandoffSource)
REELBASE_JSON_RECORD(StoryreelHandoffProject)
REELBASE_JSON_RECORD(StoryreelHandoffShot)
REELBASE_JSON_RECORD(StoryreelHandoffAsset)
REELBASE_JSON_RECORD(StoryreelHandoff)
REELBASE_JSON_RECORD(StoryreelImportReceipt)
#undef REELBASE_JSON_RECORD

// Decodes a parsed value as the record. Throws RecordJsonError.
template <typename T>
requires isJsonRecord<T> T fromJson(const nlohmann::json& value);

// Parses and decodes a whole document; `name` (a file name, say) leads the
// error text. Throws RecordJsonError.
template <typename T>
requires isJsonRecord<T> T fromJsonText(std::string_view text, std::string_view name = "document");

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

nlohmann::json toJson(const ZuzaStatusResponse&);
nlohmann::json toJson(const ZuzaStoryreelExportReceipt&);
nlohmann::json toJson(const PiAgentLaunchSpec&);

nlohmann::json toJson(const VornlineAgentModel&);
nlohmann::json toJson(const VornlineAgentPi&);
nlohmann::json toJson(const VornlineAgentStatus&);

nlohmann::json toJson(const StoryreelHandoffSource&);
nlohmann::json toJson(const StoryreelHandoffProject&);
nlohmann::json toJson(const StoryreelHandoffShot&);
nlohmann::json toJson(const StoryreelHandoffAsset&);
nlohmann::json toJson(const StoryreelHandoff&);

nlohmann::json toJson(const StoryreelImportReceipt&);

} // namespace reelbase
