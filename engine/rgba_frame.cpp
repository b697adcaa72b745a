#include "engine/rgba_frame.h"

#include "engine/band_runs.h"

bool run_rgba_frame(const mode_entry& mode, const rgba_frame_job& job, const worker_runner& runner,
                    held_memory* held) {
    if (mode.rgba == nullptr) return false;
    // A picture without cells walks nothing, whatever the length of its
    // other side.
    rgba_frame_job walked = job;
    walked.g = kernel_geometry(job.g);
    return run_pieces(*mode.rgba, walked, runner, held);
}
