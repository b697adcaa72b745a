#include "scale/scale2x.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "frame/image_size.h"
#include "scale/neighbour_walk.h"
#include "scale/planar_walk.h"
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
// True when some pixel's guard pairs were not equal.
[[gnu::always_inline]] inline bool scale2x_group(const pixel_group& p, PIXEL_YC* const* out, int rows) {
    const test_pair guards = p.equal_pairs(1, 7, 3, 5);
    const std::uint32_t rule = ~(guards.first | guards.second) & EIGHT_PIXEL_BITS;
    if (rule == 0) return false;
    const test_pair top = within(p.equal_pairs(1, 3, 1, 5), rule);
    store_where(top.first, out[0], 2, p.at(1));
    store_where(top.second, out[0] + 1, 2, p.at(5));
    if (rows < 2) return true;
    const test_pair bottom = within(p.equal_pairs(3, 7, 7, 5), rule);
    store_where(bottom.first, out[1], 2, p.at(3));
    store_where(bottom.second, out[1] + 1, 2, p.at(7));
    return true;
}

// Eight pixels from `centre` doubled into rows out[0..rows).
inline void double_group(const PIXEL_YC* centre, PIXEL_YC* const* out, int rows) {
    double_four_into(centre, out, rows, 0);
    double_four_into(centre, out, rows, 4);
}

// The same rule on planes: each output cell chosen from its neighbour and
// the centre by the lane masks, a group whose blocks all keep the centre
// stored as the doubled row. True when some pixel's guard pairs were not
// equal.
[[gnu::always_inline]] inline bool scale2x_planar_group(planar_group& p, PIXEL_YC* const* out, int rows) {
    if (p.above_is_below()) {
        double_group(p.centre(), out, rows);
        return false;
    }
    p.split_rows();
    const __m128i guard = _mm_or_si128(p.equal(1, 7), p.equal(3, 5));
    if (_mm_movemask_epi8(guard) == 0xFFFF) {
        double_group(p.centre(), out, rows);
        return false;
    }
    const __m128i bd = _mm_andnot_si128(guard, p.equal(1, 3)), bf = _mm_andnot_si128(guard, p.equal(1, 5));
    const __m128i dh = _mm_andnot_si128(guard, p.equal(3, 7)), hf = _mm_andnot_si128(guard, p.equal(7, 5));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(bd, bf), _mm_or_si128(dh, hf))) == 0) {
        double_group(p.centre(), out, rows);
        return true;
    }
    const cell_planes e = p.at(4);
    store_pairs(out[0], choose(bd, p.at(1), e), choose(bf, p.at(5), e));
    if (rows >= 2) store_pairs(out[1], choose(dh, p.at(3), e), choose(hf, p.at(7), e));
    return true;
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

struct scale2x_planar_groups {
    [[gnu::always_inline]] bool operator()(planar_group& p, PIXEL_YC* const* out, int rows) const {
        return scale2x_planar_group(p, out, rows);
    }
};

// A row of detailed art (where, in the row walked before, the rule was
// tested in more than a third of the groups) is walked on planes, writing
// every cell once; rows of repetitive art are replicated and patched, which
// costs less where few blocks differ from the centre and needs no planes,
// every REPETITIVE_ROWS-th of them walked on planes again to see whether
// the art has changed.
constexpr int DETAILED_SHARE_DIVISOR = 3;
constexpr int REPETITIVE_ROWS = 32;

// The walk of one source row after another of a picture, on any cells.
template <typename Cells>
struct scale2x_rows {
    yc_tolerance t;
    group_tolerance groups;
    plane_tolerance planar;
    planar_rows planes;  // the host's cells only
    int repetitive;      // rows replicated and patched since the last on planes

    scale2x_rows(const yc_tolerances& tolerances, void* plane_memory, int w)
        : t(tolerance_of(tolerances)), groups(group_tolerance_of(t)), planar(plane_tolerance_of(t)),
          planes(planar_rows_in(plane_memory, w)), repetitive(REPETITIVE_ROWS) {}

    void operator()(const source_rows<typename Cells::pixel>& s, const block_rows<2, typename Cells::pixel>& o) {
        if constexpr (Cells::has_groups) {
            if (repetitive < REPETITIVE_ROWS) {
                walk_source_row<Cells, 2>(s, o, groups, scale2x_rule<Cells>{t}, scale2x_groups{});
                ++repetitive;
                return;
            }
            const group_count count =
                walk_row_once<2>(s, o, planes, planar, scale2x_rule<Cells>{t}, scale2x_planar_groups{});
            repetitive = count.tested * DETAILED_SHARE_DIVISOR > count.groups ? REPETITIVE_ROWS : 0;
        } else {
            walk_source_row<Cells, 2>(s, o, groups, scale2x_rule<Cells>{t}, scale2x_groups{});
        }
    }
};

template <typename Cells, typename Job, typename Memory>
void scale2x_band(const Job& job, row_band band, const Memory& memory) {
    scale2x_rows<Cells> rows(job.tolerance, memory.walk, job.g.w);
    walk_band_rows<2>(job, band, memory.edge_rows, [&rows](const auto& s, const auto& o) { rows(s, o); });
}

// The planes of the host's cells' walk; the RGBA walk takes none.
bool scale2x_walk_bytes(const frame_geometry& g, std::size_t* bytes) {
    if (g.w <= 0) {
        *bytes = 0;
        return true;
    }
    return planar_bytes(g.w, bytes);
}

// Scale4x in one pass: the rows of the first Scale2x (the picture doubled,
// cut at the capacity) are made source row by source row into a ring of
// RING_ROWS rows of the worker's memory, just before the second Scale2x
// reads them for its output rows of the band.
constexpr int RING_ROWS = 4;

// The ring's bytes, and for the host's cells the planes of both passes'
// source rows after it.
template <typename Cells>
bool scale4x_walk_parts(const frame_geometry& g, std::size_t* ring, std::size_t* first,
                        std::size_t* second) {
    const frame_geometry middle = enlarged_geometry(g, 2);
    *first = *second = 0;
    if (!image_bytes(middle.w, RING_ROWS, sizeof(typename Cells::pixel), ring)) return false;
    if constexpr (Cells::has_groups) return planar_bytes(g.w, first) && planar_bytes(middle.w, second);
    return true;
}

template <typename Cells>
bool scale4x_walk_bytes(const frame_geometry& g, std::size_t* bytes) {
    const frame_geometry middle = enlarged_geometry(g, 2);
    std::size_t ring = 0, first = 0, second = 0;
    if (middle.w <= 0 || middle.h <= 0) {
        *bytes = 0;
        return true;
    }
    if (!scale4x_walk_parts<Cells>(g, &ring, &first, &second)) return false;
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    if (first > limit - ring || second > limit - ring - first) return false;
    *bytes = ring + first + second;
    return true;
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
    std::size_t ring_bytes = 0, first_bytes = 0, second_bytes = 0;
    scale4x_walk_parts<Cells>(g, &ring_bytes, &first_bytes, &second_bytes);
    auto* walk = static_cast<unsigned char*>(memory.walk);
    const middle_ring<pixel> ring = {reinterpret_cast<pixel*>(walk), middle.w};
    scale2x_rows<Cells> first(job.tolerance, walk + ring_bytes, g.w);
    scale2x_rows<Cells> second_rows(job.tolerance, walk + ring_bytes + first_bytes, middle.w);
    const Job second = {nullptr, job.dst, middle, job.tolerance};
    const int out_w = enlarged_extent(2, middle.w, middle.max_w);
    const int first_row = band.first / 2;
    // The next source row of the first Scale2x to make: the one of the row
    // above the band's first.
    int next = std::max(first_row - 1, 0) / 2;
    const int last_row = blocks_for(band.last, 2);
    for (int y = first_row; y < last_row; ++y) {
        const int below = std::min(y + 1, middle.h - 1);
        for (; next <= below / 2; ++next) {
            const block_rows<2, pixel> made = ring_rows_of(ring, g, next);
            if constexpr (Cells::has_groups)
                for (const pixel* row : made.out) second_rows.planes.forget(row);
            first(rows_around(job.src, g.max_w, g.w, g.h, next), made);
        }
        second_rows(source_rows<pixel>{{ring.row(std::max(y - 1, 0)), ring.row(y), ring.row(below)}, middle.w},
                    rows_of_block<2>(second, band, memory.edge_rows, y, out_w));
    }
}

}  // namespace

const frame_kernel scale2x_kernel = {2, scale2x_band<yc_cells>, scale2x_walk_bytes};
const frame_kernel scale4x_kernel = {4, scale4x_band<yc_cells>, scale4x_walk_bytes<yc_cells>};
const rgba_kernel scale2x_rgba_kernel = {2, scale2x_band<rgba_cells>, nullptr};
const rgba_kernel scale4x_rgba_kernel = {4, scale4x_band<rgba_cells>, scale4x_walk_bytes<rgba_cells>};
