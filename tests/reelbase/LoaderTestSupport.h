/*
 * Helpers for the loader tests: a gtest printer for ZuzaBrief that prints its set fields as one
 * JSON object, readers for fixture projects under REELYARD_FIXTURES_DIR, and TempFolder, a
 * canonical mkdtemp folder that writes text or indented JSON files at relative paths and deletes
 * itself. The project builders return parsed fixture JSON that a test can change and write back
 * with writeJson.
 */
#pragma once

// Temporary project folders for the loader tests.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <reelbase/ZuzaModels.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace reelbase {

// Readable failure output for the one record without an encoding that tests compare.
inline void PrintTo(const ZuzaBrief& brief, std::ostream* os) {
    // Optional strings and the duration are printed only when set; the four lists are always
    // printed, empty or not.
    nlohmann::json out = nlohmann::json::object();
    auto text = [&](const char* key, const std::optional<std::string>& value) {
        if (value) {
            out[key] = *value;
        }
    };
    text("audience", brief.audience);
    text("genre", brief.genre);
    text("tone", brief.tone);
    text("rating", brief.rating);
    text("language", brief.language);
    text("platform", brief.platform);
    text("usage", brief.usage);
    if (brief.targetDurationSeconds) {
        out["targetDurationSeconds"] = *brief.targetDurationSeconds;
    }
    out["mustHaves"] = brief.mustHaves;
    out["exclusions"] = brief.exclusions;
    out["references"] = brief.references;
    out["openQuestions"] = brief.openQuestions;
    *os << out.dump();
}

} // namespace reelbase

namespace reelbase::testing {

inline std::filesystem::path fixtureProject(const std::string& name) {
    return std::filesystem::path(REELYARD_FIXTURES_DIR) / "projects" / name;
}

inline std::string readText(const std::filesystem::path& path) {
    // Binary mode passes bytes through unchanged; a file that cannot be opened gives an empty
    // string, on which readJson's parse then throws.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline nlohmann::json readJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(readText(path));
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reelbase-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer and creates the folder with
        // owner-only access.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        // Canonical, so paths compare equal to what the loader standardizes.
        path_ = std::filesystem::canonical(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Owner permissions are added back first so remove_all can enter folders a test made
        // unreadable; errors go to an error_code, so the destructor never throws.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

    // Creates any missing parent folders, replaces an existing file, and returns the full path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path writeJson(const std::string& relative,
                                    const nlohmann::json& value) const {
        return write(relative, value.dump(2));
    }

private:
    std::filesystem::path path_;
};

// The minimal fixture project, as JSON to mutate.
inline nlohmann::json minimalProject() {
    return readJson(fixtureProject("minimal") / "film-project.json");
}

inline nlohmann::json richProject() {
    return readJson(fixtureProject("rich") / "film-project.json");
}
inline nlohmann::json richPlan() {
    return readJson(fixtureProject("rich") / "production-plan.json");
}
inline nlohmann::json richTreatment() {
    return readJson(fixtureProject("rich") / "treatment.json");
}

} // namespace reelbase::testing
