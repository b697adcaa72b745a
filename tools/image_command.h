// The still-picture command: a PNG through func_proc into a PNG, its
// transparency kept or laid over a background colour.
#pragma once

#include "tools/arguments.h"

// With --verbose, prints the module's window title ("dotmag time:N") on
// standard error. Throws tool_error.
void run_image_command(const tool_arguments& arguments);
