// Decodes arbitrary bytes as one of the three project files; the first byte
// chooses which. A ZuzaProjectError is the only acceptable failure: any other
// exception escapes and fails the run, as does a crash or a sanitizer report.
// What decodes must also survive encoding and decoding again unchanged.

#include "Json.h"
#include "ZuzaModelsJson.h"
#include "ZuzaProjectFiles.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace reelbase;

template <typename T> void expectRoundTrip(const T& record) {
    json::Path root;
    if (!(json::decode<T>(toJson(record), root) == record)) {
        std::abort();
    }
}

void decodeProject(std::string_view bytes) {
    ZuzaProject project = detail::decodeProjectFile(bytes);
    for (const auto& [gate, approval] : project.approvals) {
        expectRoundTrip(approval);
    }
    for (const auto& request : project.reviewRequests) {
        expectRoundTrip(request);
    }
    for (const auto& issue : project.issues) {
        expectRoundTrip(issue);
    }
    for (const auto& artifact : project.artifacts) {
        expectRoundTrip(artifact);
    }
    expectRoundTrip(project.proof);
    expectRoundTrip(project.production);
    (void)project.proof.completedCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            decodeProject(bytes);
            break;
        case 1:
            expectRoundTrip(detail::decodePlanFile(bytes));
            break;
        default:
            expectRoundTrip(detail::decodeTreatmentFile(bytes));
            break;
        }
    } catch (const ZuzaProjectError&) {
        // Bad bytes: the loader reports this one error type.
    }
    return 0;
}
