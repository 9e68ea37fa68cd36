/*
 * Builds the JSON for a small film project: a project record, a production plan with cast,
 * location and shots, artifacts and a treatment. writeProject puts these into a folder, using the
 * file names ZuzaProjectLoader declares, so the handoff tests can load a real project from disk.
 * Callers start from projectJson and planJson, change fields such as shots, target or artifacts,
 * and then call writeProject.
 */
#pragma once

// A small film project written into a temporary folder, for the handoff tests.

#include "StoryreelTempFolder.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace storyreel_test {

namespace fs = std::filesystem;

// Produces one artifact record; only kind, path and hash vary, while bytes, content type, creation
// time and source are fixed.
inline nlohmann::json artifactJson(const std::string& kind, const std::string& path,
                                   const std::string& sha256) {
    return {{"bytes", 11},
            {"contentType", "image/png"},
            {"createdAt", "2026-01-01T00:00:00Z"},
            {"kind", kind},
            {"path", path},
            {"sha256", sha256},
            {"source", "zuza-tools"}};
}

// Builds a complete project record with empty lists; callers that need artifacts set the
// "artifacts" key themselves.
inline nlohmann::json projectJson() {
    nlohmann::json models = {
        {"imageMaster", "m"}, {"imageShot", "s"}, {"video", "v"}, {"visionInspector", "i"},
        {"speechAsr", "a"},   {"speechTts", "t"}, {"sfx", "x"},   {"music", "u"}};
    // All ten proof flags start false; then clips alone is set true.
    nlohmann::json proof = nlohmann::json::object();
    for (const char* flag : {"creation", "clips", "assembly", "dialogue", "sound", "captions",
                             "inspection", "review", "humanReview", "delivery"}) {
        proof[flag] = false;
    }
    proof["clips"] = true;
    return {{"contractVersion", "vornline/zuza-project.v1"},
            {"projectId", "p1"},
            {"title", "Night Ferry"},
            {"idea", "A ferry crosses at night."},
            {"createdAt", "2026-01-01T00:00:00Z"},
            {"updatedAt", "2026-01-02T00:00:00Z"},
            {"status", "running"},
            {"phase", "delivery"},
            {"brief", nlohmann::json::object()},
            {"approvals", nlohmann::json::object()},
            {"departments", nlohmann::json::array()},
            {"shots", nlohmann::json::array()},
            {"reviewRequests", nlohmann::json::array()},
            {"jobs", nlohmann::json::array()},
            {"production",
             {{"mode", "full"},
              {"takesPerShot", 1},
              {"generateScore", false},
              {"inspectGeneratedMedia", false},
              {"maxParallelAgents", 1},
              {"piTimeoutSeconds", 60},
              {"mediaTimeoutSeconds", 60},
              {"models", models}}},
            {"artifacts", nlohmann::json::array()},
            {"proof", proof},
            {"issues", nlohmann::json::array()}};
}

// Builds one shot that refers to cast member c1 and location l1, both defined in planJson, with
// one dialogue line and one sound effect.
inline nlohmann::json shotJson(const std::string& id, double durationSeconds) {
    return {{"id", id},
            {"purpose", "establish"},
            {"framePrompt", "a ferry at night"},
            {"prompt", "the ferry moves"},
            {"durationSeconds", durationSeconds},
            {"seed", 3},
            {"characters", {"c1"}},
            {"location", "l1"},
            {"dialogue",
             {{{"speaker", "c1"}, {"text", "Cold."}, {"startSeconds", 0.5}, {"delivery", "low"}}}},
            {"soundEffects",
             {{{"prompt", "waves"},
               {"startSeconds", 0.0},
               {"durationSeconds", 1.5},
               {"levelDb", -12.5},
               {"seed", 9}}}},
            {"transition", "cut"},
            {"status", "approved"},
            {"take", 2}};
}

// The plan has a single shot s1 by default; the handoff fixture replaces the whole shots list.
inline nlohmann::json planJson() {
    return {
        {"contractVersion", "vornline/zuza-production-plan.v1"},
        {"projectId", "p1"},
        {"title", "Plan title"},
        {"createdAt", "2026-01-01T00:00:00Z"},
        {"target", nlohmann::json::object()},
        {"scorePrompt", "strings"},
        {"cast",
         {{{"id", "c1"},
           {"name", "Ana"},
           {"visual", "v"},
           {"wardrobe", "coat"},
           {"voice", "alto"}}}},
        {"locations",
         {{{"id", "l1"}, {"name", "Deck"}, {"visual", "wet"}, {"ambience", "wind"}, {"seed", 4}}}},
        {"shots", {shotJson("s1", 1.25)}},
        {"plannedDurationSeconds", 60}};
}

// Every treatment field is set, so it decodes as a complete record.
inline nlohmann::json treatmentJson() {
    return {{"title", "T"},
            {"logline", "A crossing."},
            {"synopsis", "They cross."},
            {"theme", "distance"},
            {"beats", {"one"}},
            {"visualLanguage", "dark"},
            {"soundLanguage", "quiet"}};
}

// Writes a project folder; a null plan or treatment leaves its file out
// (removing one written before).
inline void writeProject(const fs::path& root, const nlohmann::json& project,
                         const nlohmann::json& plan, const nlohmann::json& treatment) {
    // run.json is only "{}"; it is the path the handoff fixture passes to ZuzaProjectLoader::load.
    writeText(root / "run.json", "{}");
    writeText(root / std::string(reelbase::ZuzaProjectLoader::projectFileName), project.dump());
    fs::path planFile = root / std::string(reelbase::ZuzaProjectLoader::planFileName);
    fs::path treatmentFile = root / std::string(reelbase::ZuzaProjectLoader::treatmentFileName);
    // Both files are removed first, so a call with a null argument also drops a file left by an
    // earlier call; removing a missing file is not an error.
    fs::remove(planFile);
    fs::remove(treatmentFile);
    // A nullptr argument converts to a null json, which is the signal to skip the file.
    if (!plan.is_null()) {
        writeText(planFile, plan.dump());
    }
    if (!treatment.is_null()) {
        writeText(treatmentFile, treatment.dump());
    }
}

} // namespace storyreel_test
