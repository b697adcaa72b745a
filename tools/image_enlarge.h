// PNG pictures through the module, transparency kept. The colour and the
// alpha plane each go through the mode: the alpha plane as a grey picture,
// and, in the modes that mix colours, the colour premultiplied by alpha,
// so that what sits under alpha 0 cannot show, and divided by the enlarged
// alpha after. In the modes that only copy pixels, premultiplying and
// dividing would give each pixel its own colour back less the rounding,
// so the colour goes as it is, cleared under alpha 0. Fully transparent
// pixels come out as transparent black.
#pragma once

#include "tools/module_session.h"
#include "tools/png_io.h"

// The picture laid over an opaque background: an RGB picture.
rgb_image flatten(const rgb_image& image, rgb8 background);

// Enlarges the picture, with its alpha plane if it has one, in buffers of
// the capacity, which must serve it; the module's window title is that of
// the colour's run. False when func_proc returned 0.
bool enlarge_image(module_session& session, int mode, const rgb_image& in,
                   frame_capacity capacity, rgb_image* out);
