// What every kernel takes: a frame, a band of its output rows and the
// working memory of the worker that renders the band. Kernels read nothing
// else: no host record and no module-wide state.
#pragma once

#include <cstddef>

#include "frame/geometry.h"
#include "frame/pixel_yc.h"

// The per-channel tolerances of the Scale rules, each 0..4096 from the
// host's tracks (any int is safe).
struct yc_tolerances {
    int y, cb, cr;
};

// A frame: the kernel reads the picture of `g` from src (row length
// g.max_w) and writes the picture enlarged by its factor, cut at the
// capacity, into dst; src and dst are distinct buffers of g's capacity.
struct frame_job {
    const PIXEL_YC* src;
    PIXEL_YC* dst;
    frame_geometry g;
    yc_tolerances tolerance;
};

// A worker's own memory, never shared while bands run. `walk` holds the
// kernel's working memory (its frame_kernel::walk_bytes); `edge_rows` holds
// factor rows of g.max_w cells, for the block rows that a band cuts, and
// is null when every band starts and ends on a block row's edge (or at the
// frame's last row).
struct worker_memory {
    void* walk;
    PIXEL_YC* edge_rows;
};

// Renders output rows band.first .. band.last - 1 (within the enlarged
// picture's rows) of the frame, writing no other row.
using band_kernel = void (*)(const frame_job& job, row_band band, const worker_memory& memory);

// The bytes of a kernel's working memory per worker (0 for none); false
// when they cannot be represented.
using walk_bytes_fn = bool (*)(const frame_geometry& g, std::size_t* bytes);

// A kernel: its factor, the function that renders any band of the enlarged
// picture's rows, and the one that sizes each worker's working memory.
struct frame_kernel {
    int factor;
    band_kernel render;
    walk_bytes_fn walk_bytes;  // null: none
};

// Whether a band cuts a block row of a kernel of `factor` whose output has
// `rows` rows: then its kernel needs the worker's edge rows.
inline bool band_cuts_blocks(row_band band, int factor, int rows) {
    return band.first % factor != 0 || (band.last % factor != 0 && band.last < rows);
}
