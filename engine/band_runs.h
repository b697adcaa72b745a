// The engine's run of a frame's bands on the workers, for the kernels of
// either kind of picture (frame/kernel.h, frame/rgba_kernel.h): both share
// one way of counting the workers, taking their memory and rendering.
#pragma once

#include <algorithm>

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

// The frame's bands on the workers. With as many workers as the memory was
// taken for (beyond MAX_WORKERS the extra ones do nothing), each renders
// its band with its own memory; as worker 0 of 1, the whole frame. Any
// other count renders nothing: the frame then runs whole after the call.
template <typename Kernel, typename Job>
struct band_share {
    const Kernel* kernel;
    Job job;
    int rows;
    const frame_memory* memory;
    bool rendered[MAX_WORKERS];  // by band
    bool whole;
};

template <typename Kernel, typename Job>
void render_band(const band_share<Kernel, Job>& share, int band, int bands) {
    share.kernel->render(share.job, worker_band(share.rows, share.kernel->factor, band, bands),
                         memory_for(*share.kernel, share.memory->worker[band]));
}

template <typename Kernel, typename Job>
void render_share(int worker, int workers, void* data) noexcept {
    auto* share = static_cast<band_share<Kernel, Job>*>(data);
    const int bands = std::min(workers, MAX_WORKERS);
    if (bands == share->memory->workers) {
        if (worker >= bands) return;
        render_band(*share, worker, bands);
        share->rendered[worker] = true;
    } else if (workers == 1) {
        render_band(*share, 0, 1);
        share->whole = true;
    }
}

template <typename Kernel, typename Job>
bool every_band_rendered(const band_share<Kernel, Job>& share) {
    if (share.whole) return true;
    for (int k = 0; k < share.memory->workers; ++k)
        if (!share.rendered[k]) return false;
    return true;
}

// The whole frame, as run_frame says.
template <typename Kernel, typename Job>
bool run_bands(const Kernel& kernel, const Job& job, const worker_runner& runner, held_memory* held) {
    int workers = 1;
    runner.run(runner.context, count_workers, &workers);
    frame_memory memory;
    const frame_kernel sizing = {kernel.factor, nullptr, kernel.walk_bytes};
    if (!acquire_frame_memory(sizing, job.g, workers, false, held, &memory)) return false;
    band_share<Kernel, Job> share{&kernel, job, enlarged_geometry(job.g, kernel.factor).h, &memory, {},
                                  false};
    runner.run(runner.context, render_share<Kernel, Job>, &share);
    if (!every_band_rendered(share)) render_band(share, 0, 1);
    return true;
}
