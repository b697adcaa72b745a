// A mode's enlargement of a picture with transparency, run on the workers
// the binding offers.
#pragma once

#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "engine/worker_runner.h"
#include "frame/geometry.h"
#include "frame/kernel.h"
#include "frame/pixel_rgba.h"

// src and dst are distinct buffers of g's capacity (row length g.max_w, g.max_h rows); reads the
// g.w x g.h picture from src, writes it enlarged by the mode's factor, cut at the capacity, into dst.
struct rgba_frame_job { const pixel_rgba* src; pixel_rgba* dst; frame_geometry g; yc_tolerances tolerance; };
// The same at every worker count; false, with nothing written, when working memory cannot be had.
bool run_rgba_frame(const mode_entry& mode, const rgba_frame_job& job, const worker_runner& runner, held_memory* held);
