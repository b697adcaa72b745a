#include "engine/frame_engine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/band_runs.h"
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

// A held block of at least `bytes`; false, with no block held, when it
// cannot be had. The old block goes first, so that the two are never held
// together.
bool hold_at_least(std::size_t bytes, held_memory* held) {
    if (held->bytes >= bytes) return true;
    platform_free(held->block);
    held->bytes = 0;
    held->block = platform_malloc(bytes);
    if (held->block == nullptr) return false;
    held->bytes = bytes;
    return true;
}

}  // namespace

void release_held_memory(held_memory* held) {
    platform_free(held->block);
    *held = held_memory{};
}

bool acquire_frame_memory(const frame_kernel& kernel, const frame_geometry& g, int workers,
                          bool edge_rows, held_memory* held, frame_memory* memory) {
    *memory = frame_memory{};
    memory->workers = std::clamp(workers, 1, MAX_WORKERS);
    // A worker's part: its walk memory, then its edge rows (factor rows of
    // the capacity's width), each starting on an ALIGNMENT boundary.
    std::size_t walk = 0, edge = 0, edge_offset = 0, worker = 0;
    if (kernel.walk_bytes != nullptr && !kernel.walk_bytes(g, &walk)) return false;
    if (edge_rows && !image_bytes(g.max_w, kernel.factor, sizeof(PIXEL_YC), &edge)) return false;
    if (!add_aligned(0, walk, &edge_offset) || !add_aligned(edge_offset, edge, &worker))
        return false;
    if (worker == 0) return true;
    const auto count = static_cast<std::size_t>(memory->workers);
    if (count > std::numeric_limits<std::size_t>::max() / worker) return false;
    if (!hold_at_least(worker * count, held)) return false;
    auto* at = static_cast<unsigned char*>(held->block);
    for (int k = 0; k < memory->workers; ++k, at += worker) {
        memory->worker[k].walk = walk > 0 ? at : nullptr;
        memory->worker[k].edge_rows =
            edge > 0 ? reinterpret_cast<PIXEL_YC*>(at + edge_offset) : nullptr;
    }
    return true;
}

row_band row_piece(int rows, int factor, int piece, int pieces) {
    const std::int64_t blocks = (std::int64_t{rows} + factor - 1) / factor;
    auto edge = [&](int k) {
        return static_cast<int>(std::min<std::int64_t>(blocks * k / pieces * factor, rows));
    };
    return {edge(piece), edge(piece + 1)};
}

int piece_count(int rows, int factor, int workers) {
    const int blocks = blocks_for(std::max(rows, 0), factor);
    const int most = std::clamp(workers, 1, MAX_WORKERS) * PIECES_PER_WORKER;
    return std::clamp(std::min(blocks / LEAST_PIECE_BLOCK_ROWS, most), 1, MAX_PIECES);
}

bool run_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner,
               held_memory* held) {
    return run_pieces(*mode.kernel, job, runner, held);
}

void pass_picture_through(const PIXEL_YC* src, PIXEL_YC* dst, const frame_geometry& g) {
    for (int y = 0; y < g.h; ++y)
        std::memcpy(pixel_at(dst, g.max_w, 0, y), pixel_at(src, g.max_w, 0, y),
                    sizeof(PIXEL_YC) * static_cast<std::size_t>(g.w));
}
