// The host's cells as the replication and Scale kernels take them.
#pragma once

#include <cstdint>

#include "frame/pixel_yc.h"
#include "frame/yc_store.h"
#include "scale/replicate_row.h"
#include "scale/yc_equal.h"

// How the replication and Scale kernels read and write the cells of the
// host's pictures: their words (frame/yc_store.h), the rules' cells under
// the tolerances, the replicated rows, and whether the walk may test eight
// pixels at a time in SSE2 lanes. The walk and every rule take their cells
// through such a type, so that pictures of other cells share them.
struct yc_cells {
    using pixel = PIXEL_YC;
    using cell = yc_cell;
    static constexpr bool has_groups = true;

    static std::uint64_t word(const PIXEL_YC& p) { return yc_bits(p); }
    // For a pixel that is not the row's last: the next cell's bytes above
    // its own are ignored by every comparison of words.
    static std::uint64_t word_in_row(const PIXEL_YC* at) { return yc_word_at(at); }
    static void store(PIXEL_YC* at, std::uint64_t word) { store_cell(at, word); }
    static yc_cell cell_of(std::uint64_t word, const yc_tolerance& t) { return with_lanes(word, t); }
    static bool equal(const yc_cell& a, const yc_cell& b) { return lanes_equal(a, b); }
    template <int N>
    static void replicate(const PIXEL_YC* row, PIXEL_YC* const* out, int rows, int w, int out_w) {
        replicate_row<N>(row, out, rows, w, out_w);
    }
};
