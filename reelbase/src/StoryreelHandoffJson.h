#pragma once

// JSON form of the handoff document: keys are the field names, absent
// optionals are left out.

#include "Json.h"

#include <reelbase/RecordJson.h>
#include <reelbase/StoryreelHandoff.h>

#include <string_view>

namespace reelbase {

StoryreelHandoffSource decodeRecord(const json::Object&, json::Tag<StoryreelHandoffSource>);
StoryreelHandoffProject decodeRecord(const json::Object&, json::Tag<StoryreelHandoffProject>);
StoryreelHandoffShot decodeRecord(const json::Object&, json::Tag<StoryreelHandoffShot>);
StoryreelHandoffAsset decodeRecord(const json::Object&, json::Tag<StoryreelHandoffAsset>);
StoryreelHandoff decodeRecord(const json::Object&, json::Tag<StoryreelHandoff>);

// Decodes a whole handoff file's text; failures are json::DecodeError. The
// contract id, hashes, asset ids and paths are not checked.
StoryreelHandoff decodeStoryreelHandoff(std::string_view text);

} // namespace reelbase
