#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reelbase {

// One agent model the runtime knows.
struct VornlineAgentModel {
    std::string id;
    std::string displayName;
    bool installed = false;
    std::int64_t recommendedUnifiedMemoryGB = 0;
    std::string servingEngine;
    bool startableByVornline = false;

    bool operator==(const VornlineAgentModel&) const = default;
};

// The runtime's report on Pi; decoded, not interpreted.
struct VornlineAgentPi {
    bool installed = false;
    std::optional<std::string> path;
    std::optional<std::string> version;

    bool operator==(const VornlineAgentPi&) const = default;
};

// The reply of "agent status --json".
struct VornlineAgentStatus {
    std::vector<VornlineAgentModel> models; // in the runtime's order
    VornlineAgentPi pi;

    // Of the models both installed and startable by the runtime, the one with
    // the largest recommendedUnifiedMemoryGB; the earliest wins a tie.
    std::optional<VornlineAgentModel> bestInstalledModel() const;

    bool operator==(const VornlineAgentStatus&) const = default;
};

// Client of the agent runtime's status query.
class VornlineAgentClient {
public:
    explicit VornlineAgentClient(std::string executable) : executable_(std::move(executable)) {}

    const std::string& executable() const { return executable_; }

    // Runs "agent status --json" with our environment and decodes the reply.
    // Throws the runner's ZuzaToolError unchanged, or invalidJSON whose
    // payload begins "vornline agent status: ".
    VornlineAgentStatus status() const;

    bool operator==(const VornlineAgentClient&) const = default;

private:
    std::string executable_;
};

} // namespace reelbase
