/*
 * Converts the frame to RGB565, then visits each pixel once in reading order and gathers its 3x3
 * neighbourhood. One counter takes the uniform neighbourhoods, the other those that the set has
 * not held before, and both are divided by the pixel count. is_detailed then only compares the two
 * shares with its thresholds.
 */
#include "bench/art_shares.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>

#include "color/yc_rgb.h"

namespace {

using neighbourhood = std::array<std::uint16_t, 9>;

struct neighbourhood_hash {
    std::size_t operator()(const neighbourhood& n) const {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (const std::uint16_t v : n) hash = (hash ^ v) * 0x100000001B3ull;
        // Folds the high bits into the low ones. A collision costs time only, since the set still
        // compares whole arrays.
        return static_cast<std::size_t>(hash ^ hash >> 29);
    }
};

std::vector<std::uint16_t> rgb565_of(const std::vector<PIXEL_YC>& frame, int w, int h) {
    std::vector<std::uint16_t> values(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        yc_row_to_rgb565(frame.data() + static_cast<std::size_t>(y) * w,
                         values.data() + static_cast<std::size_t>(y) * w, w);
    return values;
}

}  // namespace

art_shares shares_of(const std::vector<PIXEL_YC>& frame, int w, int h) {
    const std::vector<std::uint16_t> values = rgb565_of(frame, w, h);
    auto at = [&](int x, int y) {
        return values[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w +
                      std::clamp(x, 0, w - 1)];
    };
    std::unordered_set<neighbourhood, neighbourhood_hash> seen;
    seen.reserve(static_cast<std::size_t>(w) * h);
    std::size_t flat = 0, fresh = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            neighbourhood n{};
            // Row by row: k = 0 is the offset (-1, -1), k = 4 the pixel itself, k = 8 (+1, +1).
            for (int k = 0; k < 9; ++k) n[k] = at(x + k % 3 - 1, y + k / 3 - 1);
            flat += std::count(n.begin(), n.end(), n[4]) == 9;
            fresh += seen.insert(n).second;
        }
    // The frame must have at least one pixel, or the shares are 0 / 0.
    const double pixels = static_cast<double>(w) * h;
    return {static_cast<double>(flat) / pixels, static_cast<double>(fresh) / pixels};
}

bool is_detailed(const art_shares& shares) { return shares.fresh >= 0.2 && shares.flat <= 1.0 / 3; }
