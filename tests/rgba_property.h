// What every mode must make of an RGBA picture, for the unit tests and the
// PNG fuzzer: every visible output pixel is, in the modes that copy pixels,
// one of the source pixels of its 3x3 neighbourhood in all four channels,
// and in the hq modes within the range of its visible neighbours' channels
// (allowing for the precision of premultiplied colour at its alpha); the
// output is transparent black wherever the whole neighbourhood is fully
// transparent, and every fully transparent output pixel is transparent black.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/modes.h"
#include "frame/pixel_rgba.h"

struct rgba_picture {
    int w = 0, h = 0;
    std::vector<pixel_rgba> pixels;
    const pixel_rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

inline bool same_rgba(const pixel_rgba& a, const pixel_rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::string rgba_text(const pixel_rgba& p) {
    std::ostringstream o;
    o << "(" << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ", " << int{p.a} << ")";
    return o.str();
}

inline bool mode_blends(const mode_entry& mode) { return std::string(mode.name).rfind("hq", 0) == 0; }

// The source pixels of output pixel (x, y)'s 3x3 neighbourhood.
inline std::vector<pixel_rgba> source_neighbours(const rgba_picture& in, int n, int x, int y) {
    std::vector<pixel_rgba> around;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            around.push_back(in.at(std::clamp(x / n + dx, 0, in.w - 1), std::clamp(y / n + dy, 0, in.h - 1)));
    return around;
}

// A blend's premultiplied channels are c·a / 16 rounded, and its weighted
// sum is shifted right, truncating: together less than 1.5 units, which
// its colour, divided by the blended alpha·16 (at least 16·(alpha − ½) for
// the alpha it rounds to), shows as less than 24 / (alpha − ½) levels.
inline bool within_visible_range(const pixel_rgba& p, const std::vector<pixel_rgba>& around) {
    const int slack = 1 + 48 / (2 * std::max<int>(p.a, 1) - 1);
    auto inside = [&](auto channel) {
        int low = 255, high = 0;
        for (const pixel_rgba& q : around)
            if (q.a > 0) low = std::min<int>(low, channel(q)), high = std::max<int>(high, channel(q));
        return channel(p) >= low - slack && channel(p) <= high + slack;
    };
    int alpha_high = 0;
    for (const pixel_rgba& q : around) alpha_high = std::max<int>(alpha_high, q.a);
    return p.a <= alpha_high + 1 && inside([](const pixel_rgba& q) { return q.r; }) &&
           inside([](const pixel_rgba& q) { return q.g; }) && inside([](const pixel_rgba& q) { return q.b; });
}

// "" when `out`, the n·w by n·h picture the mode made of `in`, holds to the
// property; else where and how it does not.
inline std::string rgba_property_fault(const mode_entry& mode, const rgba_picture& in,
                                       const rgba_picture& out) {
    const int n = mode.kernel->factor;
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const pixel_rgba p = out.at(x, y);
            const std::vector<pixel_rgba> around = source_neighbours(in, n, x, y);
            const bool all_transparent =
                std::all_of(around.begin(), around.end(), [](const pixel_rgba& q) { return q.a == 0; });
            bool holds;
            if (p.a == 0 || all_transparent) {
                holds = same_rgba(p, pixel_rgba{0, 0, 0, 0});
            } else if (mode_blends(mode)) {
                holds = within_visible_range(p, around);
            } else {
                holds = std::any_of(around.begin(), around.end(),
                                    [&](const pixel_rgba& q) { return same_rgba(p, q); });
            }
            if (!holds) {
                std::ostringstream o;
                o << mode.name << " at " << x << "," << y << ": " << rgba_text(p);
                return o.str();
            }
        }
    return "";
}
