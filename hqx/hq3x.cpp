#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"

// Placeholder until the hq3x rule table lands: every cell is the centre.
void hq3x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    const std::ptrdiff_t stride = BpL / 4;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    dst[(3 * j + r) * stride + 3 * i + k] = LUT16to32[src[j * width + i]];
}
