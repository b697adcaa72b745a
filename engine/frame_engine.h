// Runs a mode's kernel over a frame on the workers the binding offers: the
// working memory of each worker is taken before any row is rendered, then
// the workers share the frame's output rows, cut into more pieces than
// there are workers, each worker rendering the pieces it claims with its
// own memory.
#pragma once

#include <cstddef>

#include "engine/modes.h"
#include "engine/worker_runner.h"
#include "frame/kernel.h"

constexpr int MAX_WORKERS = 64;
// A frame is cut into up to PIECES_PER_WORKER pieces a worker, each of at
// least LEAST_PIECE_BLOCK_ROWS block rows while the frame has them: every
// piece costs a little more than its rows (the hq walk works out the two
// source rows around it, Scale4x one more row of its first pass).
constexpr int PIECES_PER_WORKER = 8;
constexpr int LEAST_PIECE_BLOCK_ROWS = 8;
constexpr int MAX_PIECES = MAX_WORKERS * PIECES_PER_WORKER;

// Working memory kept by the caller from one frame to the next: a frame
// carves its workers' memory from the held block and takes a new block
// only when the held one is too small. On 32-bit Windows a block for
// several workers is a large block, which the heap takes from the system,
// page faults and all, every time it is allocated. It also keeps the count
// of workers of the last frame's run (0 before the first frame), for which
// the next frame takes its memory.
struct held_memory {
    void* block = nullptr;
    std::size_t bytes = 0;
    int workers = 0;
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

// Piece `piece` of `pieces` of a frame's `rows` output rows: the rows
// split as evenly as whole block rows allow.
row_band row_piece(int rows, int factor, int piece, int pieces);

// How many pieces (1..MAX_PIECES) a frame of `rows` output rows of a
// kernel of `factor` is cut into for `workers` workers: a frame of fewer
// than 2 * LEAST_PIECE_BLOCK_ROWS block rows is one piece.
int piece_count(int rows, int factor, int workers);

// The whole frame on the runner's workers in one run: memory is taken for
// as many workers (at most MAX_WORKERS) as the last frame's run had, or,
// on the first frame after the memory was released, as a first run counts;
// more workers than that render nothing, and the next frame takes memory
// for them. The pieces that the run did not render (workers that never ran
// or failed) are rendered on the calling thread; the output is the same at
// every count. The memory comes from `held`.
// False, with nothing written, when the memory could not be had.
bool run_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner,
               held_memory* held);

// The picture copied unchanged into the destination: the frame of a mode
// that names no kernel.
void pass_picture_through(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g);
