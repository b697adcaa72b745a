// The golden frames' pictures, read where the portable build finds them:
// the sample sprite, and game frames from Debian's freedroid-data and
// crawl-tiles-data packages.
#pragma once

#include <string>
#include <vector>

#include "tests/golden/golden_frames.h"

// The sample sprite (samples/sprite.png).
golden_picture golden_sprite();

// The game frames, or none when either package is not installed.
std::vector<golden_picture> golden_game_frames();

// Set (to anything) by test.sh: missing game data is then a failure, not a skip.
bool game_data_required();
std::string missing_game_data_message();
