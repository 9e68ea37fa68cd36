#pragma once

// Turns a project's run manifest into one immutable snapshot of the project
// folder: film-project.json, and production-plan.json and treatment.json when
// present. The loader is the only reader of those files; nothing writes them.

#include <reelbase/Error.h>
#include <reelbase/ZuzaModels.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace reelbase {

// The one open project as a value. Copies are independent; nothing in it
// refers back to the files after loading.
struct ZuzaWorkspaceSnapshot {
    std::filesystem::path root;        // the project folder: runManifest's parent
    std::filesystem::path runManifest; // absolute and lexically normal
    ZuzaProject project;
    std::optional<ZuzaProductionPlan> productionPlan;
    std::optional<ZuzaTreatment> treatment;

    // Where an artifact lies: its path unchanged when it begins with "/",
    // otherwise appended to root as written (no "~" expansion, ".." kept).
    // Pure; does not touch the file system.
    std::filesystem::path artifactURL(const ZuzaArtifact& artifact) const;

    // The record of that kind that stands last in project.artifacts.
    std::optional<ZuzaArtifact> latestArtifact(std::string_view kind) const;

    // The latest "delivery-master", else "final-master", else "rough-cut"
    // whose file exists; older records of a kind are not tried. Tests the
    // file system on every call.
    std::optional<std::filesystem::path> playableCutURL() const;

    bool operator==(const ZuzaWorkspaceSnapshot&) const = default;
};

class ZuzaProjectError : public Error {
public:
    enum class Kind { missingRunManifest, missingProject, unsupportedContract, invalidProject };

    // "No run.json exists at <path>."
    static ZuzaProjectError missingRunManifest(std::filesystem::path manifest);
    // "No film-project.json exists at <path>."
    static ZuzaProjectError missingProject(std::filesystem::path projectFile);
    // "Unsupported film contract: <value>."
    static ZuzaProjectError unsupportedContract(std::string contractVersion);
    // "The film project could not be read: <reason>"
    static ZuzaProjectError invalidProject(std::string reason);

    Kind kind() const { return kind_; }
    // The manifest or project-file location; empty for the other kinds.
    const std::filesystem::path& location() const { return location_; }
    // The contract value found, or the read or decode failure; empty for the other kinds.
    const std::string& detail() const { return detail_; }

    bool operator==(const ZuzaProjectError& other) const {
        return kind_ == other.kind_ && location_ == other.location_ && detail_ == other.detail_;
    }

private:
    ZuzaProjectError(Kind kind, std::filesystem::path location, std::string detail,
                     const std::string& text);

    Kind kind_;
    std::filesystem::path location_;
    std::string detail_;
};

class ZuzaProjectLoader {
public:
    // Loads the project whose run manifest is given (normally ".../run.json";
    // the name is not checked). A relative location is taken against the
    // current directory. Throws ZuzaProjectError and nothing else; never
    // returns a partial snapshot.
    static ZuzaWorkspaceSnapshot load(const std::filesystem::path& runManifest);

    static constexpr std::string_view contractVersion = "vornline/zuza-project.v1";
    static constexpr std::string_view projectFileName = "film-project.json";
    static constexpr std::string_view planFileName = "production-plan.json";
    static constexpr std::string_view treatmentFileName = "treatment.json";

    // A project file larger than this is refused as invalidProject before it
    // is read; it is no film project, and reading it would only exhaust memory.
    static constexpr std::size_t maximumFileSize = std::size_t{256} << 20;
};

} // namespace reelbase
