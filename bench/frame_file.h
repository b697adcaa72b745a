// The pictures the benchmarks run on, and their file: the portable benchmark
// program writes them (it can read PNG), the 32-bit one run under Wine
// reads them, so that both builds time the same frames.
#pragma once

#include <string>
#include <vector>

#include "frame/pixel_yc.h"

// One benchmark source: a still picture (one frame) or a sequence of frames
// of one size, each w by h cells in packed rows.
struct bench_source {
    std::string name;
    int w, h;
    std::vector<std::vector<PIXEL_YC>> frames;
};

// One of the module's modes as the portable build's table of modes gives
// it, for the 32-bit host, which cannot link that table.
struct frame_mode {
    int number;
    std::string name;
    int factor;
};

// What the file holds: the modes in the table's order, and the sources.
struct bench_frames {
    std::vector<frame_mode> modes;
    std::vector<bench_source> sources;
};

// The file: "DMFR", the number of modes, then each mode's number, factor,
// name length and name; the number of sources, then each source's name
// length, name, w, h, frame count and frames; all numbers 32-bit
// little-endian.
bool write_frame_file(const std::string& path, const bench_frames& frames);
// False when the file cannot be read or is not such a file; sizes beyond
// MAX_FRAME_SIDE, counts beyond MAX_FRAMES or factors beyond MAX_FACTOR
// are refused.
bool read_frame_file(const std::string& path, bench_frames* frames);

constexpr int MAX_FRAME_SIDE = 4096;
constexpr int MAX_FRAMES = 1000;
constexpr int MAX_FACTOR = 8;

// "deck 640x480", as the tables head its column.
std::string source_title(const bench_source& source);

// Copies a frame of the source into the top-left corner of a frame buffer
// whose rows are `stride` pixels long.
void place_picture(const bench_source& source, const std::vector<PIXEL_YC>& frame,
                   PIXEL_YC* buffer, int stride);
