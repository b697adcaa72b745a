// What every kernel takes: one pass of a frame, a band of its output rows
// and the working memory of the worker that renders the band. Kernels read
// nothing else: no host record and no module-wide state.
#pragma once

#include <cstddef>

#include "frame/geometry.h"
#include "frame/pixel_yc.h"

// The per-channel tolerances of the Scale rules, each 0..4096 from the
// host's tracks (any int is safe).
struct yc_tolerances {
    int y, cb, cr;
};

// One pass: it reads the picture of `g` from src (row length g.max_w) and
// writes the picture enlarged by the pass's factor, cut at the capacity,
// into dst; src and dst are distinct buffers of g's capacity.
struct frame_pass {
    const PIXEL_YC* src;
    PIXEL_YC* dst;
    frame_geometry g;
    yc_tolerances tolerance;
};

// A worker's own memory, never shared while bands run. `walk` holds the
// pass's working memory (its kernel_pass::walk_bytes); `edge_rows` holds
// factor rows of g.max_w cells, for the block rows that a band cuts, and
// is null when every band starts and ends on a block row's edge (or at the
// frame's last row).
struct worker_memory {
    void* walk;
    PIXEL_YC* edge_rows;
};

// Renders output rows band.first .. band.last - 1 (within the enlarged
// picture's rows) of the pass, writing no other row.
using band_kernel = void (*)(const frame_pass& pass, row_band band, const worker_memory& memory);

// The bytes of a pass's working memory per worker (0 for none); false when
// they cannot be represented.
using walk_bytes_fn = bool (*)(const frame_geometry& g, std::size_t* bytes);

struct kernel_pass {
    int factor;
    band_kernel render;
    walk_bytes_fn walk_bytes;  // null: none
};

// A kernel as passes run one after another: each pass starts only when the
// one before has rendered all its bands; between two passes the frame goes
// through an intermediate frame of the host's capacity.
constexpr int MAX_PASSES = 2;

struct frame_kernel {
    kernel_pass passes[MAX_PASSES];
    int pass_count;
};

// Whether a band cuts a block row of a pass of `factor` whose output has
// `rows` rows: then its kernel needs the worker's edge rows.
inline bool band_cuts_blocks(row_band band, int factor, int rows) {
    return band.first % factor != 0 || (band.last % factor != 0 && band.last < rows);
}
