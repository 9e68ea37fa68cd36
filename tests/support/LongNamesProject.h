#pragma once

// A copy of a fixture project whose every text field holds one unbroken 60-letter word: ids,
// names, prompts, notes, summaries, messages, model names, the treatment's texts. Only the
// words the studio compares or resolves stay as they are (statuses, kinds, content types,
// hashes, times, contract names), so gates still wait and cuts still play. An id maps to the
// same word wherever it is used, and media named after a shot, a member or a location are
// copied under the new id, so keyframes, clips and masters still show.
//
//   const auto manifest = reelyard::testing::makeLongNamesProject(dir / "film");
//   long_names_film SOURCE DESTINATION       (tests/tools, for looking at it in the app)

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace reelyard::testing {

inline constexpr std::size_t longWordLength = 60;

class LongWords {
public:
    // The word for `original`: its first letters (digits spelled as letters), a counter in
    // letters that keeps words apart, then "ANDMORE" up to 60 letters (capitals: a word as wide
    // as 60 letters are likely to be).
    const std::string& wordFor(const std::string& original) {
        auto found = m_words.find(original);
        if (found != m_words.end()) {
            return found->second;
        }
        std::string word;
        for (const char c : original) {
            if (word.size() >= 12) {
                break;
            }
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                word += c;
            } else if (c >= '0' && c <= '9') {
                word += char('a' + (c - '0'));
            }
        }
        std::size_t n = m_words.size();
        word += char('a' + n / 26 % 26);
        word += char('a' + n % 26);
        static constexpr std::string_view filler = "ANDMORE";
        for (std::size_t i = 0; word.size() < longWordLength; ++i) {
            word += filler[i % filler.size()];
        }
        return m_words.emplace(original, word).first->second;
    }

    // Every string of `value` made a word, but for the machine fields.
    void rewrite(nlohmann::json& value, const std::string& key = {}) {
        if (value.is_object()) {
            for (auto& [member, field] : value.items()) {
                rewrite(field, member);
            }
        } else if (value.is_array()) {
            for (auto& item : value) {
                rewrite(item, key);
            }
        } else if (value.is_string() && !isMachineField(key)) {
            value = wordFor(value.get<std::string>());
        }
    }

private:
    static bool isMachineField(const std::string& key) {
        static const std::set<std::string> kept = {"contractVersion", "status", "kind",
                                                   "contentType",     "path",   "sha256"};
        const bool time = key.size() > 2 && key.compare(key.size() - 2, 2, "At") == 0;
        return time || kept.count(key) > 0;
    }

    std::map<std::string, std::string> m_words;
};

// Copies `fixture` (a folder of tests/fixtures/projects, or any project folder) into `folder`
// with long words; gives the copy's run manifest.
inline std::filesystem::path makeLongNamesProject(const std::filesystem::path& folder,
                                                  const std::filesystem::path& fixture) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::copy(fixture, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const auto read = [&](const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    };
    nlohmann::json project = read("film-project.json");
    nlohmann::json plan = read("production-plan.json");
    nlohmann::json treatment = read("treatment.json");

    // The ids media files are named after.
    std::set<std::string> named;
    const auto collect = [&](const nlohmann::json& list) {
        if (list.is_array()) {
            for (const auto& item : list) {
                if (item.is_object() && item.contains("id") && item["id"].is_string()) {
                    named.insert(item["id"].get<std::string>());
                }
            }
        }
    };
    if (project.is_object()) {
        collect(project.value("shots", nlohmann::json()));
    }
    if (plan.is_object()) {
        for (const char* list : {"shots", "cast", "locations"}) {
            collect(plan.value(list, nlohmann::json()));
        }
    }

    LongWords words;
    for (nlohmann::json* file : {&project, &plan, &treatment}) {
        words.rewrite(*file);
    }
    if (project.is_object() && project["artifacts"].is_array()) {
        for (auto& artifact : project["artifacts"]) {
            if (!artifact.is_object() || !artifact["path"].is_string()) {
                continue;
            }
            const fs::path path = artifact["path"].get<std::string>();
            const std::string stem = path.stem().string();
            if (!named.count(stem)) {
                continue;
            }
            const fs::path renamed =
                path.parent_path() / (words.wordFor(stem) + path.extension().string());
            artifact["path"] = renamed.string();
            const fs::path from = path.is_absolute() ? path : folder / path;
            const fs::path to = renamed.is_absolute() ? renamed : folder / renamed;
            std::error_code error;
            if (!renamed.is_absolute() && fs::is_regular_file(from, error)) {
                fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
            }
        }
    }
    const auto write = [&](const char* name, const nlohmann::json& value) {
        if (!value.is_null()) {
            std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << value.dump(2);
        }
    };
    write("film-project.json", project);
    write("production-plan.json", plan);
    write("treatment.json", treatment);
    return folder / "run.json";
}

} // namespace reelyard::testing
