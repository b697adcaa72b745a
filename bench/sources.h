// The pictures every benchmark runs on: the sample sprite tiled, with flat
// areas and hard edges, noise in which nearly every pixel differs from its
// neighbours, and, when freedroid-data is installed, two real game frames
// (a deck of the ship and the tile sheet, 640x480). All come in as the
// dotmag tool brings a picture to the host, 8-bit RGB converted with
// rgb_to_yc.
#pragma once

#include <string>
#include <vector>

#include "host/filter_api.h"

struct bench_source {
    std::string name;
    int w, h;
    std::vector<PIXEL_YC> pixels;  // packed rows of w pixels
};

// The sprite of the PNG file at `path` tiled over 320 by 240, 640 by 360
// pixels of random colours, then the game frames when installed. Throws
// tool_error when a file cannot be read.
std::vector<bench_source> load_sources(const std::string& sprite_path);

// "sprite 320x240", as the ratio table heads its column.
std::string source_title(const bench_source& source);

// Copies the picture into the top-left corner of a frame buffer whose rows
// are `stride` pixels long.
void place_picture(const bench_source& source, PIXEL_YC* buffer, int stride);
