/*
 * Maps each of the studio's three failure kinds to an error whose message is that kind's fixed
 * user text. Two errors compare equal when their kinds match.
 */
#pragma once

#include <reelbase/Error.h>

namespace reelyard {

// The application's own failures; what() is the text the user sees.
class StudioError : public reelbase::Error {
public:
    enum class Kind { piRoomUnavailable, noInstalledAgentModel, handoffNotExported };

    explicit StudioError(Kind kind) : reelbase::Error(description(kind)), kind_(kind) {}

    Kind kind() const { return kind_; }
    bool operator==(const StudioError& other) const { return kind_ == other.kind_; }

    static const char* description(Kind kind) {
        switch (kind) {
        case Kind::piRoomUnavailable:
            return "The local Pi room is not ready. Check the vornline and Pi paths in Settings.";
        case Kind::noInstalledAgentModel:
            return "The selected vornline build did not report an installed, startable local "
                   "agent model.";
        case Kind::handoffNotExported:
            return "The film tools could not export the Storyreel handoff.";
        }
        // Reached only for a Kind value outside the enum, such as one cast from an integer; the
        // message is then empty.
        return "";
    }

private:
    Kind kind_;
};

} // namespace reelyard
