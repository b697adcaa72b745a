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

// The memory of one frame, one block: each worker's own.
struct frame_memory {
    void* block = nullptr;
    int workers = 0;
    worker_memory worker[MAX_WORKERS] = {};
};

// Takes the memory for `workers` workers (1..MAX_WORKERS); `edge_rows`
// when some band cuts a block row. False, with nothing held, when it
// cannot be had.
bool acquire_frame_memory(const frame_kernel& kernel, const frame_geometry& g, int workers,
                          bool edge_rows, frame_memory* memory);
void release_frame_memory(frame_memory* memory);

// Worker `worker` of `workers`' band of a frame's `rows` output rows: the
// rows split as evenly as whole block rows allow.
row_band worker_band(int rows, int factor, int worker, int workers);

// The whole frame on the runner's workers: one run counts them, memory is
// taken for that many (at most MAX_WORKERS), then one run renders the
// bands. When that run did not render every band (another count of
// workers, a failure), the frame is rendered whole on the calling thread;
// the output is the same at every count. False, with nothing written, when
// the memory could not be had.
bool run_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner);

// The picture copied unchanged into the destination: the frame of a mode
// that names no kernel.
void pass_picture_through(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g);
