#pragma once

#include <stdexcept>
#include <string>

namespace reelbase {

// Base of every Reelbase error. what() is the exact text the user sees.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace reelbase
