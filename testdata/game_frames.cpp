/*
 * Turns a text map and a tile sheet into pictures, and cuts fixed or moving windows out of them.
 * Data runs one way: the map text is narrowed to one level's section, parsed into a deck_map, then
 * painted tile by tile from the sheet into one large picture that crop takes windows from. Nothing
 * is cached, so each draw_level call looks up the folder and reads both files again. Malformed map
 * data ends in a tool_error, while crop leaves its bounds to the caller.
 */
#include "testdata/game_frames.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "tools/tool_error.h"

namespace {

constexpr const char* DEFAULT_FOLDER = "/usr/share/games/freedroid";
constexpr const char* MAP_FILE = "/map/Paradroid.maps";
constexpr const char* TILE_SHEET = "/graphics/classic_theme/map_blocks.png";

// The sheet holds one row of tiles for each deck colour; tiles are 64 by
// 64 pixels with two pixels between them.
constexpr int TILE = 64;
constexpr int TILE_PITCH = 66;

// The deck that the headline frames and the scrolling sequence show:
// "engineering", the widest.
constexpr int HEADLINE_LEVEL = 1;

// Tile (tx, ty) is at ty * width + tx; its value picks the column of the tile sheet and colour
// picks the row.
struct deck_map {
    int width = 0, height = 0, colour = 0;
    std::vector<int> tiles;  // rows packed
};

bool is_file(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// An empty file gives an empty string here; the error then comes from level_section, which finds
// no level in it.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw tool_error(path + ": cannot open (is freedroid-data installed?)");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after `label` in `section`.
int number_after(const std::string& section, const std::string& label, const std::string& what) {
    // The first match counts, so the section must hold one level only. atoi skips blanks before
    // the number and gives 0 where there is none; read_deck rejects that for a width or height,
    // but a colour of 0 is valid.
    const std::size_t at = section.find(label);
    if (at == std::string::npos) throw tool_error("map file: no " + what);
    return std::atoi(section.c_str() + at + label.size());
}

// One level's section of the map file: from its "Levelnumber: N" to the
// next level's.
std::string level_section(const std::string& text, int level) {
    const std::string label = "Levelnumber:";
    for (std::size_t at = text.find(label); at != std::string::npos;
         at = text.find(label, at + 1)) {
        if (std::atoi(text.c_str() + at + label.size()) != level) continue;
        const std::size_t end = text.find(label, at + 1);
        // Cutting at the next label keeps a field missing from this level from being taken from a
        // later one. The last level runs to the end of the text.
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    throw tool_error("map file: no level " + std::to_string(level));
}

deck_map read_deck(const std::string& text, int level) {
    const std::string section = level_section(text, level);
    deck_map map;
    map.width = number_after(section, "xlen of this level:", "width");
    map.height = number_after(section, "ylen of this level:", "height");
    map.colour = number_after(section, "color of this level:", "colour");
    const std::size_t begin = section.find("begin_map");
    const std::size_t end = section.find("begin_waypoints");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw tool_error("map file: level " + std::to_string(level) + " has no map");
    std::istringstream numbers(section.substr(begin + 9, end - begin - 9));
    // Reading stops at the first thing that is not a number, so stray text shows up as a wrong
    // tile count below.
    for (int tile; numbers >> tile;) map.tiles.push_back(tile);
    // The signs are tested before the product is formed. draw_level indexes tiles by width and
    // height without a check of its own and relies on this one.
    if (map.width <= 0 || map.height <= 0 ||
        map.tiles.size() != static_cast<std::size_t>(map.width) * map.height)
        throw tool_error("map file: level " + std::to_string(level) + " is malformed");
    return map;
}

void draw_tile(const rgb_image& sheet, int tile, int colour, rgb_image& out, int ox, int oy) {
    // Tile 3 of colour 1 starts at (198, 66). The last tile needs no gap after it, so the bounds
    // below add TILE and not TILE_PITCH.
    const int sx = TILE_PITCH * tile, sy = TILE_PITCH * colour;
    if (tile < 0 || colour < 0 || sx + TILE > sheet.width || sy + TILE > sheet.height)
        throw tool_error("map file: tile " + std::to_string(tile) + " of colour " +
                         std::to_string(colour) + " is not in the tile sheet");
    for (int y = 0; y < TILE; ++y)
        std::copy_n(sheet.pixels.begin() + static_cast<std::ptrdiff_t>(sy + y) * sheet.width + sx,
                    TILE,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(oy + y) * out.width + ox);
}

}  // namespace

std::string game_data_folder() {
    const char* folder = std::getenv("DOTMAG_GAME_DATA");
    // A variable set to nothing counts as unset. The file constants start with a slash, so the
    // folder needs none at its end.
    return folder != nullptr && *folder != '\0' ? folder : DEFAULT_FOLDER;
}

bool game_data_installed() {
    return is_file(game_data_folder() + MAP_FILE) && is_file(game_data_folder() + TILE_SHEET);
}

rgb_image draw_level(int level) {
    const deck_map map = read_deck(read_text(game_data_folder() + MAP_FILE), level);
    const rgb_image sheet = read_png(game_data_folder() + TILE_SHEET);
    rgb_image out;
    out.width = map.width * TILE;
    out.height = map.height * TILE;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int ty = 0; ty < map.height; ++ty)
        for (int tx = 0; tx < map.width; ++tx)
            draw_tile(sheet, map.tiles[static_cast<std::size_t>(ty) * map.width + tx], map.colour,
                      out, tx * TILE, ty * TILE);
    return out;
}

rgb_image crop(const rgb_image& picture, int x, int y, int width, int height) {
    rgb_image out;
    out.width = width;
    out.height = height;
    out.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = y; row < y + height; ++row) {
        // There is no bounds check: a window past the right edge would take pixels from the next
        // row. Only the colours are copied, not the alpha.
        const auto from = picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.width + x;
        out.pixels.insert(out.pixels.end(), from, from + width);
    }
    return out;
}

std::vector<game_frame> game_frames() {
    const rgb_image deck = draw_level(HEADLINE_LEVEL);
    const rgb_image sheet = read_png(game_data_folder() + TILE_SHEET);
    // The fixed windows need a deck of at least 1664 by 768 pixels, 26 by 12 tiles. On the sheet,
    // 1320 is 20 * 66, the left edge of a tile.
    return {{"deck 320x240", crop(deck, 1344, 256, 320, 240)},
            {"deck 640x480", crop(deck, 192, 288, 640, 480)},
            {"sheet 640x480", crop(sheet, 1320, 0, 640, 480)}};
}

std::vector<rgb_image> scrolling_deck(int width, int height, int count, int step) {
    const rgb_image deck = draw_level(HEADLINE_LEVEL);
    const int travel = deck.width - width;
    const int y = std::max(0, (deck.height - height) / 2);
    std::vector<rgb_image> frames;
    // A negative count would turn into a huge size here; clamped to 0, it gives an empty result.
    frames.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        // Back and forth: positions 0, step, ... travel, ... step, 0, ...
        const int position = travel > 0 ? (k * step) % (2 * travel) : 0;
        // The second half of the cycle is mirrored. With travel 100 and step 30, positions 0, 30,
        // 60, 90, 120, 150, 180, 10 give x = 0, 30, 60, 90, 80, 50, 20, 10, so the ends are hit
        // exactly only when the step fits.
        const int x = position <= travel ? position : 2 * travel - position;
        frames.push_back(crop(deck, x, y, width, height));
    }
    return frames;
}
