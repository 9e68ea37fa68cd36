#pragma once

// The JSON replies of the film tools' subcommands. Keys are the field names;
// optional fields may be absent or null; keys a record does not list are ignored.

#include <reelbase/ZuzaModels.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reelbase {

// The reply of "status".
struct ZuzaStatusResponse {
    std::string contractVersion;
    std::string runId;
    std::string projectId;
    std::string title;
    std::string status;
    std::string phase;
    std::optional<std::string> nextGate;
    std::vector<std::string> openQuestions;
    std::map<std::string, ZuzaApproval> approvals; // by gate word
    std::map<std::string, std::int64_t> taskCounts;
    std::int64_t shots = 0;
    std::vector<ZuzaReviewRequest> reviewRequests;
    std::int64_t jobs = 0;
    std::int64_t artifacts = 0;
    std::vector<ZuzaIssue> issues;
    ZuzaProof proof;
    std::string productionMode;
    std::int64_t takesPerShot = 0;
    std::string projectDirectory;
    std::string runManifest;
    std::optional<std::string> reviewPackage;

    bool operator==(const ZuzaStatusResponse&) const = default;
};

// The reply of "export-storyreel". Only decoded; `ok` is the caller's to judge.
struct ZuzaStoryreelExportReceipt {
    bool ok = false;
    std::string contractVersion;
    std::string manifest; // the handoff file the film tools wrote
    std::string manifestSha256;
    std::string projectId;
    std::int64_t shots = 0;
    std::int64_t assets = 0;
    std::int64_t bytes = 0;
    std::optional<std::string> runId;

    bool operator==(const ZuzaStoryreelExportReceipt&) const = default;
};

// The reply of "agent ... --print-command": how to start the coding agent.
struct PiAgentLaunchSpec {
    std::vector<std::string> command;
    std::string cwd;
    std::map<std::string, std::string> environment;

    bool operator==(const PiAgentLaunchSpec&) const = default;
};

} // namespace reelbase
