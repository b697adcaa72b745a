// The pictures the benchmarks run on. The headline sources are real pixel
// art, frames drawn from the freedroid-data package (testdata/game_frames.h):
// a deck of the game's ship at 320x240 and at 640x480, its tile sheet at
// 640x480, and a sequence scrolling over the deck at 640x480. Noise, in
// which nearly every pixel differs from its neighbours, is the stress case.
// All come in as the dotmag tool brings a picture to the host, 8-bit RGB
// converted with rgb_to_yc.
#pragma once

#include <vector>

#include "bench/frame_file.h"

// Frames of the scrolling sequence.
constexpr int SCROLLING_FRAMES = 25;

// Throws tool_error when the game's files cannot be read.
std::vector<bench_source> load_sources();
