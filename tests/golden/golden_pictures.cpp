/*
 * Loads RGB images and turns them into named pictures of host pixels for the golden cases. The
 * names matter, because the cases find their picture by them.
 */
#include "tests/golden/golden_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "testdata/crawl_frames.h"
#include "testdata/game_frames.h"
#include "tools/host_color.h"
#include "tools/png_io.h"

namespace {

// The game frames the golden cases use: a deck and the tile sheet (flat
// tiles), and a dungeon (shaded tiles, where most blocks need a writer).
const char* const GOLDEN_GAME_FRAMES[] = {"deck 320x240", "sheet 640x480", "dungeon 320x240"};

// Converts pixel by pixel in the same order, so the rows stay packed with image.width cells each.
golden_picture to_golden(const std::string& name, const rgb_image& image) {
    golden_picture p;
    p.name = name;
    p.w = image.width;
    p.h = image.height;
    p.pixels.resize(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), p.pixels.begin(), rgb_to_yc);
    return p;
}

}  // namespace

golden_picture golden_sprite() { return to_golden("sprite", read_png(DOTMAG_SAMPLE_SPRITE)); }

std::vector<golden_picture> golden_game_frames() {
    std::vector<golden_picture> pictures;
    // Both packages are needed before either is read, so a half installation gives an empty list
    // and not a partial one.
    if (!game_data_installed() || !crawl_tiles_installed()) return pictures;
    std::vector<game_frame> frames = game_frames();
    for (game_frame& f : crawl_frames()) frames.push_back(std::move(f));
    // Pictures come out in the order of the loaded frames. A listed name that no frame bears is
    // passed over silently, so callers have to check the count.
    for (const game_frame& f : frames)
        for (const char* name : GOLDEN_GAME_FRAMES)
            if (f.name == name) pictures.push_back(to_golden(f.name, f.picture));
    return pictures;
}

bool game_data_required() { return std::getenv("DOTMAG_REQUIRE_GAME_DATA") != nullptr; }

std::string missing_game_data_message() {
    return "the game frames need Debian's freedroid-data package in " + game_data_folder() +
           " and crawl-tiles-data in " + crawl_tile_folder() +
           " (scripts/ensure_packages.sh test installs them)";
}
