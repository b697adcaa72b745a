// TEMPORARY: a stand-in for the four-channel enlargement until it lands; it
// replicates every pixel by the mode's factor in every mode, each worker
// its own band of output rows. To be deleted in favour of the real one.
#include "engine/rgba_frame.h"

namespace {

struct replication_share {
    const rgba_frame_job* job;
    int factor;
};

void replicate_band(int worker, int workers, void* data) noexcept {
    const auto& share = *static_cast<const replication_share*>(data);
    const rgba_frame_job& job = *share.job;
    const frame_geometry out = enlarged_geometry(job.g, share.factor);
    const row_band band = worker_band(out.h, share.factor, worker, workers);
    for (int y = band.first; y < band.last; ++y)
        for (int x = 0; x < out.w; ++x)
            *pixel_at(job.dst, job.g.max_w, x, y) =
                *pixel_at(job.src, job.g.max_w, x / share.factor, y / share.factor);
}

}  // namespace

bool run_rgba_frame(const mode_entry& mode, const rgba_frame_job& job, const worker_runner& runner,
                    held_memory* /*held*/) {
    replication_share share{&job, mode.factor};
    runner.run(runner.context, replicate_band, &share);
    return true;
}
