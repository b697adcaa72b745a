// A failure the tool reports as one line on standard error, exit status 2.
#pragma once

#include <stdexcept>

struct tool_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
