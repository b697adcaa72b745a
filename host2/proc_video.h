// The per-frame callback: the object's picture read, enlarged by the
// chosen mode on the module's workers and given back at the enlarged size.
#pragma once

#include <cstdint>

#include "host2/plugin_api.h"

// The largest enlarged picture the module makes, in pixels (2^25, the
// first host's capacity limit): its two buffers then stay within 256 MiB.
constexpr std::int64_t MAX_ENLARGED_PIXELS = std::int64_t{1} << 25;

// False, with the picture left as it was, for a null record or host
// function, a negative size, an enlargement beyond MAX_ENLARGED_PIXELS or
// memory that cannot be had. A mode number that names no mode, and an
// empty picture, leave the picture as it was and return true.
bool proc_video_frame(proc_video* video);

// Stops the workers and releases the memory that frames keep for the next
// one; the next frame starts them again.
void release_frame_state();
