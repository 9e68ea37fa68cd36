/*
 * Builds three JSON documents for a large film project in memory (a project record, a production
 * plan and a treatment) and writes them, with a placeholder run file, into a fresh temporary
 * folder. Every record refers to shots through shotId, so the plan's shots, the project's shots,
 * its review requests and its artifact paths all use ids in the range S0001 to S2000. BenchProject
 * owns that folder for its lifetime and keeps the written text so that benchmarks can report how
 * many bytes they parsed. It removes everything when destroyed, and project() hands out one shared
 * default instance.
 */
#pragma once

// A large generated film project for the benchmarks: 2,000 planned shots, 20,000 artifact
// records and 5,000 review requests, written to a temporary folder.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace bench {

namespace fs = std::filesystem;
using nlohmann::json;

inline constexpr int kShots = 2000;
inline constexpr int kArtifacts = 20000;
inline constexpr int kReviewRequests = 5000;

// Numbers shots from one with four zero-padded digits, so index 0 gives S0001 and index 1999 gives
// S2000. The 16-byte buffer fits the text of any int.
inline std::string shotId(int i) {
    char id[16];
    std::snprintf(id, sizeof id, "S%04d", i + 1);
    return id;
}

// Artifacts cycle through the five kinds by index, and only the keyframe kind (i % 5 == 0) is
// labelled image/png. Each artifact's shot is i % kShots, so artifact 2000 points at S0001 again.
// Artifact 7 becomes media/dialogue/S0008-7.bin with 1,000,259 bytes.
inline json makeProject(bool shotMedia = false) {
    json artifacts = json::array();
    const char* kinds[] = {"shot-keyframe", "shot-clip", "dialogue", "sound-effect",
                           "review-frame"};
    for (int i = 0; i < kArtifacts; ++i) {
        std::string kind = kinds[i % 5];
        // The digest is 64 copies of one hex digit picked by i % 16, so it has a digest's length
        // while its value repeats every 16 artifacts.
        artifacts.push_back({{"bytes", 1000000 + i * 37},
                             {"contentType", i % 5 == 0 ? "image/png" : "video/mp4"},
                             {"createdAt", "2026-02-03T11:00:00Z"},
                             {"kind", kind},
                             {"path", "media/" + kind + "/" + shotId(i % kShots) + "-" +
                                          std::to_string(i) + ".bin"},
                             {"sha256", "sha256:" + std::string(64, "0123456789abcdef"[i % 16])},
                             {"source", "generator"}});
    }
    // This grows the array from 20,000 to 24,000 entries, a keyframe and then a clip per shot.
    // Their paths, such as media/frames/S0001.png, are the names BenchProject::linkShotMedia
    // creates.
    if (shotMedia) {
        // One keyframe and one clip per planned shot, after everything else, as the film tools
        // record them when a shot is made.
        for (int i = 0; i < kShots; ++i) {
            for (const auto& [kind, path] :
                 {std::pair<std::string, std::string>{"shot-keyframe",
                                                      "media/frames/" + shotId(i) + ".png"},
                  std::pair<std::string, std::string>{"shot-clip",
                                                      "media/clips/" + shotId(i) + ".mp4"}}) {
                artifacts.push_back(
                    {{"bytes", 20000},
                     {"contentType", kind == "shot-clip" ? "video/mp4" : "image/png"},
                     {"createdAt", "2026-02-03T12:00:00Z"},
                     {"kind", kind},
                     {"path", path},
                     {"sha256", "sha256:" + std::string(64, 'a')},
                     {"source", "generator"}});
            }
        }
    }
    json requests = json::array();
    // Each shot gets two or three requests, since indices 0 to 999 recur three times. Every third
    // request, starting with request 0, is applied, 1,667 in all, and archivedTake cycles 0 to 3.
    for (int i = 0; i < kReviewRequests; ++i) {
        requests.push_back(
            {{"shotId", shotId(i % kShots)},
             {"note", "Tighten the framing and keep the lamp lit in the background."},
             {"status", i % 3 == 0 ? "applied" : "pending"},
             {"recordedAt", "2026-02-04T08:00:00Z"},
             {"archivedTake", i % 4}});
    }
    json shots = json::array();
    for (int i = 0; i < kShots; ++i) {
        shots.push_back(
            {{"id", shotId(i)}, {"status", "accepted"}, {"take", 1}, {"selectedCandidate", 0}});
    }
    json models = {
        {"imageMaster", "m"}, {"imageShot", "m"}, {"video", "m"}, {"visionInspector", "m"},
        {"speechAsr", "m"},   {"speechTts", "m"}, {"sfx", "m"},   {"music", "m"}};
    json proof = json::object();
    for (const char* flag : {"creation", "clips", "assembly", "dialogue", "sound", "captions",
                             "inspection", "review", "humanReview", "delivery"}) {
        proof[flag] = true;
    }
    // nlohmann::json keeps object keys in a sorted map, so the dumped file lists them
    // alphabetically whatever order they appear in here.
    return {{"contractVersion", "vornline/zuza-project.v1"},
            {"projectId", "bench"},
            {"title", "Bench"},
            {"idea", "A very long film."},
            {"createdAt", "2026-02-01T08:00:00Z"},
            {"updatedAt", "2026-02-04T15:00:00Z"},
            {"status", "running"},
            {"phase", "production"},
            {"brief", {{"target", {{"audience", "all"}}}, {"openQuestions", {"none"}}}},
            {"approvals",
             {{"brief", {{"status", "approved"}}}, {"treatment", {{"status", "pending"}}}}},
            {"departments", json::array()},
            {"shots", shots},
            {"reviewRequests", requests},
            {"jobs", json::array()},
            {"production",
             {{"mode", "studio"},
              {"takesPerShot", 2},
              {"generateScore", true},
              {"inspectGeneratedMedia", true},
              {"maxParallelAgents", 4},
              {"piTimeoutSeconds", 600},
              {"mediaTimeoutSeconds", 900},
              {"models", models}}},
            {"artifacts", artifacts},
            {"proof", proof},
            {"issues", json::array()}};
}

// Seeds derive from the shot index, so S0001 has seed 1000 and selectedSeed 2000. Every shot has
// one dialogue line and one sound effect.
inline json makePlan() {
    json shots = json::array();
    for (int i = 0; i < kShots; ++i) {
        shots.push_back(
            {{"id", shotId(i)},
             {"purpose", "Move the story one beat on"},
             {"framePrompt", "Wide shot of the harbour at dusk, rain, lamp light on wet stone"},
             {"prompt", "Slow push in as the boat rounds the point"},
             {"durationSeconds", 4.5},
             {"seed", 1000 + i},
             {"characters", {"mara", "tomas"}},
             {"location", "harbour"},
             {"dialogue",
              {{{"speaker", "mara"},
                {"text", "Not tonight."},
                {"startSeconds", 1.25},
                {"delivery", "whispered"}}}},
             {"soundEffects",
              {{{"prompt", "Waves on stone"},
                {"startSeconds", 0},
                {"durationSeconds", 4.5},
                {"levelDb", -12.5},
                {"seed", 7}}}},
             {"transition", "cut"},
             {"status", "accepted"},
             {"take", 1},
             {"selectedSeed", 2000 + i}});
    }
    // The planned length is 2,000 shots of 4.5 seconds each, 9,000 seconds. The cast and location
    // ids match those every shot names.
    return {
        {"contractVersion", "vornline/zuza-production-plan.v1"},
        {"projectId", "bench"},
        {"title", "Bench"},
        {"createdAt", "2026-02-01T12:00:00Z"},
        {"target", {{"fps", 24}, {"width", 1920}, {"height", 1080}}},
        {"scorePrompt", "Cello"},
        {"cast",
         {{{"id", "mara"}, {"name", "Mara"}, {"visual", "v"}, {"wardrobe", "w"}, {"voice", "v"}},
          {{"id", "tomas"},
           {"name", "Tomas"},
           {"visual", "v"},
           {"wardrobe", "w"},
           {"voice", "v"}}}},
        {"locations",
         {{{"id", "harbour"}, {"name", "Harbour"}, {"visual", "v"}, {"ambience", "a"}}}},
        {"shots", shots},
        {"plannedDurationSeconds", 4.5 * kShots}};
}

inline json makeTreatment() {
    return {{"title", "Bench"},    {"logline", "l"},           {"synopsis", "s"},
            {"theme", "t"},        {"beats", {"a", "b", "c"}}, {"visualLanguage", "v"},
            {"soundLanguage", "s"}};
}

// The generated project, written once, removed at exit. With `shotMedia`, every planned shot
// also has a keyframe and a clip: links to the rich fixture's media, six of each taken in turn,
// so each shot has a file of its own to decode.
struct BenchProject {
    fs::path folder;
    std::vector<std::string> files; // the bytes of the three JSON files

    // mkdtemp fills in the pattern's six X characters in place. If it fails the process aborts,
    // since nothing could be written. The project is written before the links and the other two
    // files, and files keeps that order.
    explicit BenchProject(bool shotMedia = false) {
        std::string pattern = (fs::temp_directory_path() / "reelbase-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        std::ofstream(folder / "run.json") << "{}";
        write("film-project.json", makeProject(shotMedia));
        if (shotMedia) {
            linkShotMedia();
        }
        write("production-plan.json", makePlan());
        write("treatment.json", makeTreatment());
    }
    // The error_code overload means a failed removal is ignored rather than thrown from a
    // destructor.
    ~BenchProject() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Shot i links to fixture S0(i % 6 + 1), so S0008 gets S02 and S0007 reuses S01.
    // REELYARD_FIXTURES_DIR must be defined at compile time. Without an error_code, create_symlink
    // throws if a link already exists.
    void linkShotMedia() const {
        const fs::path media = fs::path(REELYARD_FIXTURES_DIR) / "projects/rich/media";
        fs::create_directories(folder / "media/frames");
        fs::create_directories(folder / "media/clips");
        for (int i = 0; i < kShots; ++i) {
            const std::string fixture = "S0" + std::to_string(i % 6 + 1);
            fs::create_symlink(media / "frames" / (fixture + ".png"),
                               folder / "media/frames" / (shotId(i) + ".png"));
            fs::create_symlink(media / "clips" / (fixture + ".mp4"),
                               folder / "media/clips" / (shotId(i) + ".mp4"));
        }
    }
    void write(const std::string& name, const json& value) {
        files.push_back(value.dump(2));
        std::ofstream(folder / name, std::ios::binary) << files.back();
    }
    // Counts only the three JSON texts, not run.json or the links.
    std::size_t bytes() const {
        std::size_t total = 0;
        for (const auto& file : files) {
            total += file.size();
        }
        return total;
    }
};

// Built on the first call with no shot media. The static is destroyed at exit, which deletes its
// folder.
inline BenchProject& project() {
    static BenchProject instance;
    return instance;
}

} // namespace bench
