// Decodes arbitrary bytes as one of the three project files; the first byte
// chooses which. A ZuzaProjectError is the only acceptable failure: any other
// exception escapes and fails the run, as does a crash or a sanitizer report.
// What decodes must also survive encoding and decoding again unchanged, and
// the lists decoded while parsing must give what decoding the whole tree gives:
// the same records, or the same first error.

#include "Json.h"
#include "ZuzaModelsJson.h"
#include "ZuzaProjectFiles.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace reelbase;

template <typename T> void expectRoundTrip(const T& record) {
    json::Path root;
    if (!(json::decode<T>(toJson(record), root) == record)) {
        std::abort();
    }
}

// The record decoded from the whole parsed tree, or the error text that gives.
template <typename T> std::variant<T, std::string> wholeTree(std::string_view bytes,
                                                             std::string_view what) {
    try {
        json::Json document = json::parse(bytes, what);
        json::Path root;
        try {
            return json::decode<T>(document, root);
        } catch (const json::DecodeError& error) {
            return std::string(what) + ": " + error.what();
        }
    } catch (const json::DecodeError& error) {
        return std::string(error.what());
    }
}

template <typename T> void expectAsWholeTree(std::string_view bytes, std::string_view what) {
    std::variant<T, std::string> streamed;
    try {
        streamed = json::decodeDocument<T>(bytes, what);
    } catch (const json::DecodeError& error) {
        streamed = std::string(error.what());
    }
    if (!(streamed == wholeTree<T>(bytes, what))) {
        std::abort();
    }
}

void decodeProject(std::string_view bytes) {
    expectAsWholeTree<ZuzaProject>(bytes, ZuzaProjectLoader::projectFileName);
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
            expectAsWholeTree<ZuzaProductionPlan>(bytes, ZuzaProjectLoader::planFileName);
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
