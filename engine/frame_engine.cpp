#include "engine/frame_engine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frame/image_size.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t ALIGNMENT = 16;

// a + b rounded up to whole ALIGNMENT-byte units, false on overflow.
bool add_aligned(std::size_t a, std::size_t b, std::size_t* sum) {
    const std::size_t limit = std::numeric_limits<std::size_t>::max() - ALIGNMENT;
    if (b > limit || a > limit - b) return false;
    *sum = a + (b + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    return true;
}

// The largest of the passes' needs per worker: walk memory, and edge rows
// of factor rows of the capacity's width.
struct worker_needs {
    std::size_t walk = 0, edge = 0;
};

bool needs_of(const frame_kernel& kernel, const frame_geometry& g, bool edge_rows,
              worker_needs* needs) {
    for (int i = 0; i < kernel.pass_count; ++i) {
        const kernel_pass& pass = kernel.passes[i];
        std::size_t walk = 0, edge = 0;
        if (pass.walk_bytes != nullptr && !pass.walk_bytes(g, &walk)) return false;
        if (edge_rows && !image_bytes(g.max_w, pass.factor, sizeof(PIXEL_YC), &edge)) return false;
        needs->walk = std::max(needs->walk, walk);
        needs->edge = std::max(needs->edge, edge);
    }
    return true;
}

}  // namespace

bool acquire_frame_memory(const frame_kernel& kernel, const frame_geometry& g, int workers,
                          bool edge_rows, frame_memory* memory) {
    *memory = frame_memory{};
    memory->workers = std::clamp(workers, 1, MAX_WORKERS);
    worker_needs needs;
    std::size_t middle = 0, worker = 0, total = 0;
    if (!needs_of(kernel, g, edge_rows, &needs) || !add_aligned(0, needs.walk, &worker) ||
        !add_aligned(worker, needs.edge, &worker))
        return false;
    if (kernel.pass_count > 1 && !image_bytes(g.max_w, g.max_h, sizeof(PIXEL_YC), &middle))
        return false;
    if (!add_aligned(0, middle, &total)) return false;
    if (worker > 0 && static_cast<std::size_t>(memory->workers) >
                          (std::numeric_limits<std::size_t>::max() - total) / worker)
        return false;
    total += worker * static_cast<std::size_t>(memory->workers);
    if (total == 0) return true;
    auto* bytes = static_cast<unsigned char*>(platform_malloc(total));
    if (bytes == nullptr) return false;
    memory->block = bytes;
    if (middle > 0) memory->middle = reinterpret_cast<PIXEL_YC*>(bytes);
    unsigned char* at = bytes + (total - worker * static_cast<std::size_t>(memory->workers));
    const std::size_t edge_offset = worker - (needs.edge + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    for (int k = 0; k < memory->workers; ++k, at += worker) {
        memory->worker[k].walk = needs.walk > 0 ? at : nullptr;
        memory->worker[k].edge_rows =
            needs.edge > 0 ? reinterpret_cast<PIXEL_YC*>(at + edge_offset) : nullptr;
    }
    return true;
}

void release_frame_memory(frame_memory* memory) {
    platform_free(memory->block);
    *memory = frame_memory{};
}

frame_pass pass_of(const frame_kernel& kernel, int index, const frame_job& job,
                   const frame_memory& memory) {
    const bool last = index == kernel.pass_count - 1;
    frame_pass pass{index == 0 ? job.src : memory.middle, last ? job.dst : memory.middle, job.g,
                    job.tolerance};
    for (int i = 0; i < index; ++i) pass.g = enlarged_geometry(pass.g, kernel.passes[i].factor);
    return pass;
}

int pass_rows(const frame_kernel& kernel, int index, const frame_pass& pass) {
    return enlarged_geometry(pass.g, kernel.passes[index].factor).h;
}

row_band worker_band(int rows, int factor, int worker, int workers) {
    const std::int64_t blocks = (std::int64_t{rows} + factor - 1) / factor;
    auto edge = [&](int k) {
        return static_cast<int>(std::min<std::int64_t>(blocks * k / workers * factor, rows));
    };
    return {edge(worker), edge(worker + 1)};
}

namespace {

// Worker 0 records how many workers the runner has.
void count_workers(int worker, int workers, void* data) noexcept {
    if (worker == 0) *static_cast<int*>(data) = workers;
}

// One pass on the workers. With as many workers as the memory was taken for
// (beyond MAX_WORKERS the extra ones do nothing), each renders its band
// with its own memory; as worker 0 of 1, the whole pass. Any other count
// renders nothing: the pass then runs whole after the call.
struct pass_share {
    const kernel_pass* kernel;
    frame_pass pass;
    int rows;
    const frame_memory* memory;
    bool rendered[MAX_WORKERS];  // by band
    bool whole;
};

void render_band(const pass_share& share, int band, int bands) {
    share.kernel->render(share.pass, worker_band(share.rows, share.kernel->factor, band, bands),
                         share.memory->worker[band]);
}

void render_share(int worker, int workers, void* data) noexcept {
    auto* share = static_cast<pass_share*>(data);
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

bool every_band_rendered(const pass_share& share) {
    if (share.whole) return true;
    for (int k = 0; k < share.memory->workers; ++k)
        if (!share.rendered[k]) return false;
    return true;
}

void run_pass(const frame_kernel& kernel, int index, const frame_job& job,
              const frame_memory& memory, const worker_runner& runner) {
    pass_share share{&kernel.passes[index], pass_of(kernel, index, job, memory), 0, &memory, {},
                     false};
    share.rows = pass_rows(kernel, index, share.pass);
    runner.run(runner.context, render_share, &share);
    if (!every_band_rendered(share)) render_band(share, 0, 1);
}

}  // namespace

bool run_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner) {
    const frame_kernel& kernel = *mode.kernel;
    int workers = 1;
    runner.run(runner.context, count_workers, &workers);
    frame_memory memory;
    if (!acquire_frame_memory(kernel, job.g, workers, false, &memory)) return false;
    for (int i = 0; i < kernel.pass_count; ++i) run_pass(kernel, i, job, memory, runner);
    release_frame_memory(&memory);
    return true;
}

void pass_picture_through(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g) {
    for (int y = 0; y < g.h; ++y)
        std::memcpy(pixel_at(dst, g.max_w, 0, y), pixel_at(src, g.max_w, 0, y),
                    sizeof(PIXEL_YC) * static_cast<std::size_t>(g.w));
}
