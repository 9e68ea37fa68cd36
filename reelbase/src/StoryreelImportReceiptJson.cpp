/*
 * Reads and writes the editor's import receipt under snake-case keys. Only ok and project_id are
 * required; the episode id, the three import counts and the project URL are optional, so a dry-run
 * reply that omits them still decodes. StoryreelClient reads the tool's reply through this
 * decoder.
 */
#include "StoryreelImportReceiptJson.h"

namespace reelbase {

StoryreelImportReceipt decodeRecord(const json::Object& o, json::Tag<StoryreelImportReceipt>) {
    StoryreelImportReceipt r;
    r.ok = o.required<bool>("ok");
    r.projectId = o.required<std::string>("project_id");
    r.episodeId = o.optional<std::string>("episode_id");
    r.importedScenes = o.optional<std::int64_t>("imported_scenes");
    r.importedShots = o.optional<std::int64_t>("imported_shots");
    r.importedAssets = o.optional<std::int64_t>("imported_assets");
    r.projectURL = o.optional<std::string>("project_url");
    return r;
}

// Mirrors the decoder's keys; absent optional counts and ids are left out of the output.
nlohmann::json toJson(const StoryreelImportReceipt& r) {
    nlohmann::json j = nlohmann::json::object();
    json::put(j, "ok", r.ok);
    json::put(j, "project_id", r.projectId);
    json::put(j, "episode_id", r.episodeId);
    json::put(j, "imported_scenes", r.importedScenes);
    json::put(j, "imported_shots", r.importedShots);
    json::put(j, "imported_assets", r.importedAssets);
    json::put(j, "project_url", r.projectURL);
    return j;
}

} // namespace reelbase
