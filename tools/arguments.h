// The command line: the still-picture command, the video command, help
// and version.
#pragma once

#include <optional>
#include <string>

#include "tools/host_color.h"
#include "tools/module_session.h"

enum class tool_command { image, video, help, version, list_modes };

struct tool_arguments {
    tool_command command = tool_command::image;
    enlarge_settings settings{};
    std::optional<frame_capacity> capacity;  // none: fit the enlarged picture
    bool quiet = false;                      // video only
    int threads = 0;                         // the stand-in host's workers; 0: by the frame size
    bool verbose = false;                    // pictures only: the frame time
    std::optional<rgb8> background;          // pictures only: flatten onto it
    std::string input, output;               // "-" for stdin and stdout
};

// Throws tool_error naming the argument that is wrong.
tool_arguments parse_arguments(int argc, const char* const* argv);

std::string usage_text();
// The table of modes for scripts: "NUMBER NAME FACTOR" a line.
std::string mode_lines();
