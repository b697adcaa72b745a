// The clip the video benchmarks run on, as the YUV4MPEG2 stream a video
// tool would pipe into dotmag.
#pragma once

#include <string>

// A 4:2:0 8-bit stream of pixel art. For now the sample sprite tiled over
// 320x240 and scrolled a pixel a frame, 60 frames; the shared loader of
// real game frames plugs in here. Throws tool_error when the sprite cannot
// be read.
std::string bench_clip(const std::string& sprite_path);
