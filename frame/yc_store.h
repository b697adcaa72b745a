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

constexpr std::uint64_t CELL_BITS = 0xFFFFFFFFFFFFull;

// Four cells as the three words that hold their 24 bytes (the cells' top
// two bytes are not read).
struct four_cells {
    std::uint64_t words[3];
};

// The same for cells whose top two bytes are 0.
inline four_cells pack_clean_four(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                  std::uint64_t d) {
    return {{a | b << 48, b >> 16 | c << 32, c >> 32 | d << 16}};
}

inline four_cells pack_four(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    return pack_clean_four(a & CELL_BITS, b & CELL_BITS, c & CELL_BITS, d);
}

// The first `size` bytes (at most 24) of packed cells: whole words while
// they fit, then the bytes that remain.
inline void store_packed(unsigned char* bytes, const four_cells& p, std::size_t size) {
    // Four whole cells: one 16-byte store from the words in registers and
    // one 8-byte store.
    if (size == sizeof p.words) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes),
                         _mm_set_epi64x(static_cast<long long>(p.words[1]),
                                        static_cast<long long>(p.words[0])));
        std::memcpy(bytes + 2 * sizeof(std::uint64_t), p.words + 2, sizeof(std::uint64_t));
        return;
    }
    std::size_t offset = 0;
    int k = 0;
    for (; offset + sizeof(std::uint64_t) <= size; offset += sizeof(std::uint64_t), ++k)
        std::memcpy(bytes + offset, p.words + k, sizeof(std::uint64_t));
    std::memcpy(bytes + offset, p.words + k, size - offset);
}

// `count` copies of one cell into at[0..count).
inline void fill_cells(PIXEL_YC* at, std::uint64_t bits, int count) {
    const four_cells p = pack_four(bits, bits, bits, bits);
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    int k = 0;
    for (; k + 4 <= count; k += 4) store_packed(bytes + sizeof(PIXEL_YC) * k, p, 4 * sizeof(PIXEL_YC));
    if (count > k)
        store_packed(bytes + sizeof(PIXEL_YC) * k, p,
                     sizeof(PIXEL_YC) * static_cast<std::size_t>(count - k));
}

// An N by N block of one cell (top two bytes 0) in N rows `stride` cells
// apart, the cell packed once for all rows.
template <int N>
inline void fill_square(PIXEL_YC* at, std::ptrdiff_t stride, std::uint64_t bits) {
    const four_cells p = pack_clean_four(bits, bits, bits, bits);
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    const std::ptrdiff_t row_bytes = stride * static_cast<std::ptrdiff_t>(sizeof(PIXEL_YC));
    for (int r = 0; r < N; ++r) store_packed(bytes + r * row_bytes, p, sizeof(PIXEL_YC) * N);
}

// `count` copies of one cell into each of ROWS rows `stride` cells apart,
// four cells of every row at a time: the loop's end is met once for all
// rows.
template <int ROWS>
void fill_rows(PIXEL_YC* at, std::ptrdiff_t stride, std::uint64_t bits, int count) {
    const four_cells p = pack_four(bits, bits, bits, bits);
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    const std::ptrdiff_t row_bytes = stride * static_cast<std::ptrdiff_t>(sizeof(PIXEL_YC));
    int k = 0;
    for (; k + 4 <= count; k += 4)
        for (int r = 0; r < ROWS; ++r)
            store_packed(bytes + r * row_bytes + sizeof(PIXEL_YC) * k, p, 4 * sizeof(PIXEL_YC));
    // The last one to three cells of each row, each count a store of
    // constant size (a copy of a variable size would be a call).
    auto store_last = [&](std::size_t size) {
        for (int r = 0; r < ROWS; ++r) store_packed(bytes + r * row_bytes + sizeof(PIXEL_YC) * k, p, size);
    };
    switch (count - k) {
        case 1: store_last(sizeof(PIXEL_YC)); break;
        case 2: store_last(2 * sizeof(PIXEL_YC)); break;
        case 3: store_last(3 * sizeof(PIXEL_YC)); break;
        default: break;
    }
}

// Eight cells (top two bytes 0), cell(0) to cell(7), as their 48 bytes at
// each of `rows` rows `row_bytes` apart: three 16-byte stores a row.
template <typename Cell>
void store_eight(unsigned char* bytes, std::ptrdiff_t row_bytes, int rows, Cell cell) {
    const four_cells a = pack_clean_four(cell(0), cell(1), cell(2), cell(3));
    const four_cells b = pack_clean_four(cell(4), cell(5), cell(6), cell(7));
    auto pair = [](std::uint64_t low, std::uint64_t high) {
        return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    };
    const __m128i v0 = pair(a.words[0], a.words[1]), v1 = pair(a.words[2], b.words[0]),
                  v2 = pair(b.words[1], b.words[2]);
    for (int r = 0; r < rows; ++r) {
        auto* at = reinterpret_cast<__m128i*>(bytes + r * row_bytes);
        _mm_storeu_si128(at, v0);
        _mm_storeu_si128(at + 1, v1);
        _mm_storeu_si128(at + 2, v2);
    }
}

// Each cell of cells[0..count) (top two bytes 0) as an N by N block of it,
// the blocks side by side in N rows `stride` cells apart from `at` on.
// The rows' cells are packed eight at a time, over as many blocks as make
// whole groups of eight (lcm(8, N) / N of them), each group stored in
// every row from the same registers; the last blocks one at a time.
template <int N>
void replicate_blocks(PIXEL_YC* at, std::ptrdiff_t stride, const std::uint64_t* cells, int count) {
    static_assert(N >= 2 && N <= 4, "blocks of 2 to 4 cells a side");
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    const std::ptrdiff_t row_bytes = stride * static_cast<std::ptrdiff_t>(sizeof(PIXEL_YC));
    int k = 0;
    constexpr int BLOCKS_PER_GROUP = N == 3 ? 8 : 8 / N;
    constexpr int ROW_CELLS = BLOCKS_PER_GROUP * N;
    for (; k + BLOCKS_PER_GROUP <= count; k += BLOCKS_PER_GROUP) {
        unsigned char* first = bytes + sizeof(PIXEL_YC) * N * k;
        for (int g = 0; g < ROW_CELLS; g += 8)
            store_eight(first + sizeof(PIXEL_YC) * g, row_bytes, N,
                        [cells, k, g](int c) { return cells[k + (g + c) / N]; });
    }
    for (; k < count; ++k) {
        const four_cells p = pack_clean_four(cells[k], cells[k], cells[k], cells[k]);
        for (int r = 0; r < N; ++r)
            store_packed(bytes + r * row_bytes + sizeof(PIXEL_YC) * N * k, p, sizeof(PIXEL_YC) * N);
    }
}
