// Detailed pixel-art frames for the benchmarks, made from the tiles of
// Debian's crawl-tiles-data package (Dungeon Crawl Stone Soup; the tiles
// are public domain or CC0, see the package's copyright file; read where the
// package installs them, never copied into this repository). Its tiles are
// shaded and anti-aliased, 32 by 32 pixels, the items and monsters drawn
// over the floor through their alpha: few of their pixels are flat and
// many of their neighbourhoods occur once, where Freedroid's flat tiles
// repeat.
#pragma once

#include <string>
#include <vector>

#include "testdata/game_frames.h"

// The package's tile folder: $DOTMAG_CRAWL_DATA when set, else where Debian
// installs it.
std::string crawl_tile_folder();

// True when the tile sheets the frames use are there.
bool crawl_tiles_installed();

// A dungeon of rooms, each with its own floor and walls and items and
// monsters on a quarter of its floor, at 320x240 and at 640x480; and a
// window on the item sheet laid over a floor, at 640x480. Throws
// tool_error when the sheets cannot be read.
std::vector<game_frame> crawl_frames();
