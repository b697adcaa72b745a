#include "engine/rgba_frame.h"

#include "engine/band_runs.h"

bool run_rgba_frame(const mode_entry& mode, const rgba_frame_job& job, const worker_runner& runner,
                    held_memory* held) {
    if (mode.rgba == nullptr) return false;
    return run_bands(*mode.rgba, job, runner, held);
}
