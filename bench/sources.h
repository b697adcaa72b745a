// The pictures the benchmarks run on, all real pixel art but the noise.
// Repetitive art from the freedroid-data package (testdata/game_frames.h),
// flat tiles: a deck of the game's ship at 320x240 and at 640x480, its tile
// sheet at 640x480, and a sequence scrolling over the deck at 640x480.
// Detailed art from the crawl-tiles-data package
// (testdata/crawl_frames.h), shaded and anti-aliased tiles: a dungeon at
// 320x240 and at 640x480 and its item sheet at 640x480. Noise, in which
// nearly every pixel differs from its neighbours, is the stress case.
// All come in as the dotmag tool brings a picture to the host, 8-bit RGB
// converted with rgb_to_yc.
#pragma once

#include <vector>

#include "bench/frame_file.h"

// Frames of the scrolling sequence.
constexpr int SCROLLING_FRAMES = 25;

// True when both packages' files are there.
bool sources_installed();

// Throws tool_error when the games' files cannot be read.
std::vector<bench_source> load_sources();
