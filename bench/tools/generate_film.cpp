// Writes the benchmarks' generated film into a folder that stays, so the studio can be opened
// on it by hand: generate_film DIR [--media] [--dialogue N] [--idea-bytes N] [--issues N]
// [--requests N]. --media links every shot's keyframe and clip to the rich fixture's media;
// the others make the heavier films (N dialogue lines per shot, an idea of N bytes, N issues,
// N review requests).
#include "GeneratedProject.h"

#include <cstring>
#include <iostream>

namespace {

using bench::json;

// Writes the same two-space indented text as BenchProject, replacing any file already at that
// path.
void writeFile(const bench::fs::path& file, const json& value) {
    std::ofstream(file, std::ios::binary) << value.dump(2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: generate_film DIR [--media] [--dialogue N] [--idea-bytes N] "
                     "[--issues N] [--requests N]\n";
        return 2;
    }
    // Made absolute so that the path printed at the end is absolute too. The folder need not exist
    // yet.
    const bench::fs::path folder = bench::fs::absolute(argv[1]);
    bool media = false;
    // A value of -1 marks an option not given, which keeps the generated default. A value of 0 is
    // real: it empties the idea, the issue list or the request list, or gives every shot no
    // dialogue.
    long dialogue = -1, ideaBytes = -1, issues = -1, requests = -1;
    for (int i = 2; i < argc; ++i) {
        // Consumes the next argument as the number and exits with status 2 if none follows. strtol
        // turns text that is not a number into 0.
        const auto number = [&](long& into) {
            if (i + 1 >= argc) {
                std::cerr << argv[i] << " needs a number\n";
                std::exit(2);
            }
            into = std::strtol(argv[++i], nullptr, 10);
        };
        if (!std::strcmp(argv[i], "--media")) {
            media = true;
        } else if (!std::strcmp(argv[i], "--dialogue")) {
            number(dialogue);
        } else if (!std::strcmp(argv[i], "--idea-bytes")) {
            number(ideaBytes);
        } else if (!std::strcmp(argv[i], "--issues")) {
            number(issues);
        } else if (!std::strcmp(argv[i], "--requests")) {
            number(requests);
        } else {
            std::cerr << "unknown option " << argv[i] << "\n";
            return 2;
        }
    }
    bench::fs::create_directories(folder);
    std::ofstream(folder / "run.json") << "{}";

    json project = bench::makeProject(media);
    if (ideaBytes >= 0) {
        std::string idea;
        // Repeats the sentence past the target, then cuts to exactly ideaBytes, so --idea-bytes 10
        // keeps the first ten bytes of the sentence.
        while (long(idea.size()) < ideaBytes) {
            idea += "The keeper climbs the stair each night and counts the ships that pass. ";
        }
        idea.resize(std::size_t(ideaBytes));
        project["idea"] = idea;
    }
    if (issues >= 0) {
        json list = json::array();
        // Issues name shots cyclically, and every third one, starting with issue 0, is blocking.
        for (long i = 0; i < issues; ++i) {
            list.push_back({{"code", "issue-" + std::to_string(i)},
                            {"message", "Shot " + bench::shotId(int(i % bench::kShots)) +
                                            " needs another look at its framing."},
                            {"blocking", i % 3 == 0}});
        }
        project["issues"] = list;
    }
    if (requests >= 0) {
        json list = json::array();
        for (long i = 0; i < requests; ++i) {
            // The recordedAt minute is 10 + i % 50 and the second is 10 + i / 50 % 50, both two
            // digits from 10 to 59. Request 123 gets minute 33 and second 12, so requests differ
            // in time.
            list.push_back({{"shotId", bench::shotId(int(i % bench::kShots))},
                            {"note", "Tighten the framing and keep the lamp lit."},
                            {"status", i % 3 == 0 ? "applied" : "pending"},
                            {"recordedAt", "2026-02-04T08:" + std::to_string(10 + i % 50) + ":" +
                                               std::to_string(10 + i / 50 % 50) + "Z"},
                            {"archivedTake", i % 4}});
        }
        project["reviewRequests"] = list;
    }
    writeFile(folder / "film-project.json", project);

    json plan = bench::makePlan();
    if (dialogue >= 0) {
        for (auto& shot : plan["shots"]) {
            json lines = json::array();
            // Lines alternate speakers, with even k taking the first cast id, and start 0.05 s
            // apart, so line index 3 starts at 0.15 s.
            for (long k = 0; k < dialogue; ++k) {
                lines.push_back({{"speaker", k % 2 ? "tomas" : "mara"},
                                 {"text", "Line " + std::to_string(k + 1) + " of the scene."},
                                 {"startSeconds", 0.05 * double(k)},
                                 {"delivery", "quiet"}});
            }
            shot["dialogue"] = lines;
        }
    }
    writeFile(folder / "production-plan.json", plan);
    writeFile(folder / "treatment.json", bench::makeTreatment());
    // Unlike BenchProject's links, these calls pass an error_code, so rerunning into a folder that
    // already holds the links keeps them instead of throwing.
    if (media) {
        // The same links the benchmarks make, kept in this folder.
        const bench::fs::path fixture =
            bench::fs::path(REELYARD_FIXTURES_DIR) / "projects/rich/media";
        bench::fs::create_directories(folder / "media/frames");
        bench::fs::create_directories(folder / "media/clips");
        for (int i = 0; i < bench::kShots; ++i) {
            const std::string name = "S0" + std::to_string(i % 6 + 1);
            std::error_code ignored;
            bench::fs::create_symlink(fixture / "frames" / (name + ".png"),
                                      folder / "media/frames" / (bench::shotId(i) + ".png"),
                                      ignored);
            bench::fs::create_symlink(fixture / "clips" / (name + ".mp4"),
                                      folder / "media/clips" / (bench::shotId(i) + ".mp4"),
                                      ignored);
        }
    }
    // The run file's path is the only text on standard output, for a caller to use.
    std::cout << (folder / "run.json").string() << "\n";
    return 0;
}
