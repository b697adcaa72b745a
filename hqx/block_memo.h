// Blocks already written in a frame, by their neighbourhood. A block's
// cells depend on its nine RGB565 values alone, and pixel art repeats its
// tiles and sprites, so that most blocks with an edge in such a picture are
// copies of blocks written before: a copy costs a hash and three compares
// where the writer blends and converts up to sixteen cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/pixel_yc.h"

namespace hqx {

// The nine RGB565 values around a block, three to a row in each word's top
// 48 bits. A word's low 16 bits are 0, so that a key with bit 0 set is
// never a block's and marks an empty entry.
struct memo_key {
    std::uint64_t rows[3];
};

constexpr std::uint64_t EMPTY_ENTRY = 1;

// The three values of a row at w[0..3), from one 8-byte load: the rows'
// lengths leave a value beyond every block's right neighbour.
inline std::uint64_t memo_row(const std::uint16_t* w) {
    std::uint64_t bits;
    std::memcpy(&bits, w, sizeof bits);
    return bits << 16;
}

inline bool same_key(const memo_key& a, const memo_key& b) {
    return ((a.rows[0] ^ b.rows[0]) | (a.rows[1] ^ b.rows[1]) | (a.rows[2] ^ b.rows[2])) == 0;
}

// Entries of the memo: one entry a key, the newest block of that key's slot
// replacing the one before.
constexpr int MEMO_SLOT_BITS = 11;
constexpr std::size_t MEMO_ENTRIES = std::size_t{1} << MEMO_SLOT_BITS;

// The largest block: four by four PIXEL_YC cells.
constexpr std::size_t MEMO_BLOCK_BYTES = 16 * sizeof(PIXEL_YC);
constexpr std::size_t MEMO_BYTES = MEMO_ENTRIES * (sizeof(memo_key) + MEMO_BLOCK_BYTES);

// A multiplicative hash: the top bits of the sum of each word times an odd
// constant.
inline std::size_t memo_slot(const memo_key& key) {
    const std::uint64_t mixed = key.rows[0] * 0x9E3779B97F4A7C15ull +
                                key.rows[1] * 0xC2B2AE3D27D4EB4Full +
                                key.rows[2] * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>(mixed >> (64 - MEMO_SLOT_BITS));
}

// Where blocks seldom repeat, as in noise or film, every look-up misses
// and costs its hash, its compare and the copy: a row of blocks uses the
// memo only while at least one look-up in MEMO_HIT_SHARE of the row before
// found its block, and every MEMO_RETRY_ROWS-th row tries it again.
constexpr unsigned MEMO_HIT_SHARE = 4;
constexpr int MEMO_RETRY_ROWS = 16;

// The memo of blocks of N by N cells of type Cell in MEMO_BYTES of memory
// aligned for 64-bit values.
template <typename Cell, int N>
class block_memo {
public:
    static_assert(N * N * sizeof(Cell) <= MEMO_BLOCK_BYTES, "a block fits its entry");

    explicit block_memo(void* memory)
        : keys_(static_cast<memo_key*>(memory)),
          blocks_(reinterpret_cast<Cell*>(keys_ + MEMO_ENTRIES)) {
        for (std::size_t slot = 0; slot < MEMO_ENTRIES; ++slot) keys_[slot].rows[0] = EMPTY_ENTRY;
    }

    // Before the blocks of row j.
    void start_row(int j) {
        in_use_ = j % MEMO_RETRY_ROWS == 0 || (in_use_ && hits_ * MEMO_HIT_SHARE >= look_ups_);
        look_ups_ = 0;
        hits_ = 0;
    }
    bool in_use() const { return in_use_; }

    // The cells of the block of `key`, N to a row; write(cells) fills them
    // when the memo does not hold them.
    template <typename Write>
    const Cell* block(const memo_key& key, Write write) {
        const std::size_t slot = memo_slot(key);
        Cell* cells = blocks_ + slot * N * N;
        ++look_ups_;
        if (same_key(keys_[slot], key)) {
            ++hits_;
        } else {
            write(cells);
            keys_[slot] = key;
        }
        return cells;
    }

private:
    memo_key* keys_;
    Cell* blocks_;
    bool in_use_ = true;
    unsigned look_ups_ = 0, hits_ = 0;
};

}  // namespace hqx
