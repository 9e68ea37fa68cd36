#pragma once

// The rule by which an outside program's JSON reply is read: standard output
// must hold exactly one JSON document (white space around it aside) that
// decodes as the record; anything else is ZuzaToolError::invalidJSON.

#include "Json.h"

#include <reelbase/ZuzaToolError.h>

#include <string>
#include <string_view>

namespace reelbase {

// `prefix` leads the decoder's description in the error's payload.
template <typename T>
T decodeToolReply(std::string_view standardOutput, std::string_view prefix = {}) {
    try {
        if (standardOutput.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            throw json::DecodeError("reply: standard output is empty, expected JSON");
        }
        return json::decodeDocument<T>(standardOutput, "reply");
    } catch (const json::DecodeError& error) {
        throw ZuzaToolError::invalidJSON(std::string(prefix) + error.what());
    }
}

} // namespace reelbase
