// PNG pictures through the module, transparency kept: opaque pictures go
// through the module's func_proc, pictures with an alpha plane through its
// RGBA kernels (tools/rgba_picture.h).
#pragma once

#include "tools/module_session.h"
#include "tools/png_io.h"

// The picture laid over an opaque background: an RGB picture.
rgb_image flatten(const rgb_image& image, rgb8 background);

// Enlarges the picture, with its alpha plane if it has one, in buffers of
// the capacity, which must serve it. False when func_proc returned 0 (or,
// with an alpha plane, the working memory could not be had).
bool enlarge_image(module_session& session, int mode, const rgb_image& in,
                   frame_capacity capacity, rgb_image* out);
