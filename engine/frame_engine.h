// Runs a mode's kernel over a frame on the workers the binding offers: the
// working memory of each worker is taken before any band runs, then the
// kernel renders the frame's output rows band by band, every worker its own
// band with its own memory.
#pragma once

#include <cstddef>

#include "engine/modes.h"
#include "engine/worker_runner.h"
#include "frame/kernel.h"

constexpr int MAX_WORKERS = 64;

// Working memory kept by the caller from one frame to the next: a frame
// carves its workers' memory from the held block and takes a new block
// only when the held one is too small. On 32-bit Windows a block for
// several workers is a large block, which the heap takes from the system,
// page faults and all, every time it is allocated.
struct held_memory {
    void* block = nullptr;
    std::size_t bytes = 0;
};
void release_held_memory(held_memory* held);

// The workers' parts of a frame's memory, each worker's own.
struct frame_memory {
    int workers = 0;
    worker_memory worker[MAX_WORKERS] = {};
};

// Carves the memory for `workers` workers (1..MAX_WORKERS) from `held`,
// which grows when it is too small; `edge_rows` when some band cuts a
// block row. False when it cannot be had.
bool acquire_frame_memory(const frame_kernel& kernel, const frame_geometry& g, int workers,
                          bool edge_rows, held_memory* held, frame_memory* memory);

// Worker `worker` of `workers`' band of a frame's `rows` output rows: the
// rows split as evenly as whole block rows allow.
row_band worker_band(int rows, int factor, int worker, int workers);

// The whole frame on the runner's workers: one run counts them, memory is
// taken for that many (at most MAX_WORKERS), then one run renders the
// bands. When that run did not render every band (another count of
// workers, a failure), the frame is rendered whole on the calling thread;
// the output is the same at every count. The memory comes from `held`.
// False, with nothing written, when the memory could not be had.
bool run_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner,
               held_memory* held);

// The picture copied unchanged into the destination: the frame of a mode
// that names no kernel.
void pass_picture_through(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g);
