// The hq kernels on RGBA pictures: the same walk and rule tables as on the
// host's cells, each blend weighing premultiplied colour and alpha with the
// same weights and then dividing, so that a fully transparent pixel adds
// nothing and a visible output pixel's colour lies among its visible
// neighbours' colours.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/pixel_rgba.h"
#include "frame/rgba_kernel.h"
#include "frame/sse2.h"
#include "hqx/image_blocks.h"
#include "hqx/kernel_walk.h"
#include "hqx/rgba_rows.h"

namespace hqx {

// A blend's premultiplied lanes (r, g, b, alpha · 16) as a pixel in the
// vector's low four bytes: alpha rounded to 0..255, each colour channel
// the premultiplied one divided by alpha and rounded; transparent black
// where alpha rounds to 0.
inline __m128i rgba_of_lanes(__m128i lanes) {
    const __m128i wide = _mm_unpacklo_epi16(lanes, _mm_setzero_si128());
    const int alpha = (_mm_cvtsi128_si32(_mm_srli_si128(wide, 12)) + 8) >> 4;
    if (alpha == 0) return _mm_setzero_si128();
    // In vector registers only, so that both builds round alike.
    const __m128 values = _mm_cvtepi32_ps(wide);
    const __m128 scale = _mm_div_ps(_mm_set1_ps(256.0f), _mm_shuffle_ps(values, values, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128 colour = _mm_add_ps(_mm_mul_ps(values, scale), _mm_set1_ps(0.5f));
    const __m128i channels = _mm_min_epi16(_mm_cvttps_epi32(colour), _mm_set1_epi32(255));
    const __m128i pixel = _mm_or_si128(_mm_and_si128(channels, _mm_set_epi32(0, -1, -1, -1)),
                                       _mm_set_epi32(alpha, 0, 0, 0));
    return _mm_packus_epi16(_mm_packs_epi32(pixel, pixel), _mm_setzero_si128());
}

template <int N>
struct rgba_blocks : image_blocks<N, pixel_rgba> {
    using cell_type = pixel_rgba;
    using value_type = std::uint32_t;  // the pixel's four bytes
    using image_blocks<N, pixel_rgba>::block_at;
    using image_blocks<N, pixel_rgba>::rows;
    using image_blocks<N, pixel_rgba>::stride;
    using image_blocks<N, pixel_rgba>::out_w;

    template <typename Load>
    static void work_out_row(const rgba_row& row, int columns, int width, Load load) {
        work_out_rgba_row(row, columns, width, load);
    }
    static void compare_rows(const rgba_row& row, const rgba_row& below, std::uint8_t* flags,
                             int columns) {
        compare_rgba_rows(row, below, flags, columns);
    }
    static __m128i cell_of_lanes(__m128i lanes) { return rgba_of_lanes(lanes); }
    template <typename Kernel>
    static auto row_walk(const rgba_walk_rows& s, int columns, rgba_blocks& sink) {
        return block_writers_walk<Kernel>(s, columns, sink);
    }
    template <int COUNT>
    static void store_row(pixel_rgba* at, const __m128i* cells) {
        static_assert(COUNT <= 4, "a block's row is at most four cells");
        for (int c = 0; c < COUNT; ++c) {
            const auto bits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(cells[c]));
            std::memcpy(at + c, &bits, sizeof bits);
        }
    }

    static pixel_rgba pixel_of(std::uint64_t cell) {
        pixel_rgba p;
        const auto bits = static_cast<std::uint32_t>(cell);
        std::memcpy(&p, &bits, sizeof p);
        return p;
    }
    void flat_run(int x, int count, std::uint64_t cell) {
        const int cells = std::min(N * count, out_w - N * x);
        for (int r = 0; r < rows; ++r) std::fill_n(block_at(x) + r * stride, cells, pixel_of(cell));
    }
    void fill_block(int x, std::uint64_t cell) {
        for (int r = 0; r < N; ++r) std::fill_n(block_at(x) + r * stride, N, pixel_of(cell));
    }
    void replicate_cells(int x, int count, const std::uint64_t* cells) {
        for (int k = 0; k < count; ++k) fill_block(x + k, cells[k]);
    }
};

template <int N>
bool hq_rgba_walk_bytes(const frame_geometry& g, std::size_t* bytes) {
    return hq_walk_bytes_with<N, rgba_walk_rows_bytes>(g, bytes);
}

// The rows of the band of a kernel's RGBA frame.
template <typename Kernel>
void magnify_rgba_band(const rgba_frame_job& job, row_band band, const rgba_worker_memory& memory) {
    magnify_band_with<Kernel, rgba_blocks<Kernel::N>>(
        job, band, memory, [](void* walk, int columns) { return carve_rgba_walk_rows(walk, columns); },
        [](const pixel_rgba* row, std::uint32_t* w, int count) { load_rgba_row(row, w, count); });
}

}  // namespace hqx
