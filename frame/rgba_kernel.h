// What every RGBA kernel takes, as frame/kernel.h says for the host's
// cells: an RGBA frame, a band of its output rows and the working memory of
// the worker that renders the band.
#pragma once

#include "frame/geometry.h"
#include "frame/kernel.h"
#include "frame/pixel_rgba.h"

// An RGBA frame: src and dst are distinct buffers of g's capacity (row length g.max_w, g.max_h rows);
// the kernel reads the g.w x g.h picture from src and writes it enlarged by the mode's factor, cut at
// the capacity, into dst, leaving every other cell of dst as it was.
struct rgba_frame_job { const pixel_rgba* src; pixel_rgba* dst; frame_geometry g; yc_tolerances tolerance; };

// A worker's own memory, as worker_memory, its edge rows of RGBA pixels.
struct rgba_worker_memory {
    void* walk;
    pixel_rgba* edge_rows;
};

using rgba_band_kernel = void (*)(const rgba_frame_job& job, row_band band,
                                  const rgba_worker_memory& memory);

// An RGBA kernel: its factor, the function that renders any band of the
// enlarged picture's rows, and the one that sizes each worker's working
// memory (null: none).
struct rgba_kernel {
    int factor;
    rgba_band_kernel render;
    walk_bytes_fn walk_bytes;
};
