// Many pictures in one run: dotmag [OPTIONS] IN... -o DIR. The pictures
// are shared out among worker processes, each with the module loaded into
// a stand-in host of its own (the module keeps its working memory and
// tolerances module-wide, so one process runs one host) and a share of
// the threads; each takes the next picture when it has finished one. A
// progress line on a terminal shows the pictures done and the time left;
// at the end every failed picture is listed with its reason.
#pragma once

#include "tools/arguments.h"

// Throws tool_error when nothing could be started, or when a picture
// failed, after listing the failures on standard error.
void run_pictures_command(const tool_arguments& arguments);
