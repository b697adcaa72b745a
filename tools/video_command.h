// The video command: every frame of a YUV4MPEG2 stream through func_proc
// into a YUV4MPEG2 stream of the enlarged frames, in the input's colour
// space and depth, with its frame rate, interlacing, aspect and X tags.
#pragma once

#include "tools/arguments.h"

// Throws tool_error naming the frame (counted from 1) that failed; every
// frame written before it has been flushed whole.
void run_video_command(const tool_arguments& arguments);
