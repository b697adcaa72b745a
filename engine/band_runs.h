// The engine's run of a frame on the workers, for the kernels of either
// kind of picture (frame/kernel.h, frame/rgba_kernel.h): both share one way
// of counting the workers, taking their memory and rendering.
#pragma once

#include <atomic>

#include "engine/frame_engine.h"
#include "frame/rgba_kernel.h"

// A worker's memory as the kernel of each kind takes it: the edge rows,
// sized for factor rows of host cells, hold as many rows of RGBA pixels.
inline const worker_memory& memory_for(const frame_kernel&, const worker_memory& memory) {
    return memory;
}
inline rgba_worker_memory memory_for(const rgba_kernel&, const worker_memory& memory) {
    return {memory.walk, reinterpret_cast<pixel_rgba*>(memory.edge_rows)};
}

// Worker 0 records how many workers the runner has.
inline void count_workers(int worker, int workers, void* data) noexcept {
    if (worker == 0) *static_cast<int*>(data) = workers;
}

// The frame's pieces on the workers: each worker whose memory was taken
// claims the next piece not yet claimed, renders it with its own memory
// and claims again until none is left, so that a worker that starts late
// or renders slow rows takes fewer pieces. A worker beyond the memory's
// count renders nothing. Each piece is marked when it is rendered, and
// worker 0 records the run's count of workers.
template <typename Kernel, typename Job>
struct piece_share {
    const Kernel* kernel;
    Job job;
    int rows;
    int pieces;
    const frame_memory* memory;
    std::atomic<int> next{0};  // the next piece to claim
    int workers_seen = 0;
    bool rendered[MAX_PIECES] = {};
};

template <typename Kernel, typename Job>
void render_piece(piece_share<Kernel, Job>& share, int piece, const worker_memory& memory) {
    share.kernel->render(share.job, row_piece(share.rows, share.kernel->factor, piece, share.pieces),
                         memory_for(*share.kernel, memory));
    share.rendered[piece] = true;
}

template <typename Kernel, typename Job>
void render_share(int worker, int workers, void* data) noexcept {
    auto* share = static_cast<piece_share<Kernel, Job>*>(data);
    if (worker == 0) share->workers_seen = workers;
    if (worker < 0 || worker >= share->memory->workers) return;
    const worker_memory& memory = share->memory->worker[worker];
    for (int piece; (piece = share->next.fetch_add(1, std::memory_order_relaxed)) < share->pieces;)
        render_piece(*share, piece, memory);
}

// The whole frame, as run_frame says.
template <typename Kernel, typename Job>
bool run_pieces(const Kernel& kernel, const Job& job, const worker_runner& runner, held_memory* held) {
    // Waking the workers is the costly part of a run: a run that only
    // counted them would cost about as much as the run that renders.
    if (held->workers == 0) runner.run(runner.context, count_workers, &held->workers);
    frame_memory memory;
    const frame_kernel sizing = {kernel.factor, nullptr, kernel.walk_bytes};
    if (!acquire_frame_memory(sizing, job.g, held->workers, false, held, &memory)) return false;
    const int rows = enlarged_geometry(job.g, kernel.factor).h;
    piece_share<Kernel, Job> share{&kernel, job, rows, piece_count(rows, kernel.factor, memory.workers),
                                   &memory};
    runner.run(runner.context, render_share<Kernel, Job>, &share);
    if (share.workers_seen > 0) held->workers = share.workers_seen;
    // Pieces that no worker rendered (the workers failed, or never ran
    // them) are rendered on the calling thread.
    for (int piece = 0; piece < share.pieces; ++piece)
        if (!share.rendered[piece]) render_piece(share, piece, memory.worker[0]);
    return true;
}
