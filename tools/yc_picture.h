// A picture of host pixels with packed rows, as the tool hands it to the
// module and gets it back, and a view of host pixels in any buffer.
#pragma once

#include <cstddef>
#include <vector>

#include "frame/pixel_yc.h"

struct yc_picture {
    int width = 0, height = 0;
    std::vector<PIXEL_YC> pixels;
};

// Host pixels in a buffer whose rows are `stride` pixels apart.
struct yc_view {
    PIXEL_YC* pixels;
    int width, height;
    std::ptrdiff_t stride;
};

inline yc_view view_of(yc_picture& picture) {
    return yc_view{picture.pixels.data(), picture.width, picture.height, picture.width};
}
