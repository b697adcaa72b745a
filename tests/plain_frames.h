// Every mode's output worked out plainly, pixel by pixel from its rule as
// written: replication, Scale2x and Scale3x (Scale4x as two Scale2x passes
// through an image of the capacity), and hq2x/3x/4x by their tables read
// plainly on the whole picture. The references that the unit
// tests and the frame fuzzer hold the module to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <string>

#include "color/yc_rgb.h"
#include "engine/modes.h"
#include "frame/kernel.h"
#include "hqx/hq2x_table.h"
#include "hqx/hq3x_table.h"
#include "hqx/hq4x_table.h"
#include "scale/yc_equal.h"
#include "tests/hqx_reference.h"

namespace plain {

// A picture with packed rows; a read beyond an edge takes the edge pixel.
struct picture {
    int w = 0, h = 0;
    std::vector<PIXEL_YC> px;

    PIXEL_YC at(int x, int y) const {
        return px[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    }
};

inline picture replicate(const picture& p, int n) {
    picture out{n * p.w, n * p.h, {}};
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.px.push_back(p.at(x / n, y / n));
    return out;
}

inline picture cut(const picture& p, int max_w, int max_h) {
    picture out{std::min(p.w, max_w), std::min(p.h, max_h), {}};
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.px.push_back(p.at(x, y));
    return out;
}

// Cell `cell` (row-major) of the Scale2x block of pixel (x, y), from the rule
// as written, under the tolerances.
inline PIXEL_YC scale2x_cell(const picture& p, int x, int y, int cell, const yc_tolerances& t) {
    const PIXEL_YC B = p.at(x, y - 1), D = p.at(x - 1, y), E = p.at(x, y), F = p.at(x + 1, y),
                   H = p.at(x, y + 1);
    auto eq = [&t](const PIXEL_YC& a, const PIXEL_YC& b) { return yc_equal(a, b, t); };
    if (eq(B, H) || eq(D, F)) return E;
    switch (cell) {
        case 0: return eq(B, D) ? B : E;
        case 1: return eq(B, F) ? F : E;
        case 2: return eq(D, H) ? D : E;
        default: return eq(H, F) ? H : E;
    }
}

inline PIXEL_YC scale3x_cell(const picture& p, int x, int y, int cell, const yc_tolerances& t) {
    const PIXEL_YC A = p.at(x - 1, y - 1), B = p.at(x, y - 1), C = p.at(x + 1, y - 1),
                   D = p.at(x - 1, y), E = p.at(x, y), F = p.at(x + 1, y),
                   G = p.at(x - 1, y + 1), H = p.at(x, y + 1), I = p.at(x + 1, y + 1);
    auto eq = [&t](const PIXEL_YC& a, const PIXEL_YC& b) { return yc_equal(a, b, t); };
    if (eq(B, H) || eq(D, F)) return E;
    switch (cell) {
        case 0: return eq(B, D) ? D : E;
        case 1: return (eq(B, D) && !eq(E, C)) || (eq(B, F) && !eq(E, A)) ? B : E;
        case 2: return eq(B, F) ? F : E;
        case 3: return (eq(B, D) && !eq(E, G)) || (eq(D, H) && !eq(E, A)) ? D : E;
        case 4: return E;
        case 5: return (eq(B, F) && !eq(E, I)) || (eq(H, F) && !eq(E, C)) ? F : E;
        case 6: return eq(D, H) ? D : E;
        case 7: return (eq(D, H) && !eq(E, I)) || (eq(H, F) && !eq(E, G)) ? H : E;
        default: return eq(H, F) ? F : E;
    }
}

// Scale2x (n 2) or Scale3x (n 3) of the whole picture, cut to the capacity.
inline picture scale_enlarge(int n, const picture& p, int max_w, int max_h,
                             const yc_tolerances& t) {
    picture out{std::min(n * p.w, max_w), std::min(n * p.h, max_h), {}};
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x) {
            const int cell = (y % n) * n + x % n;
            out.px.push_back(n == 2 ? scale2x_cell(p, x / n, y / n, cell, t)
                                    : scale3x_cell(p, x / n, y / n, cell, t));
        }
    }
    return out;
}

// Scale2x, Scale3x or Scale4x (factor 2, 3, 4) cut to the capacity.
inline picture scale_mode(int factor, const picture& p, int max_w, int max_h,
                          const yc_tolerances& t) {
    if (factor != 4) return scale_enlarge(factor, p, max_w, max_h, t);
    return scale_enlarge(2, scale_enlarge(2, p, max_w, max_h, t), max_w, max_h, t);
}

inline std::vector<std::uint32_t> hq_kernel(int n, const std::vector<std::uint16_t>& rgb565, int w,
                                            int h) {
    using namespace hqx;
    if (n == 2) return reference::frame(hq2x::kernel::table, rgb565, w, h);
    if (n == 3) return reference::frame(hq3x::kernel::table, rgb565, w, h);
    return reference::frame(hq4x::kernel::table, rgb565, w, h);
}

// hq2x, hq3x or hq4x (n 2, 3, 4) of the whole picture, cut to the capacity:
// the picture as the module takes it in RGB565, the tables' colours as the
// host pixels it stores for them.
inline picture hq_enlarge(int n, const picture& p, int max_w, int max_h) {
    std::vector<std::uint16_t> rgb565(p.px.size());
    yc_row_to_rgb565(p.px.data(), rgb565.data(), static_cast<int>(p.px.size()));
    const std::vector<std::uint32_t> colours = hq_kernel(n, rgb565, p.w, p.h);
    picture out{std::min(n * p.w, max_w), std::min(n * p.h, max_h), {}};
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.px.push_back(hqx::reference::host_pixel_of(
                colours[static_cast<std::size_t>(y) * n * p.w + x]));
    return out;
}

// A mode of the table (by its number) on a non-empty picture, cut to the
// capacity; the scale modes under the tolerances. The mode's name says its
// method: "hq…", "scale…", or replication.
inline picture mode_output(int mode, const picture& p, int max_w, int max_h,
                           const yc_tolerances& t) {
    const mode_entry& entry = *find_mode(mode);
    const std::string name = entry.name;
    const int n = entry.kernel->factor;
    if (name.rfind("hq", 0) == 0) return hq_enlarge(n, p, max_w, max_h);
    if (name.rfind("scale", 0) == 0) return scale_mode(n, p, max_w, max_h, t);
    return cut(replicate(p, n), max_w, max_h);
}

}  // namespace plain
