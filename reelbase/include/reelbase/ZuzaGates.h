#pragma once

// The five approval gates in pipeline order, and the one that waits for the user.

#include <reelbase/ZuzaModels.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace reelbase {

inline constexpr std::array<std::string_view, 5> kZuzaGates{"brief", "treatment", "production",
                                                            "picture-lock", "delivery"};

// The first gate whose approval status is exactly "pending"; none when no gate waits.
inline std::optional<std::string>
pendingGate(const std::map<std::string, ZuzaApproval>& approvals) {
    for (const std::string_view gate : kZuzaGates) {
        const auto it = approvals.find(std::string(gate));
        if (it != approvals.end() && it->second.status == "pending") {
            return std::string(gate);
        }
    }
    return std::nullopt;
}

} // namespace reelbase
