#include "scale/scale2x.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "frame/image_size.h"
#include "scale/neighbour_walk.h"
#include "scale/rgba_cells.h"
#include "scale/yc_equal.h"

namespace {

// The block of B, D, E, F, H once no guard pair is identical: the rule,
// on the cells of any picture.
template <typename Cells>
cell_block<2> scale2x_by_lanes(std::uint64_t B, std::uint64_t D, std::uint64_t E,
                               std::uint64_t F, std::uint64_t H, yc_tolerance t) {
    const typename Cells::cell b = Cells::cell_of(B, t), d = Cells::cell_of(D, t),
                               f = Cells::cell_of(F, t), h = Cells::cell_of(H, t);
    auto equal = [](const typename Cells::cell& p, const typename Cells::cell& q) {
        return Cells::equal(p, q);
    };
    if (equal(b, h) || equal(d, f)) return {{E, E, E, E}};
    return {{equal(b, d) ? B : E, equal(b, f) ? F : E, equal(d, h) ? D : E, equal(h, f) ? H : E}};
}

// The block E0..E3 of the cell words B, D, E, F, H; an identical guard
// pair gives the centre block without the lane test.
inline cell_block<2> scale2x_cells(std::uint64_t B, std::uint64_t D, std::uint64_t E,
                                   std::uint64_t F, std::uint64_t H, yc_tolerance t) {
    if (identical(B, H) || identical(D, F)) return {{E, E, E, E}};
    return scale2x_by_lanes<yc_cells>(B, D, E, F, H, t);
}

// Neighbours as numbered in a pixel group: B 1, D 3, F 5, H 7.
// Inlined at both of the walk's calls, so that the group's row pointers stay
// in registers.
[[gnu::always_inline]] inline void scale2x_group(const pixel_group& p, PIXEL_YC* const* out, int rows) {
    const test_pair guards = p.equal_pairs(1, 7, 3, 5);
    const std::uint32_t rule = ~(guards.first | guards.second) & EIGHT_PIXEL_BITS;
    if (rule == 0) return;
    const test_pair top = within(p.equal_pairs(1, 3, 1, 5), rule);
    store_where(top.first, out[0], 2, p.at(1));
    store_where(top.second, out[0] + 1, 2, p.at(5));
    if (rows < 2) return;
    const test_pair bottom = within(p.equal_pairs(3, 7, 7, 5), rule);
    store_where(bottom.first, out[1], 2, p.at(3));
    store_where(bottom.second, out[1] + 1, 2, p.at(7));
}

}  // namespace

scale2x_out scale2x_block(const PIXEL_YC& b, const PIXEL_YC& d, const PIXEL_YC& e,
                          const PIXEL_YC& f, const PIXEL_YC& h, const yc_tolerances& tolerances) {
    const cell_block<2> o = scale2x_cells(yc_bits(b), yc_bits(d), yc_bits(e), yc_bits(f),
                                          yc_bits(h), tolerance_of(tolerances));
    return {yc_from_bits(o.v[0]), yc_from_bits(o.v[1]), yc_from_bits(o.v[2]),
            yc_from_bits(o.v[3])};
}

namespace {

// The rule and its groups as the walk takes them.
template <typename Cells>
struct scale2x_rule {
    yc_tolerance t;
    cell_block<2> operator()(const neighbourhood& n) const {
        return scale2x_by_lanes<Cells>(n.v[1], n.v[3], n.v[4], n.v[5], n.v[7], t);
    }
};

struct scale2x_groups {
    void operator()(const pixel_group& p, PIXEL_YC* const* out, int rows) const {
        scale2x_group(p, out, rows);
    }
};

template <typename Cells, typename Job, typename Memory>
void scale2x_band(const Job& job, row_band band, const Memory& memory) {
    const yc_tolerance t = tolerance_of(job.tolerance);
    walk_neighbourhoods<Cells, 2>(job, band, memory.edge_rows, t, scale2x_rule<Cells>{t},
                                  scale2x_groups{});
}

// Scale4x in one pass: the rows of the first Scale2x (the picture doubled,
// cut at the capacity) are made source row by source row into a ring of
// RING_ROWS rows of the worker's memory, just before the second Scale2x
// reads them for its output rows of the band.
constexpr int RING_ROWS = 4;

template <typename Pixel>
bool scale4x_walk_bytes(const frame_geometry& g, std::size_t* bytes) {
    const frame_geometry middle = enlarged_geometry(g, 2);
    if (middle.w <= 0 || middle.h <= 0) {
        *bytes = 0;
        return true;
    }
    return image_bytes(middle.w, RING_ROWS, sizeof(Pixel), bytes);
}

template <typename Pixel>
struct middle_ring {
    Pixel* rows;
    int w;
    Pixel* row(int y) const { return pixel_at(rows, w, 0, y % RING_ROWS); }
};

// The first Scale2x's rows of source row y, into the ring.
template <typename Pixel>
block_rows<2, Pixel> ring_rows_of(const middle_ring<Pixel>& ring, const frame_geometry& g, int y) {
    block_rows<2, Pixel> o;
    o.rows = std::min(2, g.max_h - 2 * y);
    o.out_w = ring.w;
    o.out[0] = ring.row(2 * y);
    o.out[1] = o.rows == 2 ? ring.row(2 * y + 1) : o.out[0];
    return o;
}

template <typename Cells, typename Job, typename Memory>
void scale4x_band(const Job& job, row_band band, const Memory& memory) {
    using pixel = typename Cells::pixel;
    const frame_geometry g = job.g;
    const frame_geometry middle = enlarged_geometry(g, 2);
    band = {std::max(band.first, 0), std::min(band.last, enlarged_extent(2, middle.h, middle.max_h))};
    if (middle.w <= 0 || band.first >= band.last) return;
    const yc_tolerance t = tolerance_of(job.tolerance);
    const group_tolerance rt = group_tolerance_of(t);
    const middle_ring<pixel> ring = {static_cast<pixel*>(memory.walk), middle.w};
    const Job second = {nullptr, job.dst, middle, job.tolerance};
    const int out_w = enlarged_extent(2, middle.w, middle.max_w);
    const int first_row = band.first / 2;
    // The next source row of the first Scale2x to make: the one of the row
    // above the band's first.
    int next = std::max(first_row - 1, 0) / 2;
    const int last_row = blocks_for(band.last, 2);
    for (int y = first_row; y < last_row; ++y) {
        const int below = std::min(y + 1, middle.h - 1);
        for (; next <= below / 2; ++next)
            walk_source_row<Cells, 2>(rows_around(job.src, g.max_w, g.w, g.h, next),
                                      ring_rows_of(ring, g, next), rt, scale2x_rule<Cells>{t},
                                      scale2x_groups{});
        walk_source_row<Cells, 2>(
            source_rows<pixel>{{ring.row(std::max(y - 1, 0)), ring.row(y), ring.row(below)}, middle.w},
            rows_of_block<2>(second, band, memory.edge_rows, y, out_w), rt, scale2x_rule<Cells>{t},
            scale2x_groups{});
    }
}

}  // namespace

const frame_kernel scale2x_kernel = {2, scale2x_band<yc_cells>, nullptr};
const frame_kernel scale4x_kernel = {4, scale4x_band<yc_cells>, scale4x_walk_bytes<PIXEL_YC>};
const rgba_kernel scale2x_rgba_kernel = {2, scale2x_band<rgba_cells>, nullptr};
const rgba_kernel scale4x_rgba_kernel = {4, scale4x_band<rgba_cells>, scale4x_walk_bytes<pixel_rgba>};
