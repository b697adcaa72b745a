// A picture of host pixels with packed rows, as the tool hands it to the
// module and gets it back.
#pragma once

#include <vector>

#include "host/filter_api.h"

struct yc_picture {
    int width = 0, height = 0;
    std::vector<PIXEL_YC> pixels;
};
