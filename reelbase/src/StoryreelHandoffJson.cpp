/*
 * Decodes and encodes the handoff records. Each decodeRecord reads one record's keys through
 * json::Object's required and optional accessors, and nested records and lists decode by
 * dispatching on json::Tag to the other overloads. Each toJson mirrors its decoder key for key, so
 * a rename must be made on both sides. The builder hashes the dumped text, so a changed key or
 * value also changes the file's hash.
 */
#include "StoryreelHandoffJson.h"

#include "ZuzaModelsJson.h"

namespace reelbase {

// Every source field is required; a missing key or a non-string value fails the whole document.
StoryreelHandoffSource decodeRecord(const json::Object& o, json::Tag<StoryreelHandoffSource>) {
    StoryreelHandoffSource r;
    r.projectId = o.required<std::string>("projectId");
    r.projectRoot = o.required<std::string>("projectRoot");
    r.runManifest = o.required<std::string>("runManifest");
    r.projectContractVersion = o.required<std::string>("projectContractVersion");
    r.updatedAt = o.required<std::string>("updatedAt");
    return r;
}

// logline, synopsis and theme are optional because the builder fills them only when a treatment
// exists; width and height are optional because the plan's target may lack them.
StoryreelHandoffProject decodeRecord(const json::Object& o, json::Tag<StoryreelHandoffProject>) {
    StoryreelHandoffProject r;
    r.title = o.required<std::string>("title");
    r.idea = o.required<std::string>("idea");
    r.logline = o.optional<std::string>("logline");
    r.synopsis = o.optional<std::string>("synopsis");
    r.theme = o.optional<std::string>("theme");
    r.durationMilliseconds = o.required<std::int64_t>("durationMilliseconds");
    r.fps = o.required<std::int64_t>("fps");
    r.aspectRatio = o.required<std::string>("aspectRatio");
    r.width = o.optional<std::int64_t>("width");
    r.height = o.optional<std::int64_t>("height");
    return r;
}

// keyframeAssetId and clipAssetId are optional: the builder sets them only when an asset sits at
// frames/<id>.png or clips/<id>.mp4.
StoryreelHandoffShot decodeRecord(const json::Object& o, json::Tag<StoryreelHandoffShot>) {
    StoryreelHandoffShot r;
    r.id = o.required<std::string>("id");
    r.order = o.required<std::int64_t>("order");
    r.purpose = o.required<std::string>("purpose");
    r.prompt = o.required<std::string>("prompt");
    r.framePrompt = o.required<std::string>("framePrompt");
    r.timelineStartMilliseconds = o.required<std::int64_t>("timelineStartMilliseconds");
    r.durationMilliseconds = o.required<std::int64_t>("durationMilliseconds");
    // A required list must be present even when it is empty; an absent characterIds key fails
    // decoding.
    r.characterIds = o.required<std::vector<std::string>>("characterIds");
    r.locationId = o.required<std::string>("locationId");
    r.transition = o.required<std::string>("transition");
    r.take = o.required<std::int64_t>("take");
    r.seed = o.required<std::int64_t>("seed");
    r.keyframeAssetId = o.optional<std::string>("keyframeAssetId");
    r.clipAssetId = o.optional<std::string>("clipAssetId");
    r.dialogue = o.required<std::vector<ZuzaDialogueLine>>("dialogue");
    r.soundEffects = o.required<std::vector<ZuzaSoundEffect>>("soundEffects");
    return r;
}

// Every asset field is required; neither the id nor the hash is compared with the file here.
StoryreelHandoffAsset decodeRecord(const json::Object& o, json::Tag<StoryreelHandoffAsset>) {
    StoryreelHandoffAsset r;
    r.id = o.required<std::string>("id");
    r.kind = o.required<std::string>("kind");
    r.relativePath = o.required<std::string>("relativePath");
    r.sha256 = o.required<std::string>("sha256");
    r.bytes = o.required<std::int64_t>("bytes");
    r.contentType = o.required<std::string>("contentType");
    r.source = o.required<std::string>("source");
    return r;
}

// Nested records decode through the Tag overloads above, for example
// required<StoryreelHandoffSource> reaching the source decoder.
StoryreelHandoff decodeRecord(const json::Object& o, json::Tag<StoryreelHandoff>) {
    StoryreelHandoff r;
    r.contractVersion = o.required<std::string>("contractVersion");
    r.exportedAt = o.required<std::string>("exportedAt");
    r.source = o.required<StoryreelHandoffSource>("source");
    r.project = o.required<StoryreelHandoffProject>("project");
    r.cast = o.required<std::vector<ZuzaCastMember>>("cast");
    r.locations = o.required<std::vector<ZuzaLocation>>("locations");
    r.shots = o.required<std::vector<StoryreelHandoffShot>>("shots");
    r.assets = o.required<std::vector<StoryreelHandoffAsset>>("assets");
    r.proof = o.required<ZuzaProof>("proof");
    return r;
}

nlohmann::json toJson(const StoryreelHandoffSource& r) {
    nlohmann::json j = nlohmann::json::object();
    json::put(j, "projectId", r.projectId);
    json::put(j, "projectRoot", r.projectRoot);
    json::put(j, "runManifest", r.runManifest);
    json::put(j, "projectContractVersion", r.projectContractVersion);
    json::put(j, "updatedAt", r.updatedAt);
    return j;
}

// The optional fields go through the same put as required ones; absent values leave their key out,
// as the decoder's optional reads expect.
nlohmann::json toJson(const StoryreelHandoffProject& r) {
    nlohmann::json j = nlohmann::json::object();
    json::put(j, "title", r.title);
    json::put(j, "idea", r.idea);
    json::put(j, "logline", r.logline);
    json::put(j, "synopsis", r.synopsis);
    json::put(j, "theme", r.theme);
    json::put(j, "durationMilliseconds", r.durationMilliseconds);
    json::put(j, "fps", r.fps);
    json::put(j, "aspectRatio", r.aspectRatio);
    json::put(j, "width", r.width);
    json::put(j, "height", r.height);
    return j;
}

// dialogue and soundEffects are lists of records, so they are encoded with toJsonList rather than
// put.
nlohmann::json toJson(const StoryreelHandoffShot& r) {
    nlohmann::json j = nlohmann::json::object();
    json::put(j, "id", r.id);
    json::put(j, "order", r.order);
    json::put(j, "purpose", r.purpose);
    json::put(j, "prompt", r.prompt);
    json::put(j, "framePrompt", r.framePrompt);
    json::put(j, "timelineStartMilliseconds", r.timelineStartMilliseconds);
    json::put(j, "durationMilliseconds", r.durationMilliseconds);
    json::put(j, "characterIds", r.characterIds);
    json::put(j, "locationId", r.locationId);
    json::put(j, "transition", r.transition);
    json::put(j, "take", r.take);
    json::put(j, "seed", r.seed);
    json::put(j, "keyframeAssetId", r.keyframeAssetId);
    json::put(j, "clipAssetId", r.clipAssetId);
    j["dialogue"] = json::toJsonList(r.dialogue);
    j["soundEffects"] = json::toJsonList(r.soundEffects);
    return j;
}

nlohmann::json toJson(const StoryreelHandoffAsset& r) {
    nlohmann::json j = nlohmann::json::object();
    json::put(j, "id", r.id);
    json::put(j, "kind", r.kind);
    json::put(j, "relativePath", r.relativePath);
    json::put(j, "sha256", r.sha256);
    json::put(j, "bytes", r.bytes);
    json::put(j, "contentType", r.contentType);
    json::put(j, "source", r.source);
    return j;
}

// The nested source and project objects reuse the toJson functions above; the order keys are set
// in does not affect the output, since the object keeps its keys sorted.
nlohmann::json toJson(const StoryreelHandoff& r) {
    nlohmann::json j = nlohmann::json::object();
    json::put(j, "contractVersion", r.contractVersion);
    json::put(j, "exportedAt", r.exportedAt);
    j["source"] = toJson(r.source);
    j["project"] = toJson(r.project);
    j["cast"] = json::toJsonList(r.cast);
    j["locations"] = json::toJsonList(r.locations);
    j["shots"] = json::toJsonList(r.shots);
    j["assets"] = json::toJsonList(r.assets);
    j["proof"] = toJson(r.proof);
    return j;
}

// The label names the document in decode error messages; the contract version, hashes and paths
// are accepted as read.
StoryreelHandoff decodeStoryreelHandoff(std::string_view text) {
    return json::decodeDocument<StoryreelHandoff>(text, "Storyreel handoff");
}

} // namespace reelbase
