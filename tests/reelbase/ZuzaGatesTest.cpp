/*
 * Checks that pendingGate returns the first gate, in pipeline order rather than map order, whose
 * status is exactly "pending". A different case or a trailing space does not match, and names that
 * are not gates are ignored.
 */
#include <reelbase/ZuzaGates.h>

#include <gtest/gtest.h>

using reelbase::ZuzaApproval;

namespace {

// Builds an approvals map in which only status is set; if a gate is listed twice, the later entry
// wins.
std::map<std::string, ZuzaApproval>
approvals(std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::map<std::string, ZuzaApproval> result;
    for (const auto& [gate, status] : entries) {
        result[gate].status = status;
    }
    return result;
}

TEST(ZuzaGates, PendingGateIsTheFirstPendingInPipelineOrder) {
    struct Case {
        std::map<std::string, ZuzaApproval> approvals;
        std::optional<std::string> expected;
    };
    // Case four expects "production" ahead of "picture-lock", although the map sorts picture-lock
    // first, so pipeline order puts production earlier.
    const Case cases[] = {
        {{}, std::nullopt},
        {approvals({{"brief", "approved"}, {"treatment", "approved"}}), std::nullopt},
        // Map order is alphabetical; pipeline order must win.
        {approvals({{"delivery", "pending"}, {"brief", "pending"}}), "brief"},
        {approvals({{"brief", "approved"}, {"picture-lock", "pending"}, {"production", "pending"}}),
         "production"},
        {approvals({{"brief", "Pending"}, {"treatment", "pending "}}), std::nullopt},
        {approvals({{"review", "pending"}}), std::nullopt}, // not a gate
        {approvals({{"delivery", "pending"}}), "delivery"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reelbase::pendingGate(c.approvals), c.expected);
    }
}

} // namespace
