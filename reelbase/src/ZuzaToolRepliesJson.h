#pragma once

// JSON form of the film tools' replies, found by json::decode<X> through
// argument-dependent lookup. The plan reply is decode-only and private.

#include "Json.h"

#include <reelbase/RecordJson.h>
#include <reelbase/ZuzaToolReplies.h>

namespace reelbase {

struct ZuzaPlanResponse {
    struct Status {
        std::string runManifest;
    };
    Status status;
};

ZuzaPlanResponse decodeRecord(const json::Object&, json::Tag<ZuzaPlanResponse>);
ZuzaPlanResponse::Status decodeRecord(const json::Object&, json::Tag<ZuzaPlanResponse::Status>);
ZuzaStatusResponse decodeRecord(const json::Object&, json::Tag<ZuzaStatusResponse>);
ZuzaStoryreelExportReceipt decodeRecord(const json::Object&, json::Tag<ZuzaStoryreelExportReceipt>);
PiAgentLaunchSpec decodeRecord(const json::Object&, json::Tag<PiAgentLaunchSpec>);

} // namespace reelbase
