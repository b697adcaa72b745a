// RGBA pictures through a mode's RGBA kernel, on the workers the caller
// offers, as run_frame runs the host's frames.
#pragma once

#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "engine/worker_runner.h"
#include "frame/rgba_kernel.h"

// The frame on the runner's workers, the same at every worker count; false, with nothing written,
// when the working memory cannot be had (or the mode has no kernel).
bool run_rgba_frame(const mode_entry& mode, const rgba_frame_job& job, const worker_runner& runner, held_memory* held);
