#pragma once

// JSON form of the editor's receipt, with its snake-case keys.

#include "Json.h"

#include <reelbase/RecordJson.h>
#include <reelbase/StoryreelImportReceipt.h>

namespace reelbase {

StoryreelImportReceipt decodeRecord(const json::Object&, json::Tag<StoryreelImportReceipt>);

} // namespace reelbase
