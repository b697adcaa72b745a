// The still-picture command: a PNG through one func_proc call into a PNG.
#pragma once

#include "tools/arguments.h"

// Prints the module's window title ("dotmag time:N") on standard output.
// Throws tool_error.
void run_image_command(const tool_arguments& arguments);
