// Pictures with transparency through the module's RGBA kernels: each
// output pixel decided once for all four channels.
#pragma once

#include "tools/module_session.h"
#include "tools/png_io.h"

// Enlarges the picture and its alpha plane by the mode, on the session's
// tolerances and workers, in buffers of the capacity, which must serve it.
// Fully transparent pixels come out as transparent black. The module's
// window title then shows the frame time, as a frame through func_proc
// would. False when the working memory could not be had.
bool enlarge_rgba_picture(module_session& session, int mode, const rgb_image& in,
                          frame_capacity capacity, rgb_image* out);
