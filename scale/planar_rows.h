// Source rows of host cells split into planes of 16-bit values (y, cb, cr
// each a row of its own) in the worker's memory, so that eight pixels'
// channels load as one vector each, and the planes of output cells joined
// back into packed cells. A Scale rule tests and chooses eight pixels'
// cells in these lanes and writes each output cell once with whole vector
// stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "frame/image_size.h"
#include "frame/pixel_yc.h"
#include "frame/sse2.h"

// The three planes of eight cells.
struct cell_planes {
    __m128i c[3];  // y, cb, cr
};

// Eight packed cells (48 bytes from `at`) as planes. The cells' 32-bit
// words d0..d11 (two 16-bit values each) are gathered by shuffles into
// three rows of four: d0 d3 d6 d9 (y, cb of the even cells), d1 d4 d7 d10
// (cr of the even, y of the odd cells), d2 d5 d8 d11 (cb, cr of the odd
// cells), whose halves are then joined into the planes.
inline cell_planes planes_of_eight(const PIXEL_YC* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    const __m128 v0 = _mm_castsi128_ps(load_unaligned(bytes));
    const __m128 v1 = _mm_castsi128_ps(load_unaligned(bytes + 16));
    const __m128 v2 = _mm_castsi128_ps(load_unaligned(bytes + 32));
    const __m128 d6_7_9_10 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(2, 1, 3, 2));
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(v0, d6_7_9_10, _MM_SHUFFLE(2, 0, 3, 0)));
    const __m128i middle = _mm_castps_si128(
        _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 1, 1)), d6_7_9_10, _MM_SHUFFLE(3, 1, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 1, 2, 2)),
                                                        _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(3, 3, 0, 0)),
                                                        _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i low = _mm_set1_epi32(0xFFFF);
    return {{_mm_or_si128(_mm_and_si128(even, low), _mm_andnot_si128(low, middle)),
             _mm_or_si128(_mm_srli_epi32(even, 16), _mm_slli_epi32(odd, 16)),
             _mm_or_si128(_mm_and_si128(middle, low), _mm_andnot_si128(low, odd))}};
}

// Four 32-bit words of three rows a, b, c as a0 b0 c0 a1 | b1 c1 a2 b2 |
// c2 a3 b3 c3, stored from `bytes`.
inline void store_woven(unsigned char* bytes, __m128i a, __m128i b, __m128i c) {
    auto pick = [](__m128i p, __m128i q, auto mask) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(p), _mm_castsi128_ps(q), mask));
    };
    const __m128i v0 = pick(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, a), _MM_SHUFFLE(3, 0, 1, 0));
    const __m128i v1 = pick(_mm_unpacklo_epi32(b, c), _mm_unpackhi_epi32(a, b), _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i v2 = pick(_mm_unpackhi_epi32(c, a), _mm_unpackhi_epi32(b, c), _MM_SHUFFLE(3, 2, 3, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), v0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16), v1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 32), v2);
}

// Sixteen packed cells from `at`: for each of eight pixels its left cell
// and then its right one. As 32-bit words a pixel's two cells are (y, cb)
// of the left, (cr of the left, y of the right), (cb, cr of the right).
inline void store_pairs(PIXEL_YC* at, const cell_planes& left, const cell_planes& right) {
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    store_woven(bytes, _mm_unpacklo_epi16(left.c[0], left.c[1]), _mm_unpacklo_epi16(left.c[2], right.c[0]),
                _mm_unpacklo_epi16(right.c[1], right.c[2]));
    store_woven(bytes + 48, _mm_unpackhi_epi16(left.c[0], left.c[1]),
                _mm_unpackhi_epi16(left.c[2], right.c[0]), _mm_unpackhi_epi16(right.c[1], right.c[2]));
}

// The cells of `with` where `mask` is all ones, else those of `otherwise`.
inline cell_planes choose(__m128i mask, const cell_planes& with, const cell_planes& otherwise) {
    cell_planes p;
    for (int k = 0; k < 3; ++k)
        p.c[k] = _mm_or_si128(_mm_and_si128(mask, with.c[k]), _mm_andnot_si128(mask, otherwise.c[k]));
    return p;
}

// Three source rows as planes, each row split once however many rows of
// the walk read it, when a test in lanes first needs it: a slot is kept
// for the row it was taken for until a row it is not needed for takes it,
// or until that row is rewritten (`forget`).
struct planar_rows {
    static constexpr int SLOTS = 3;
    std::int16_t* memory;  // SLOTS slots of three planes of w values
    int w;
    const PIXEL_YC* source[SLOTS];

    std::int16_t* slot(int k) const { return memory + static_cast<std::ptrdiff_t>(3) * w * k; }

    void forget(const PIXEL_YC* row) {
        for (const PIXEL_YC*& s : source)
            if (s == row) s = nullptr;
    }
};

// The bytes of a walk's planes for rows of w cells, rounded up to 16.
inline bool planar_bytes(int w, std::size_t* bytes) {
    std::size_t b = 0;
    if (!image_bytes(w, 3 * planar_rows::SLOTS, sizeof(std::int16_t), &b) ||
        b > std::numeric_limits<std::size_t>::max() - 15)
        return false;
    *bytes = (b + 15) / 16 * 16;
    return true;
}

inline planar_rows planar_rows_in(void* memory, int w) {
    return {static_cast<std::int16_t*>(memory), w, {nullptr, nullptr, nullptr}};
}

// A row's cells into the three planes at `to`, w values apart.
inline void split_row(const PIXEL_YC* row, int w, std::int16_t* to) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const cell_planes p = planes_of_eight(row + x);
        for (int c = 0; c < 3; ++c) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c * w + x), p.c[c]);
    }
    for (; x < w; ++x) {
        to[x] = row[x].y;
        to[w + x] = row[x].cb;
        to[2 * w + x] = row[x].cr;
    }
}

// The planes of rows[0..3) (rows of planes.w cells), each row split into a
// slot unless one holds it already; the slots' y planes into at[0..3).
inline void planes_of_rows(planar_rows& planes, const PIXEL_YC* const* rows, const std::int16_t** at) {
    int slots[3];
    for (int r = 0; r < 3; ++r) {
        slots[r] = -1;
        for (int k = 0; k < planar_rows::SLOTS; ++k)
            if (planes.source[k] == rows[r]) slots[r] = k;
    }
    for (int r = 0; r < 3; ++r) {
        if (slots[r] < 0) {
            // With at most two of the rows held, a slot is free.
            int free = 0;
            auto taken = [&](int k) { return slots[0] == k || slots[1] == k || slots[2] == k; };
            while (taken(free)) ++free;
            split_row(rows[r], planes.w, planes.slot(free));
            planes.source[free] = rows[r];
            for (int q = r; q < 3; ++q)
                if (rows[q] == rows[r]) slots[q] = free;
        }
        at[r] = planes.slot(slots[r]);
    }
}
