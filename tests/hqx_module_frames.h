// The module's hq kernels run on pictures of RGB565 values, for the tests
// that hold them to the plain reference: each value given to the module as
// the host pixel that converts to it, the output read back as host pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "color/yc_rgb.h"
#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "tests/hqx_reference.h"
#include "tests/module_fixture.h"

namespace hqx::checks {

template <int N>
const mode_entry& hq_mode() {
    const std::string name = "hq" + std::to_string(N) + "x";
    return *find_mode(mode_number(name.c_str()));
}

// The module's hq kernel of factor N on a w by h picture: the enlarged
// picture, N * w cells a row. Its buffers hold a column and a row more
// than the enlarged picture, and a cell written there fails the test.
template <int N>
std::vector<PIXEL_YC> module_frame(const std::vector<std::uint16_t>& src, int w, int h) {
    const int max_w = N * w + 1, max_h = N * h + 1;
    const auto cells = static_cast<std::size_t>(max_w) * max_h;
    std::vector<PIXEL_YC> in(cells, SENTINEL), out(cells, SENTINEL);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in[static_cast<std::size_t>(y) * max_w + x] =
                reference::host_pixel_of_rgb565(src[static_cast<std::size_t>(y) * w + x]);
    const frame_job job = {in.data(), out.data(), clamped_geometry(w, h, max_w, max_h), {256, 256, 256}};
    EXPECT_TRUE(run_one_frame(hq_mode<N>(), job, calling_thread_runner()));
    std::vector<PIXEL_YC> picture;
    for (int y = 0; y < max_h; ++y)
        for (int x = 0; x < max_w; ++x) {
            const PIXEL_YC& p = out[static_cast<std::size_t>(y) * max_w + x];
            if (x < N * w && y < N * h) {
                picture.push_back(p);
            } else {
                EXPECT_EQ(p, SENTINEL) << N << "x wrote outside the enlarged picture at " << x << "," << y;
            }
        }
    return picture;
}

// The RGB565 value that the module takes a host pixel as.
inline std::uint16_t rgb565_of(const PIXEL_YC& p) {
    std::uint16_t w = 0;
    yc_row_to_rgb565(&p, &w, 1);
    return w;
}

// Colours as the host pixels that the module stores for them.
inline std::vector<PIXEL_YC> host_pixels_of(const std::vector<std::uint32_t>& colours) {
    std::vector<PIXEL_YC> pixels;
    for (std::uint32_t c : colours) pixels.push_back(reference::host_pixel_of(c));
    return pixels;
}

// The reference's frame as host pixels.
template <int N>
std::vector<PIXEL_YC> reference_frame(const pattern_table<N>& table,
                                      const std::vector<std::uint16_t>& src, int w, int h) {
    return host_pixels_of(reference::frame(table, src, w, h));
}

// The block that the module makes of the centre of a 3 by 3 picture w[1..9].
template <int N>
std::array<PIXEL_YC, N * N> centre_block(const std::array<std::uint16_t, 10>& w) {
    const std::vector<PIXEL_YC> out = module_frame<N>({w.begin() + 1, w.end()}, 3, 3);
    std::array<PIXEL_YC, N * N> block{};
    for (int cell = 0; cell < N * N; ++cell)
        block[cell] = out[static_cast<std::size_t>(N + cell / N) * 3 * N + N + cell % N];
    return block;
}

// A block of the reference's colours as host pixels.
template <std::size_t CELLS>
std::array<PIXEL_YC, CELLS> host_block_of(const std::array<std::uint32_t, CELLS>& colours) {
    std::array<PIXEL_YC, CELLS> block{};
    for (std::size_t cell = 0; cell < CELLS; ++cell) block[cell] = reference::host_pixel_of(colours[cell]);
    return block;
}

}  // namespace hqx::checks
