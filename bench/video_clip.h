// The clip the video benchmarks run on, as the YUV4MPEG2 stream a video
// tool would pipe into dotmag.
#pragma once

#include <string>

// A 4:2:0 8-bit stream of real pixel art: `frames` frames of `width` by
// `height` scrolling over a deck of Freedroid's ship
// (testdata/game_frames.h), four pixels a frame. Throws tool_error when the
// game data cannot be read.
std::string bench_clip(int width, int height, int frames);
