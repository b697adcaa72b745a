// Runs a mode's kernel over a frame on the workers the binding offers: the
// working memory of the frame and of each worker is taken before any band
// runs, then each pass renders its output rows band by band, every worker
// its own band with its own memory, and a pass starts only once the pass
// before has finished all its bands.
#pragma once

#include <cstddef>

#include "engine/modes.h"
#include "engine/worker_runner.h"
#include "frame/kernel.h"

// The frame's source, destination and clamped geometry, and the tolerances
// that the mode's kernel gets.
struct frame_job {
    const PIXEL_YC* src;
    PIXEL_YC* dst;
    frame_geometry g;
    yc_tolerances tolerance;
};

constexpr int MAX_WORKERS = 64;

// The memory of one frame, one block: the intermediate frame between two
// passes, and each worker's own.
struct frame_memory {
    void* block = nullptr;
    PIXEL_YC* middle = nullptr;
    int workers = 0;
    worker_memory worker[MAX_WORKERS] = {};
};

// Takes the memory for `workers` workers (1..MAX_WORKERS); `edge_rows`
// when some band cuts a block row. False, with nothing held, when it
// cannot be had.
bool acquire_frame_memory(const frame_kernel& kernel, const frame_geometry& g, int workers,
                          bool edge_rows, frame_memory* memory);
void release_frame_memory(frame_memory* memory);

// Pass `index` of the kernel on the job: its source, destination and input
// geometry, and how many output rows it renders.
frame_pass pass_of(const frame_kernel& kernel, int index, const frame_job& job,
                   const frame_memory& memory);
int pass_rows(const frame_kernel& kernel, int index, const frame_pass& pass);

// Worker `worker` of `workers`' band of a pass's `rows` output rows: the
// rows split as evenly as whole block rows allow.
row_band worker_band(int rows, int factor, int worker, int workers);

// The whole frame on the runner's workers: one run counts them, memory is
// taken for that many (at most MAX_WORKERS), then each pass is one run, its
// return the barrier before the next. A pass whose run did not render
// every band (another count of workers, a failure) is rendered whole on
// the calling thread; the output is the same at every count. False, with
// nothing written, when the memory could not be had.
bool run_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner);

// The picture copied unchanged into the destination: the frame of a mode
// that names no kernel.
void pass_picture_through(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g);
