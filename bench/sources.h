// The two pictures every benchmark runs on: pixel art with flat areas and
// hard edges, and noise in which nearly every pixel differs from its
// neighbours.
#pragma once

#include <string>
#include <vector>

#include "host/filter_api.h"

struct bench_source {
    const char* name;
    int w, h;
    std::vector<PIXEL_YC> pixels;  // packed rows of w pixels
};

// A 16 by 16 sprite tiled over 320 by 240.
const bench_source& sprite_source();
// 640 by 360 pixels of random colours.
const bench_source& noise_source();

// "sprite 320x240", as the ratio table heads its column.
std::string source_title(const bench_source& source);

// Copies the picture into the top-left corner of a frame buffer whose rows
// are `stride` pixels long.
void place_picture(const bench_source& source, PIXEL_YC* buffer, int stride);
