#include "testdata/crawl_frames.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "tools/png_io.h"
#include "tools/tool_error.h"

namespace {

constexpr const char* DEFAULT_FOLDER = "/usr/share/crawl/dat/tiles";
constexpr const char* FLOOR_SHEET = "/floor.png";
constexpr const char* WALL_SHEET = "/wall.png";
constexpr const char* ITEM_SHEET = "/main.png";
constexpr const char* MONSTER_SHEET = "/player.png";

constexpr int TILE = 32;

// The dungeon: ROOMS_ACROSS by ROOMS_DOWN rooms of ROOM_W by ROOM_H tiles,
// walls included, a door in the middle of each wall.
constexpr int ROOM_W = 9, ROOM_H = 7, ROOMS_ACROSS = 4, ROOMS_DOWN = 4;
// Variants of a floor or wall: tiles that follow each other on the sheet.
constexpr int VARIANTS = 4;
// One room in DARK_ONE_IN is not explored yet: black, as the game shows it.
constexpr int DARK_ONE_IN = 4;
// One floor tile in SPRITE_ONE_IN carries an item or a monster.
constexpr int SPRITE_ONE_IN = 4;
// A sprite tile counts when at least this share of its pixels (in 256ths)
// is not transparent.
constexpr int SPRITE_COVER = 48;

std::uint32_t next_random(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int pick(std::uint32_t& state, std::size_t count) {
    return static_cast<int>(next_random(state) % count);
}

struct sheet {
    rgb_image picture;
    int across = 0;     // tiles a row
    std::vector<int> opaque;  // tiles without a transparent pixel
    std::vector<int> sprites;  // tiles whose cover is at least SPRITE_COVER
};

std::uint8_t alpha_at(const rgb_image& picture, std::size_t i) {
    return picture.alpha.empty() ? 255 : picture.alpha[i];
}

sheet read_sheet(const std::string& name) {
    sheet s{read_png(crawl_tile_folder() + name), 0, {}, {}};
    s.across = s.picture.width / TILE;
    const int tiles = s.across * (s.picture.height / TILE);
    for (int t = 0; t < tiles; ++t) {
        const int x0 = t % s.across * TILE, y0 = t / s.across * TILE;
        int covered = 0;
        for (int y = y0; y < y0 + TILE; ++y)
            for (int x = x0; x < x0 + TILE; ++x)
                covered += alpha_at(s.picture, static_cast<std::size_t>(y) * s.picture.width + x) != 0;
        if (covered == TILE * TILE) s.opaque.push_back(t);
        if (covered * 256 >= SPRITE_COVER * TILE * TILE) s.sprites.push_back(t);
    }
    if (s.opaque.empty() && s.sprites.empty())
        throw tool_error(crawl_tile_folder() + name + ": no tiles");
    return s;
}

// The tile of the sheet laid over the picture at (ox, oy) through its alpha.
void lay_tile(const sheet& s, int tile, rgb_image& out, int ox, int oy) {
    const int sx = tile % s.across * TILE, sy = tile / s.across * TILE;
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) {
            const std::size_t from = static_cast<std::size_t>(sy + y) * s.picture.width + sx + x;
            const int a = alpha_at(s.picture, from);
            rgb8& to = out.pixels[static_cast<std::size_t>(oy + y) * out.width + ox + x];
            const rgb8 c = s.picture.pixels[from];
            auto mix = [a](int over, int under) {
                return static_cast<std::uint8_t>((over * a + under * (255 - a) + 127) / 255);
            };
            to = {mix(c.r, to.r), mix(c.g, to.g), mix(c.b, to.b)};
        }
}

// A run of VARIANTS opaque tiles of the sheet from a random one: the
// variants of one floor or wall.
std::vector<int> variants(const sheet& s, std::uint32_t& state) {
    const int first = s.opaque[pick(state, s.opaque.size())];
    std::vector<int> run;
    for (int t = first; t < first + VARIANTS; ++t)
        if (std::find(s.opaque.begin(), s.opaque.end(), t) != s.opaque.end()) run.push_back(t);
    return run;
}

rgb_image blank(int width, int height) {
    rgb_image out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, rgb8{0, 0, 0});
    return out;
}

bool is_wall(int x, int y) {
    const bool edge_x = x == 0 || x == ROOM_W - 1, edge_y = y == 0 || y == ROOM_H - 1;
    const bool door = (edge_x && y == ROOM_H / 2) || (edge_y && x == ROOM_W / 2);
    return (edge_x || edge_y) && !door;
}

void draw_room(const sheet& floors, const sheet& walls, const sheet* const sprites[2],
               std::uint32_t& state, rgb_image& out, int rx, int ry) {
    const std::vector<int> floor = variants(floors, state), wall = variants(walls, state);
    for (int y = 0; y < ROOM_H; ++y)
        for (int x = 0; x < ROOM_W; ++x) {
            const int ox = (rx * ROOM_W + x) * TILE, oy = (ry * ROOM_H + y) * TILE;
            if (is_wall(x, y)) {
                lay_tile(walls, wall[pick(state, wall.size())], out, ox, oy);
                continue;
            }
            lay_tile(floors, floor[pick(state, floor.size())], out, ox, oy);
            if (pick(state, SPRITE_ONE_IN) != 0) continue;
            const sheet& s = *sprites[pick(state, 2)];
            lay_tile(s, s.sprites[pick(state, s.sprites.size())], out, ox, oy);
        }
}

rgb_image draw_dungeon(const sheet& floors, const sheet& walls, const sheet& items,
                       const sheet& monsters) {
    rgb_image out = blank(ROOMS_ACROSS * ROOM_W * TILE, ROOMS_DOWN * ROOM_H * TILE);
    const sheet* const sprites[2] = {&items, &monsters};
    std::uint32_t state = 0x9E3779B9;
    for (int ry = 0; ry < ROOMS_DOWN; ++ry)
        for (int rx = 0; rx < ROOMS_ACROSS; ++rx)
            if (pick(state, DARK_ONE_IN) != 0) draw_room(floors, walls, sprites, state, out, rx, ry);
    return out;
}

// A window on the item sheet, laid over one floor.
rgb_image draw_items(const sheet& floors, const sheet& items, int width, int height) {
    rgb_image out = blank(width, height);
    std::uint32_t state = 0x2545F491;
    const std::vector<int> floor = variants(floors, state);
    for (int oy = 0; oy < height; oy += TILE)
        for (int ox = 0; ox < width; ox += TILE) {
            lay_tile(floors, floor[pick(state, floor.size())], out, ox, oy);
            lay_tile(items, oy / TILE * items.across + ox / TILE, out, ox, oy);
        }
    return out;
}

}  // namespace

std::string crawl_tile_folder() {
    const char* folder = std::getenv("DOTMAG_CRAWL_DATA");
    return folder != nullptr && *folder != '\0' ? folder : DEFAULT_FOLDER;
}

bool crawl_tiles_installed() {
    for (const char* name : {FLOOR_SHEET, WALL_SHEET, ITEM_SHEET, MONSTER_SHEET})
        if (!std::filesystem::is_regular_file(crawl_tile_folder() + name)) return false;
    return true;
}

std::vector<game_frame> crawl_frames() {
    const sheet floors = read_sheet(FLOOR_SHEET), walls = read_sheet(WALL_SHEET);
    const sheet items = read_sheet(ITEM_SHEET), monsters = read_sheet(MONSTER_SHEET);
    const rgb_image dungeon = draw_dungeon(floors, walls, items, monsters);
    return {{"dungeon 320x240", crop(dungeon, 456, 320, 320, 240)},
            {"dungeon 640x480", crop(dungeon, 136, 328, 640, 480)},
            {"items 640x480", draw_items(floors, items, 640, 480)}};
}
