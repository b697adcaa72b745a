// The still-picture command: a PNG through func_proc into a PNG, its
// transparency kept or laid over a background colour.
#pragma once

#include <string>

#include "tools/arguments.h"
#include "tools/output_file.h"

// With --verbose, prints the module's window title ("dotmag time:N ms") on
// standard error. Throws tool_error.
void run_image_command(const tool_arguments& arguments);

// Enlarges one PNG file ("-": standard input) into another ("-": standard
// output) with the session, made with the arguments' settings, as the
// command does, replacing or keeping a file at the output's path; gives the
// module's window title. Throws tool_error naming the file, or
// std::bad_alloc.
std::string enlarge_png_file(module_session& session, const tool_arguments& arguments,
                             const std::string& input, const std::string& output,
                             existing_file existing);

// The module's window title with the unit of its time: "dotmag time:3 ms".
std::string frame_time_text(const std::string& window_title);
