// The command line: the still-picture command, its form for many pictures
// into a folder, the video command, help, version and the lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/host_color.h"
#include "tools/module_session.h"

enum class tool_command { image, pictures, video, help, version, list_modes, list_colours };

struct tool_arguments {
    tool_command command = tool_command::image;
    enlarge_settings settings{};
    std::optional<frame_capacity> capacity;  // none: fit the enlarged picture
    bool quiet = false;                      // video and pictures: no progress line
    int threads = machine_cores();           // the stand-in host's workers
    bool threads_given = false;              // video: else chosen by the frame size
    bool verbose = false;                    // pictures only: the frame time
    std::optional<rgb8> background;          // pictures only: flatten onto it
    std::string input, output;               // "-" for stdin and stdout
    // Many pictures: the files and folders given, the folder written to.
    std::vector<std::string> inputs;
    std::string output_folder;
    bool recursive = false;  // the input folders' sub-folders too
    bool overwrite = false;  // replace outputs that exist
};

// Throws tool_error naming the argument that is wrong.
tool_arguments parse_arguments(int argc, const char* const* argv);

std::string usage_text();
// The table of modes for scripts: "NUMBER NAME FACTOR" a line.
std::string mode_lines();
