#pragma once

// JSON form of the agent runtime's status reply.

#include "Json.h"

#include <reelbase/RecordJson.h>
#include <reelbase/VornlineAgentClient.h>

namespace reelbase {

VornlineAgentModel decodeRecord(const json::Object&, json::Tag<VornlineAgentModel>);
VornlineAgentPi decodeRecord(const json::Object&, json::Tag<VornlineAgentPi>);
VornlineAgentStatus decodeRecord(const json::Object&, json::Tag<VornlineAgentStatus>);

} // namespace reelbase
