// PIXEL_YC cells held as 64-bit words (y, cb, cr in the low 48 bits, in
// memory order), and the stores that write runs of them into an image.
// Runs are packed, four cells to three 8-byte words, and end exactly, so
// that no byte beyond the run is touched.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/pixel_yc.h"
#include "frame/sse2.h"

static_assert(sizeof(PIXEL_YC) == 6, "a cell is three 16-bit values");
static_assert(std::endian::native == std::endian::little, "cell words are little-endian");

// A cell as its word, from a 4-byte and a 2-byte load joined in registers:
// a word assembled in memory (as a 6-byte copy into a word compiles to) is
// read back only after every earlier store has left the store buffer,
// which costs much right after a burst of image stores.
inline std::uint64_t yc_bits(const PIXEL_YC& p) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + sizeof low, sizeof high);
    return low | std::uint64_t{high} << 32;
}

inline PIXEL_YC yc_from_bits(std::uint64_t bits) {
    PIXEL_YC p;
    std::memcpy(&p, &bits, sizeof p);
    return p;
}

// The 8 bytes from `at`: its cell and the next cell's first two bytes, in
// bits 48..63. Only where those two bytes are inside the buffer.
inline std::uint64_t yc_word_at(const PIXEL_YC* at) {
    std::uint64_t bits;
    std::memcpy(&bits, at, sizeof bits);
    return bits;
}

// One cell, exactly its 6 bytes.
inline void store_cell(PIXEL_YC* at, std::uint64_t bits) {
    std::memcpy(at, &bits, sizeof(PIXEL_YC));
}

// Three planes of eight 16-bit values as eight 64-bit words of lanes a,
// b, c and 0 (cells from their y, cb and cr planes), words 2j and 2j + 1
// in the halves of words[j].
inline void interleave_planes(__m128i a, __m128i b, __m128i c, __m128i words[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi16(a, b), high = _mm_unpackhi_epi16(a, b);
    const __m128i c_low = _mm_unpacklo_epi16(c, zero), c_high = _mm_unpackhi_epi16(c, zero);
    words[0] = _mm_unpacklo_epi32(low, c_low);
    words[1] = _mm_unpackhi_epi32(low, c_low);
    words[2] = _mm_unpacklo_epi32(high, c_high);
    words[3] = _mm_unpackhi_epi32(high, c_high);
}

// Cells packed in vectors, as a run of them lies in memory: cell k at bytes
// 6k..6k+5, vector j holding bytes 16j..16j+15. A 32-bit build packs and
// stores them in vector registers without 64-bit shifts in register pairs.
struct packed_cells {
    __m128i v[3];
};

// A cell word in a vector's low six bytes, the rest 0. A 32-bit build
// moves the word's halves in one at a time: a word put together in memory
// would be read back only after both halves had left the store buffer.
inline __m128i cell_vector(std::uint64_t bits) {
#if defined(__x86_64__)
    return _mm_and_si128(_mm_cvtsi64_si128(static_cast<long long>(bits)),
                         _mm_set_epi32(0, 0, 0xFFFF, -1));
#else
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(bits)),
                              _mm_cvtsi32_si128(static_cast<int>(bits >> 32 & 0xFFFF)));
#endif
}

// Eight cells, cell(0) to cell(7), each in its vector's low six bytes with
// 0 above; the vectors that no store reads are never computed.
template <typename Cell>
inline packed_cells pack_eight(Cell cell) {
    const __m128i c2 = cell(2), c5 = cell(5);
    return {{_mm_or_si128(_mm_or_si128(cell(0), _mm_slli_si128(cell(1), 6)), _mm_slli_si128(c2, 12)),
             _mm_or_si128(_mm_or_si128(_mm_srli_si128(c2, 4), _mm_slli_si128(cell(3), 2)),
                          _mm_or_si128(_mm_slli_si128(cell(4), 8), _mm_slli_si128(c5, 14))),
             _mm_or_si128(_mm_or_si128(_mm_srli_si128(c5, 2), _mm_slli_si128(cell(6), 4)),
                          _mm_slli_si128(cell(7), 10))}};
}

// The first SIZE bytes (at most 14, even) of a vector.
template <std::size_t SIZE>
inline void store_vector_head(unsigned char* bytes, __m128i v) {
    if constexpr (SIZE >= 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), v);
        store_vector_head<SIZE - 8>(bytes + 8, _mm_srli_si128(v, 8));
    } else if constexpr (SIZE >= 4) {
        const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        std::memcpy(bytes, &word, sizeof word);
        store_vector_head<SIZE - 4>(bytes + 4, _mm_srli_si128(v, 4));
    } else if constexpr (SIZE == 2) {
        const auto half = static_cast<std::uint16_t>(_mm_cvtsi128_si32(v));
        std::memcpy(bytes, &half, sizeof half);
    }
}

// The first SIZE bytes (at most 48, even) of packed cells.
template <std::size_t SIZE>
inline void store_packed_head(unsigned char* bytes, const packed_cells& p) {
    static_assert(SIZE % 2 == 0 && SIZE <= sizeof p.v, "whole 16-bit words of the vectors");
    for (std::size_t j = 0; j < SIZE / 16; ++j)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16 * j), p.v[j]);
    if constexpr (SIZE % 16 != 0) store_vector_head<SIZE % 16>(bytes + SIZE / 16 * 16, p.v[SIZE / 16]);
}

// The first CELLS cells of packed cells at each of ROWS rows `row_bytes`
// apart from `bytes`.
template <int ROWS, std::size_t CELLS>
inline void store_in_rows(unsigned char* bytes, std::ptrdiff_t row_bytes, const packed_cells& p) {
    for (int r = 0; r < ROWS; ++r) store_packed_head<CELLS * sizeof(PIXEL_YC)>(bytes + r * row_bytes, p);
}

// `count` copies of one cell into each of ROWS rows `stride` cells apart,
// eight cells of every row at a time: the loop's end is met once for all
// rows.
template <int ROWS>
void fill_rows(PIXEL_YC* at, std::ptrdiff_t stride, std::uint64_t bits, int count) {
    const __m128i cell = cell_vector(bits);
    const packed_cells p = pack_eight([cell](int) { return cell; });
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    const std::ptrdiff_t row_bytes = stride * static_cast<std::ptrdiff_t>(sizeof(PIXEL_YC));
    int k = 0;
    for (; k + 8 <= count; k += 8) store_in_rows<ROWS, 8>(bytes + sizeof(PIXEL_YC) * k, row_bytes, p);
    // The last one to seven cells of each row, each count a store of
    // constant size.
    unsigned char* last = bytes + sizeof(PIXEL_YC) * k;
    switch (count - k) {
        case 1: store_in_rows<ROWS, 1>(last, row_bytes, p); break;
        case 2: store_in_rows<ROWS, 2>(last, row_bytes, p); break;
        case 3: store_in_rows<ROWS, 3>(last, row_bytes, p); break;
        case 4: store_in_rows<ROWS, 4>(last, row_bytes, p); break;
        case 5: store_in_rows<ROWS, 5>(last, row_bytes, p); break;
        case 6: store_in_rows<ROWS, 6>(last, row_bytes, p); break;
        case 7: store_in_rows<ROWS, 7>(last, row_bytes, p); break;
        default: break;
    }
}

// `count` copies of one cell into at[0..count).
inline void fill_cells(PIXEL_YC* at, std::uint64_t bits, int count) { fill_rows<1>(at, 0, bits, count); }

// An N by N block of one cell (top two bytes 0) in N rows `stride` cells
// apart, the cell packed once for all rows.
template <int N>
inline void fill_square(PIXEL_YC* at, std::ptrdiff_t stride, std::uint64_t bits) {
    const __m128i cell = cell_vector(bits);
    const packed_cells p = pack_eight([cell](int) { return cell; });
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    const std::ptrdiff_t row_bytes = stride * static_cast<std::ptrdiff_t>(sizeof(PIXEL_YC));
    store_in_rows<N, N>(bytes, row_bytes, p);
}

// Blocks replicated from the same registers: as many as make whole groups
// of eight cells in a row (lcm(8, N) / N of them).
template <int N>
constexpr int REPLICATION_GROUP = N == 3 ? 8 : 8 / N;

// Each cell of cells[0..groups * REPLICATION_GROUP<N>) (top two bytes 0)
// as an N by N block of it, the blocks side by side in N rows `row_bytes`
// apart from `bytes` on. The rows' cells are packed eight at a time, each
// group stored in every row from the same registers.
template <int N>
void replicate_groups(unsigned char* bytes, std::ptrdiff_t row_bytes, const std::uint64_t* cells,
                      int groups) {
    static_assert(N >= 2 && N <= 4, "blocks of 2 to 4 cells a side");
    constexpr int ROW_CELLS = REPLICATION_GROUP<N> * N;
    for (int group = 0; group < groups; ++group) {
        const std::uint64_t* first_cell = cells + group * REPLICATION_GROUP<N>;
        unsigned char* first = bytes + sizeof(PIXEL_YC) * ROW_CELLS * group;
        for (int g = 0; g < ROW_CELLS; g += 8) {
            const packed_cells p =
                pack_eight([first_cell, g](int c) { return load_low_half(first_cell + (g + c) / N); });
            store_in_rows<N, 8>(first + sizeof(PIXEL_YC) * g, row_bytes, p);
        }
    }
}

// Each cell of cells[0..count) (top two bytes 0) as an N by N block of it,
// the blocks side by side in N rows `stride` cells apart from `at` on:
// whole groups from the same registers, the last blocks one at a time.
template <int N>
void replicate_blocks(PIXEL_YC* at, std::ptrdiff_t stride, const std::uint64_t* cells, int count) {
    const std::ptrdiff_t row_bytes = stride * static_cast<std::ptrdiff_t>(sizeof(PIXEL_YC));
    const int groups = count / REPLICATION_GROUP<N>;
    replicate_groups<N>(reinterpret_cast<unsigned char*>(at), row_bytes, cells, groups);
    for (int k = groups * REPLICATION_GROUP<N>; k < count; ++k) fill_square<N>(at + N * k, stride, cells[k]);
}
