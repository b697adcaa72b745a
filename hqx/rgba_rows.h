// The source rows of the hq walk on RGBA pictures: each pixel worked out
// into its Y, U and V bytes (of its colour cut to RGB565, as the difference
// test takes colours), its alpha, its colour and alpha premultiplied in
// lanes for the blends, and itself as the output cell. Fully transparent
// pixels come in as transparent black. Two pixels differ when their alphas
// differ by more than ALPHA_THRESHOLD, or when both are visible and their
// colours differ by the test on the host's cells; they are the same when
// all four channels are.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "frame/image_size.h"
#include "frame/pixel_rgba.h"
#include "frame/sse2.h"
#include "hqx/block_memo.h"
#include "hqx/row_pass.h"

namespace hqx {

constexpr unsigned ALPHA_THRESHOLD = 32;

// Column x at index x + ROW_PAD, as in source_row.
struct rgba_row {
    std::uint64_t* wide;  // r·a, g·a, b·a (each / 16) and a·16 in 16-bit lanes
    std::uint64_t* cell;  // the pixel
    std::uint32_t* w;     // the pixel's four bytes
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
    std::uint8_t* a;
};

struct rgba_walk_rows {
    rgba_row rows[3];
    std::uint8_t* flags[2];
    void* memo;  // MEMO_BYTES
};

constexpr std::size_t RGBA_BYTES_PER_COLUMN =
    3 * (2 * sizeof(std::uint64_t) + sizeof(std::uint32_t) + 4 * sizeof(std::uint8_t)) +
    2 * sizeof(std::uint8_t);

inline bool rgba_walk_rows_bytes(int columns, std::size_t* bytes) {
    return rows_bytes(columns, RGBA_BYTES_PER_COLUMN, MEMO_BYTES, bytes);
}

// `memory` is a block of rgba_walk_rows_bytes(columns), aligned for 64-bit values.
inline rgba_walk_rows carve_rgba_walk_rows(void* memory, int columns) {
    return carve_rows<rgba_walk_rows>(memory, columns, [](rgba_row& row, row_carver& c) {
        row.wide = c.next<std::uint64_t>();
        row.cell = c.next<std::uint64_t>();
        row.w = c.next<std::uint32_t>();
        row.y = c.next<std::uint8_t>();
        row.u = c.next<std::uint8_t>();
        row.v = c.next<std::uint8_t>();
        row.a = c.next<std::uint8_t>();
    });
}

// The first `count` pixels of a picture row as the walk's values.
inline void load_rgba_row(const pixel_rgba* row, std::uint32_t* w, int count) {
    for (int x = 0; x < count; ++x) {
        std::uint32_t bits;
        std::memcpy(&bits, row + x, sizeof bits);
        w[x] = row[x].a == 0 ? 0 : bits;
    }
}

inline std::uint16_t rgb565_of_rgba(std::uint32_t p) {
    return static_cast<std::uint16_t>((p & 0xF8) << 8 | (p >> 8 & 0xFC) << 3 | (p >> 19 & 0x1F));
}

// A pixel's premultiplied lanes: each colour channel times alpha, / 16 and
// rounded, and alpha times 16, so that every blend's weighted sum stays
// below 2^16.
inline std::uint64_t premultiplied_lanes(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    auto lane = [a](std::uint32_t c) { return std::uint64_t{(c * a + 8) >> 4}; };
    return lane(p & 0xFF) | lane(p >> 8 & 0xFF) << 16 | lane(p >> 16 & 0xFF) << 32 |
           std::uint64_t{a << 4} << 48;
}

// Works out a source row from its pixels, as work_out_row does for RGB565
// values.
template <typename Load>
void work_out_rgba_row(const rgba_row& values, int columns, int width, Load load) {
    const rgba_row row = values;
    const int length = static_cast<int>(row_length(columns));
    const int real = std::min(columns + ROW_PAD, width);
    load(row.w + ROW_PAD, real);
    std::fill(row.w, row.w + ROW_PAD, row.w[ROW_PAD]);
    std::fill(row.w + ROW_PAD + real, row.w + length, row.w[ROW_PAD + real - 1]);
    alignas(16) std::uint16_t rgb565[ROW_STEP];
    for (int at = 0; at < length; at += ROW_STEP) {
        for (int i = 0; i < ROW_STEP; ++i) {
            const std::uint32_t p = row.w[at + i];
            rgb565[i] = rgb565_of_rgba(p);
            row.a[at + i] = static_cast<std::uint8_t>(p >> 24);
            row.wide[at + i] = premultiplied_lanes(p);
            row.cell[at + i] = p;
        }
        yuv_of_sixteen(rgb565, row.y + at, row.u + at, row.v + at);
    }
}

// Sixteen pixels against their neighbours in one direction, as
// compare_step does, with the alpha plane and the pixels' words.
inline __m128i compare_rgba_step(const plane_step& y, const plane_step& u, const plane_step& v,
                                 const plane_step& a, const std::uint32_t* w,
                                 const std::uint32_t* other, unsigned bit, unsigned same) {
    const __m128i colours = compare_step(y, u, v, bit, 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i both_visible = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpeq_epi8(a.centre, zero), _mm_cmpeq_epi8(a.other, zero)),
        _mm_set1_epi8(static_cast<char>(bit)));
    const __m128i alphas = _mm_andnot_si128(
        _mm_cmpeq_epi8(_mm_subs_epu8(magnitude(a), _mm_set1_epi8(static_cast<char>(ALPHA_THRESHOLD))),
                       zero),
        _mm_set1_epi8(static_cast<char>(bit)));
    const __m128i bits = _mm_or_si128(alphas, _mm_and_si128(colours, both_visible));
    if (same == 0) return bits;
    auto equal_words = [&](int k) {
        return _mm_cmpeq_epi32(load_unaligned(w + 4 * k), load_unaligned(other + 4 * k));
    };
    const __m128i equal = _mm_packs_epi16(_mm_packs_epi32(equal_words(0), equal_words(1)),
                                          _mm_packs_epi32(equal_words(2), equal_words(3)));
    return _mm_or_si128(bits, _mm_and_si128(equal, _mm_set1_epi8(static_cast<char>(same))));
}

// The flags of columns -1 .. columns of `row` against the row below it, as
// compare_rows gives them.
inline void compare_rgba_rows(const rgba_row& values, const rgba_row& values_below,
                              std::uint8_t* flags, int columns) {
    compare_rows_with(values, values_below, flags, columns,
                      [](const rgba_row& row, const rgba_row& other, int at, int from, unsigned bit,
                         unsigned same) {
                          return compare_rgba_step(
                              {load_unaligned(row.y + at), load_unaligned(other.y + from)},
                              {load_unaligned(row.u + at), load_unaligned(other.u + from)},
                              {load_unaligned(row.v + at), load_unaligned(other.v + from)},
                              {load_unaligned(row.a + at), load_unaligned(other.a + from)}, row.w + at,
                              other.w + from, bit, same);
                      });
}

}  // namespace hqx
