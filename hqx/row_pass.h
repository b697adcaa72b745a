// The source rows of the hq frame walk: their working memory, the per-pixel
// values each row is worked out into, and the flags of what each pixel
// shares with its right neighbour and the three pixels below it. Both
// passes work on 8 or 16 pixels at a time in SSE2.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "color/rgb32_terms.h"
#include "frame/image_size.h"
#include "frame/pixel_yc.h"
#include "frame/sse2.h"
#include "frame/yc_store.h"
#include "hqx/block_memo.h"
#include "hqx/primitives.h"

namespace hqx {

// Columns kept beyond the walked ones on each side of a source row; beyond
// the picture's edges the edge pixel stands in.
constexpr int ROW_PAD = 2;

// Pixels per step of the passes over a row: the bytes of one plane in a
// vector.
constexpr int ROW_STEP = 16;

// Per-pixel values of one source row, column x at index x + ROW_PAD for x
// from -ROW_PAD to columns + ROW_PAD - 1. The Y, U and V bytes lie in planes,
// so that one step compares 16 pixels with 16 neighbours.
struct source_row {
    std::uint64_t* wide;   // colour, blue, green and red in the low bytes of 16-bit lanes
    std::uint64_t* cell;   // the colour as an output cell
    std::uint16_t* w;      // RGB565 value
    std::uint8_t* y;      // luma
    std::uint8_t* u;      // colour differences
    std::uint8_t* v;
};

// What one pixel of a row shares with its right neighbour and the three
// pixels below it. The Diff bits lie where the pixel's own pattern has
// them: w6, w7, w8 and w9 are pattern bits 4 to 7.
constexpr unsigned SAME_RIGHT = 0x01;  // the same RGB565 value as the right neighbour
constexpr unsigned SAME_BELOW = 0x02;  // the same RGB565 value as the pixel below
constexpr unsigned DIFF_RIGHT = 0x10;
constexpr unsigned DIFF_BELOW_LEFT = 0x20;
constexpr unsigned DIFF_BELOW = 0x40;
constexpr unsigned DIFF_BELOW_RIGHT = 0x80;

// Three source rows, two rows of flags and the memo of written blocks: the
// walk's whole working memory, carved from one block.
struct walk_rows {
    source_row rows[3];
    std::uint8_t* flags[2];
    void* memo;  // MEMO_BYTES
};

constexpr std::size_t BYTES_PER_COLUMN =
    3 * (2 * sizeof(std::uint64_t) + sizeof(std::uint16_t) + 3 * sizeof(std::uint8_t)) +
    2 * sizeof(std::uint8_t);

// The values of a row for `columns` walked columns: the columns and their
// pads at both ends, rounded up to whole steps, and one step more. A row is
// worked out in whole steps from index 0; the flags pass's steps start at
// index 1 and read one index beyond, so that they need the step more. Each
// value they read is worked out, and the flags that the last step stores
// beyond the walked ones fall in this spare length.
inline std::int64_t row_length(int columns) {
    const std::int64_t used = std::int64_t{columns} + 2 * ROW_PAD;
    return ((used + ROW_STEP - 1) / ROW_STEP + 1) * ROW_STEP;
}

// The size of a walk's working memory for rows of `columns` blocks of
// `bytes_per_column` each and `more` bytes after them; false when it
// cannot be represented.
inline bool rows_bytes(int columns, std::size_t bytes_per_column, std::size_t more,
                       std::size_t* bytes) {
    if (columns < 0 || row_length(columns) > std::numeric_limits<int>::max()) return false;
    std::size_t rows = 0;
    if (!image_bytes(row_length(columns), 1, bytes_per_column, &rows) ||
        rows > std::numeric_limits<std::size_t>::max() - more)
        return false;
    *bytes = rows + more;
    return true;
}

inline bool walk_rows_bytes(int columns, std::size_t* bytes) {
    return rows_bytes(columns, BYTES_PER_COLUMN, MEMO_BYTES, bytes);
}

// Hands out the arrays of rows `length` values long from one block, one
// after the other. Every length is a multiple of 16 values, so that each
// array stays aligned as the block is.
struct row_carver {
    unsigned char* at;
    std::size_t length;

    template <typename T>
    T* next() {
        T* array = reinterpret_cast<T*>(at);
        at += length * sizeof(T);
        return array;
    }
};

// Rows of a walk (Rows: three rows, two rows of flags and the memo)
// carved from `memory`: carve_row(row, carver) takes each row's arrays,
// then come the flags and the memo.
template <typename Rows, typename CarveRow>
Rows carve_rows(void* memory, int columns, CarveRow carve_row) {
    row_carver carver{static_cast<unsigned char*>(memory), static_cast<std::size_t>(row_length(columns))};
    Rows s;
    for (auto& row : s.rows) carve_row(row, carver);
    s.flags[0] = carver.next<std::uint8_t>();
    s.flags[1] = carver.next<std::uint8_t>();
    s.memo = carver.at;
    return s;
}

// `memory` is a block of walk_rows_bytes(columns), aligned for 64-bit values.
inline walk_rows carve_walk_rows(void* memory, int columns) {
    return carve_rows<walk_rows>(memory, columns, [](source_row& row, row_carver& c) {
        row.wide = c.next<std::uint64_t>();
        row.cell = c.next<std::uint64_t>();
        row.w = c.next<std::uint16_t>();
        row.y = c.next<std::uint8_t>();
        row.u = c.next<std::uint8_t>();
        row.v = c.next<std::uint8_t>();
    });
}

// The channels of eight RGB565 values w[0..8), each moved to the top of
// its byte, as planes of 16-bit lanes.
struct channel_planes {
    __m128i red, green, blue;
};

inline channel_planes channels_of_eight(const std::uint16_t* w) {
    const __m128i v = load_unaligned(w);
    return {_mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0xF8)),
            _mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi16(0xFC)),
            _mm_and_si128(_mm_slli_epi16(v, 3), _mm_set1_epi16(0xF8))};
}

// Three planes of eight 16-bit values as the eight words out[0..8) of
// lanes a, b, c and 0 (interleave_planes).
inline void store_as_words(__m128i a, __m128i b, __m128i c, std::uint64_t* out) {
    __m128i words[4];
    interleave_planes(a, b, c, words);
    for (int j = 0; j < 4; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j), words[j]);
}

// The colours of the eight RGB565 values of a row from index `at`: as
// the lanes of each pixel (blue, green, red, 0) and as output cells.
inline void colours_of_eight(const source_row& row, int at) {
    const channel_planes c = channels_of_eight(row.w + at);
    store_as_words(c.blue, c.green, c.red, row.wide + at);
    const yc_planes yc = yc_planes_of(c.red, c.green, c.blue);
    store_as_words(yc.y, yc.cb, yc.cr, row.cell + at);
}

// Y, U and V of sixteen RGB565 values w[0..16) as planes. With r, g, b the
// 5-, 6- and 5-bit fields, Y = (8r + 4g + 8b) / 4, U = 128 + (8r - 8b) / 4
// and V = 128 + (8g - 8r - 8b) / 8 divide exactly:
// Y = 2 (r + b) + g, U = 128 + 2 (r - b), V = 128 + g - (r + b).
inline void yuv_of_sixteen(const std::uint16_t* w, std::uint8_t* y, std::uint8_t* u,
                           std::uint8_t* v) {
    struct planes {
        __m128i y, u, v;
    };
    auto of_eight = [](const std::uint16_t* at) {
        const __m128i p = load_unaligned(at);
        const __m128i r = _mm_srli_epi16(p, 11);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(0x3F));
        const __m128i b = _mm_and_si128(p, _mm_set1_epi16(0x1F));
        const __m128i sum = _mm_add_epi16(r, b), bias = _mm_set1_epi16(128);
        const __m128i twice_difference = _mm_slli_epi16(_mm_sub_epi16(r, b), 1);
        return planes{_mm_add_epi16(_mm_add_epi16(sum, sum), g), _mm_add_epi16(bias, twice_difference),
                      _mm_sub_epi16(_mm_add_epi16(bias, g), sum)};
    };
    const planes low = of_eight(w), high = of_eight(w + 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y), _mm_packus_epi16(low.y, high.y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm_packus_epi16(low.u, high.u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm_packus_epi16(low.v, high.v));
}

// Works out a source row from its RGB565 values. load(w, count) stores the
// picture's first `count` values of the row at w[0..count); beyond the
// picture, which is `width` wide, the edge pixel stands in, up to the row's
// whole length, so that every value the passes read is worked out.
// Both passes take the rows' pointers into copies of their own: the vector
// stores could alias the caller's, which would then be read again at every
// step.
template <typename Load>
void work_out_row(const source_row& values, int columns, int width, Load load) {
    const source_row row = values;
    const int length = static_cast<int>(row_length(columns));
    const int real = std::min(columns + ROW_PAD, width);
    load(row.w + ROW_PAD, real);
    std::fill(row.w, row.w + ROW_PAD, row.w[ROW_PAD]);
    std::fill(row.w + ROW_PAD + real, row.w + length, row.w[ROW_PAD + real - 1]);
    for (int at = 0; at < length; at += ROW_STEP) {
        yuv_of_sixteen(row.w + at, row.y + at, row.u + at, row.v + at);
        colours_of_eight(row, at);
        colours_of_eight(row, at + 8);
    }
}

// One plane of sixteen pixels and of their neighbours in one direction.
struct plane_step {
    __m128i centre, other;
};

// |centre - other| per byte, from the two saturating differences.
inline __m128i magnitude(const plane_step& p) {
    return _mm_or_si128(_mm_subs_epu8(p.centre, p.other), _mm_subs_epu8(p.other, p.centre));
}

// U = 128 + 2 (r - b) is always even, so that its differences exceed U's
// threshold exactly when they exceed V's: one test covers both planes.
constexpr unsigned Y_THRESHOLD = DIFF_THRESHOLD >> 16 & 0xFF;
constexpr unsigned UV_THRESHOLD = DIFF_THRESHOLD & 0xFF;
static_assert((DIFF_THRESHOLD >> 8 & 0xFF) == UV_THRESHOLD + 1 && UV_THRESHOLD % 2 == 0);

// Sixteen pixels against their neighbours in one direction: `bit` where
// some plane differs by more than its threshold, and `same` where no plane
// differs at all, as Y, U and V tell every two RGB565 values apart.
inline __m128i compare_step(const plane_step& y, const plane_step& u, const plane_step& v,
                            unsigned bit, unsigned same) {
    const __m128i dy = magnitude(y), duv = _mm_max_epu8(magnitude(u), magnitude(v));
    const __m128i over =
        _mm_or_si128(_mm_subs_epu8(dy, _mm_set1_epi8(static_cast<char>(Y_THRESHOLD))),
                     _mm_subs_epu8(duv, _mm_set1_epi8(static_cast<char>(UV_THRESHOLD))));
    const __m128i zero = _mm_setzero_si128();
    const __m128i bits =
        _mm_andnot_si128(_mm_cmpeq_epi8(over, zero), _mm_set1_epi8(static_cast<char>(bit)));
    if (same == 0) return bits;
    const __m128i equal = _mm_cmpeq_epi8(_mm_or_si128(dy, duv), zero);
    return _mm_or_si128(bits, _mm_and_si128(equal, _mm_set1_epi8(static_cast<char>(same))));
}

// The flags of columns -1 .. columns of `row` against the row below it,
// sixteen columns a step, step(row, other, at, from, bit, same) comparing
// the sixteen pixels from index `at` of `row` with those from `from` of
// `other` as compare_step does.
template <typename Row, typename Step>
void compare_rows_with(const Row& values, const Row& values_below, std::uint8_t* flags, int columns,
                       Step step) {
    const Row row = values, below = values_below;
    for (int at = ROW_PAD - 1; at <= columns + ROW_PAD; at += ROW_STEP) {
        auto against = [&](const Row& other, int offset, unsigned bit, unsigned same) {
            return step(row, other, at, at + offset, bit, same);
        };
        const __m128i bits = _mm_or_si128(
            _mm_or_si128(against(row, 1, DIFF_RIGHT, SAME_RIGHT),
                         against(below, -1, DIFF_BELOW_LEFT, 0)),
            _mm_or_si128(against(below, 0, DIFF_BELOW, SAME_BELOW),
                         against(below, 1, DIFF_BELOW_RIGHT, 0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(flags + at), bits);
    }
}

// The flags of columns -1 .. columns of `row` against the row below it,
// sixteen columns a step; the last step's flags beyond them fall in the
// row's spare length and are not read.
inline void compare_rows(const source_row& values, const source_row& values_below,
                         std::uint8_t* flags, int columns) {
    compare_rows_with(values, values_below, flags, columns,
                      [](const source_row& row, const source_row& other, int at, int from,
                         unsigned bit, unsigned same) {
                          return compare_step(
                              {load_unaligned(row.y + at), load_unaligned(other.y + from)},
                              {load_unaligned(row.u + at), load_unaligned(other.u + from)},
                              {load_unaligned(row.v + at), load_unaligned(other.v + from)}, bit, same);
                      });
}

}  // namespace hqx
