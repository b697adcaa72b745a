// Real pixel-art frames for the tests and benchmarks, made from the
// pictures of Debian's freedroid-data package (Freedroid classic, GPL-2+;
// the files are read where the package installs them, never copied into
// this repository): the decks of the game's ship drawn from its own map
// file with its classic tile sheet, and the tile sheet itself.
#pragma once

#include <string>
#include <vector>

#include "tools/png_io.h"

// The package's folder: $DOTMAG_GAME_DATA when set, else where Debian
// installs it.
std::string game_data_folder();

// True when the map file and the tile sheet are there.
bool game_data_installed();

// The deck with this level number (0 to 15) drawn whole, 64 by 64 pixels a
// tile. Throws tool_error when the files are missing or the level is not
// in the map file.
rgb_image draw_level(int level);

// The `width` by `height` window of a picture from (x, y), which lies in
// the picture.
rgb_image crop(const rgb_image& picture, int x, int y, int width, int height);

struct game_frame {
    std::string name;  // e.g. "deck 640x480"
    rgb_image picture;
};

// The frames the benchmarks' headline table and the golden hashes use: a
// deck at 320x240 and at 640x480, and the tile sheet at 640x480.
std::vector<game_frame> game_frames();

// `count` frames of `width` by `height` scrolling over one deck, `step`
// pixels a frame to the right, then back to the left, and so on.
std::vector<rgb_image> scrolling_deck(int width, int height, int count, int step);
