// The command line: the still-picture command, the video command, help.
#pragma once

#include <optional>
#include <string>

#include "tools/module_session.h"

enum class tool_command { image, video, help, list_modes };

struct tool_arguments {
    tool_command command = tool_command::image;
    enlarge_settings settings{};
    std::optional<frame_capacity> capacity;  // none: fit the enlarged picture
    bool quiet = false;                      // video only
    std::string input, output;               // video: "-" for stdin and stdout
};

// Throws tool_error naming the argument that is wrong.
tool_arguments parse_arguments(int argc, const char* const* argv);

std::string usage_text();
// The table of modes for scripts: "NUMBER NAME FACTOR" a line.
std::string mode_lines();
