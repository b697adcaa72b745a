// PIXEL_YC cells held as 64-bit words (y, cb, cr in the low 48 bits, in
// memory order), and the stores that write runs of them into an image.
// Runs use 8-byte stores that overlap: each store's two bytes beyond its
// cell are overwritten by the next cell, and the run ends exactly, so that
// no byte beyond the run is touched.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/filter_api.h"

static_assert(sizeof(PIXEL_YC) == 6, "a cell is three 16-bit values");
static_assert(std::endian::native == std::endian::little, "cell words are little-endian");

inline std::uint64_t yc_bits(const PIXEL_YC& p) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &p, sizeof p);
    return bits;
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

// One cell in a single 8-byte store, whose last two bytes land on the next
// cell: for a cell that is followed by one stored after it.
inline void store_cell_before_next(PIXEL_YC* at, std::uint64_t bits) {
    std::memcpy(at, &bits, sizeof bits);
}

// cells[0..count) into at[0..count).
inline void store_cells(PIXEL_YC* at, const std::uint64_t* cells, int count) {
    if (count <= 0) return;
    for (int k = 0; k + 1 < count; ++k) store_cell_before_next(at + k, cells[k]);
    store_cell(at + count - 1, cells[count - 1]);
}

// `count` copies of one cell into at[0..count). The run's bytes repeat
// every 6, so three words hold 4 cells; whole words are stored while they
// fit and the tail takes the bytes that remain.
inline void fill_cells(PIXEL_YC* at, std::uint64_t bits, int count) {
    if (count <= 0) return;
    const std::uint64_t cell = bits & 0xFFFFFFFFFFFFull;
    const std::uint64_t words[3] = {cell | cell << 48, cell >> 16 | cell << 32,
                                    cell >> 32 | cell << 16};
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    const std::size_t total = sizeof(PIXEL_YC) * static_cast<std::size_t>(count);
    std::size_t offset = 0;
    for (; offset + 3 * sizeof(std::uint64_t) <= total; offset += 3 * sizeof(std::uint64_t))
        std::memcpy(bytes + offset, words, sizeof words);
    int k = 0;
    for (; offset + sizeof(std::uint64_t) <= total; offset += sizeof(std::uint64_t), ++k)
        std::memcpy(bytes + offset, words + k, sizeof(std::uint64_t));
    std::memcpy(bytes + offset, words + k, total - offset);
}
