#pragma once

// Decoding of the three project files from their bytes, shared by the loader
// and the fuzzers. Every failure is a ZuzaProjectError.

#include <reelbase/ZuzaModels.h>

#include <string_view>

namespace reelbase::detail {

// Also refuses a contract other than the project contract (unsupportedContract).
ZuzaProject decodeProjectFile(std::string_view bytes);
ZuzaProductionPlan decodePlanFile(std::string_view bytes);
ZuzaTreatment decodeTreatmentFile(std::string_view bytes);

} // namespace reelbase::detail
