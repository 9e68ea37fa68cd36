#include <reelbase/StoryreelClient.h>

#include "StoryreelImportReceiptJson.h"
#include "ToolReply.h"

#include <reelbase/ZuzaToolClient.h>

#include <vector>

namespace reelbase {

StoryreelImportReceipt StoryreelClient::importZuza(const std::filesystem::path& manifest) const {
    return runImport(manifest, false);
}

StoryreelImportReceipt StoryreelClient::validateZuza(const std::filesystem::path& manifest) const {
    return runImport(manifest, true);
}

StoryreelImportReceipt StoryreelClient::runImport(const std::filesystem::path& manifest,
                                                  bool dryRun) const {
    std::filesystem::path resolved = ZuzaToolClient::resolveExecutable(executable_);

    // Absolute, as a file location's path always is; a relative text that
    // began with "-" would otherwise read as an option. Without a working
    // folder to name (it was removed), "./" keeps it a path: the editor
    // starts in the same folder and finds the same file, if any.
    std::filesystem::path location = manifest;
    if (!manifest.empty() && !manifest.is_absolute()) {
        std::error_code error;
        location = std::filesystem::absolute(manifest, error);
        if (error) {
            location = std::filesystem::path(".") / manifest;
        }
    }
    std::vector<std::string> arguments = {"production", "import-film", location.string()};
    if (dryRun) {
        arguments.emplace_back("--dry-run");
    }
    arguments.emplace_back("--output");
    arguments.emplace_back("json");

    ProcessResult result = ZuzaToolClient(resolved.string()).run(arguments, {});
    return decodeToolReply<StoryreelImportReceipt>(result.stdout);
}

} // namespace reelbase
