#pragma once

// Helpers for driving the stand-in programs of tests/fakes (their settings
// are documented at the top of tests/fakes/fake_tool.cpp).
//
//   TempDir dir;                                   // removed again at the end
//   ScopedEnv reply("FAKE_VORN_FILM_TOOLS_REPLY", dir.write("r.json", "{...}"));
//   ScopedEnv rec("FAKE_RECORD", dir.path() / "record");
//   ... run fakeProgram("vorn-film-tools") ...
//   FakeRecord run = lastFakeRecord(dir.path() / "record");
//
// Environment changes are process-wide: a test that makes them must not run
// other threads that read the environment meanwhile (the stand-ins it starts
// get a copy at launch, which is fine).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace reelyard::testing {

// <build>/tests/fakes/bin, holding vorn-film-tools, vornline, storyreel, pi
// and fake_tool itself.
inline std::filesystem::path fakeBinDir() {
    return REELYARD_FAKE_BIN_DIR;
}

inline std::filesystem::path fakeProgram(std::string_view name) {
    return fakeBinDir() / std::string(name);
}

// A fresh folder under the system's temporary folder, removed with its
// contents on destruction.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reelyard-test-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `content` to a file below the folder (creating folders on the
    // way) and gives its path.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view content) const {
        std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + file.string());
        }
        return file;
    }

    // Links the stand-in under `name` into `relativeFolder` below this folder.
    std::filesystem::path linkFake(const std::filesystem::path& relativeFolder,
                                   std::string_view name) const {
        std::filesystem::path folder = path_ / relativeFolder;
        std::filesystem::create_directories(folder);
        std::filesystem::path link = folder / std::string(name);
        std::filesystem::create_symlink(fakeProgram("fake_tool"), link);
        return link;
    }

private:
    std::filesystem::path path_;
};

// Writes a small script (creating folders on the way) that its owner may run.
inline void makeExecutable(const std::filesystem::path& file,
                           std::string_view content = "#!/bin/sh\nexit 0\n") {
    namespace fs = std::filesystem;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << content;
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Sets (or, with nullopt, unsets) one environment variable for the scope and
// restores the earlier state afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = ::getenv(name_.c_str())) {
            old_ = old;
        }
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(std::string name, const char* value)
        : ScopedEnv(std::move(name), std::optional<std::string>(value)) {}
    ScopedEnv(std::string name, const std::string& value)
        : ScopedEnv(std::move(name), std::optional<std::string>(value)) {}
    ScopedEnv(std::string name, const std::filesystem::path& value)
        : ScopedEnv(std::move(name), std::optional<std::string>(value.string())) {}
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// What one run of a stand-in saw.
struct FakeRecord {
    int pid = 0;
    std::vector<std::string> argv; // argv[0] included
    std::string cwd;
    std::map<int, std::string> descriptors; // open at start, with their link targets
    std::vector<std::string> environment;   // "NAME=value", in order
    std::string blockedSignals;             // hexadecimal masks from /proc/self/status
    std::string ignoredSignals;

    // The arguments after argv[0].
    std::vector<std::string> arguments() const {
        return argv.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>(argv.begin() + 1, argv.end());
    }
    std::optional<std::string> env(std::string_view name) const {
        for (const std::string& entry : environment) {
            if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                entry[name.size()] == '=') {
                return entry.substr(name.size() + 1);
            }
        }
        return std::nullopt;
    }
};

// Every run recorded in the file, in the order they ended their record.
inline std::vector<FakeRecord> readFakeRecords(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<FakeRecord> runs;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\0', start);
        if (end == std::string::npos) {
            end = data.size();
        }
        std::string item = data.substr(start, end - start);
        start = end + 1;
        std::size_t blank = item.find(' ');
        std::string tag = item.substr(0, blank);
        std::string value = blank == std::string::npos ? std::string() : item.substr(blank + 1);
        if (tag == "run") {
            runs.emplace_back();
            runs.back().pid = std::stoi(value);
        } else if (runs.empty()) {
            throw std::runtime_error("fake record does not start with a run");
        } else if (tag == "arg") {
            runs.back().argv.push_back(value);
        } else if (tag == "cwd") {
            runs.back().cwd = value;
        } else if (tag == "fd") {
            std::size_t space = value.find(' ');
            runs.back().descriptors[std::stoi(value.substr(0, space))] =
                space == std::string::npos ? std::string() : value.substr(space + 1);
        } else if (tag == "sigblk") {
            runs.back().blockedSignals = value;
        } else if (tag == "sigign") {
            runs.back().ignoredSignals = value;
        } else if (tag == "env") {
            runs.back().environment.push_back(value);
        }
    }
    return runs;
}

// The last run recorded in the file; throws when there is none.
inline FakeRecord lastFakeRecord(const std::filesystem::path& file) {
    std::vector<FakeRecord> runs = readFakeRecords(file);
    if (runs.empty()) {
        throw std::runtime_error("no run recorded in " + file.string());
    }
    return runs.back();
}

// The bytes a stand-in writes for STDOUT_BYTES / STDERR_BYTES.
inline std::string fakeBulk(bool standardError, std::size_t size) {
    static constexpr std::string_view out =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-\n";
    static constexpr std::string_view err =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+\n";
    std::string_view pattern = standardError ? err : out;
    std::string bytes;
    bytes.reserve(size + pattern.size());
    while (bytes.size() < size) {
        bytes.append(pattern);
    }
    bytes.resize(size);
    return bytes;
}

} // namespace reelyard::testing
