// Blocks already written in a frame, by their neighbourhood. A block's
// cells depend on its nine source values alone (RGB565 values, or RGBA
// pixels), and pixel art repeats its tiles and sprites, so that most
// blocks with an edge in such a picture are copies of blocks written
// before: a copy costs a hash and one compare where the writer blends and
// converts up to sixteen cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/pixel_yc.h"
#include "frame/sse2.h"

namespace hqx {

// The nine RGB565 values around a block in two vectors, so that a 32-bit
// build builds, hashes and compares a key without 64-bit arithmetic in
// register pairs: the rows above and at the block in `upper`'s lanes 0..2
// and 4..6 (lanes 3 and 7 hold the values beyond and are never compared),
// the row below in `lower`'s lanes 0..2, its other lanes 0.
struct memo_key {
    __m128i upper, lower;
};

// Each type of key has its memo_key_of, store_key, empty_key_like (a key
// that no block's key equals), same_key and memo_slot, which the memo
// finds by overloading.

// The key of the values at above[0..3), centre[0..3) and below[0..3), from
// one 8-byte load a row: the rows' lengths leave a value beyond every
// block's right neighbour.
inline memo_key memo_key_of(const std::uint16_t* above, const std::uint16_t* centre,
                            const std::uint16_t* below) {
    auto row = [](const std::uint16_t* w) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w));
    };
    return {_mm_unpacklo_epi64(row(above), row(centre)),
            _mm_and_si128(row(below), _mm_set_epi32(0, 0, 0xFFFF, -1))};
}

// Entries of the memo: one entry a key, the newest block of that key's slot
// replacing the one before. An entry is its key's vectors, then its
// block, padded to whole halves of a cache line.
constexpr int MEMO_SLOT_BITS = 11;
constexpr std::size_t MEMO_ENTRIES = std::size_t{1} << MEMO_SLOT_BITS;
constexpr std::size_t MEMO_PAD = 32;

// The largest entry: a memo_key and four by four PIXEL_YC cells.
constexpr std::size_t MEMO_BLOCK_BYTES = 16 * sizeof(PIXEL_YC);

constexpr std::size_t memo_entry_bytes(std::size_t key_bytes, std::size_t block_bytes) {
    return key_bytes + (block_bytes + MEMO_PAD - 1) / MEMO_PAD * MEMO_PAD;
}
constexpr std::size_t MEMO_BYTES =
    MEMO_ENTRIES * memo_entry_bytes(sizeof(memo_key), MEMO_BLOCK_BYTES);

// The key stored in an entry, and one that no block's key equals: lane 7 of
// its `lower`, 0 in every block's key, is 1.
inline void store_key(unsigned char* entry, const memo_key& key) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entry), key.upper);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entry + sizeof(__m128i)), key.lower);
}
inline memo_key empty_key_like(const memo_key&) {
    return {_mm_setzero_si128(), _mm_set_epi16(1, 0, 0, 0, 0, 0, 0, 0)};
}

// Whether the entry holds the key: every lane but upper's 3 and 7 equal.
inline bool same_key(const memo_key& key, const unsigned char* entry) {
    const __m128i equal =
        _mm_packs_epi16(_mm_cmpeq_epi16(key.upper, load_unaligned(entry)),
                        _mm_cmpeq_epi16(key.lower, load_unaligned(entry + sizeof(__m128i))));
    return (_mm_movemask_epi8(equal) | 0x88) == 0xFFFF;
}

// A multiplicative hash in 32 bits: a weighted sum of the nine values
// (lanes 3 and 7 of `upper` weigh 0), times an odd constant, its top bits.
inline std::size_t memo_slot(const memo_key& key) {
    const __m128i upper_weights = _mm_set_epi16(0, 0x4E2D, 0x1B97, 0x6C35, 0, 0x5A1F, 0x2D63, 0x7F4B);
    const __m128i lower_weights = _mm_set_epi16(0, 0, 0, 0, 0, 0x25C7, 0x7163, 0x3A59);
    const __m128i sums = _mm_add_epi32(_mm_madd_epi16(key.upper, upper_weights),
                                       _mm_madd_epi16(key.lower, lower_weights));
    const __m128i pairs = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128i total = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 3, 0, 1)));
    const std::uint32_t mixed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(total)) * 0x9E3779B1u;
    return mixed >> (32 - MEMO_SLOT_BITS);
}

// The key of the nine RGBA pixels around a block (each its four bytes), a
// row a vector, lane 3 (the pixel beyond the right neighbour) 0.
struct rgba_memo_key {
    __m128i row[3];
};

inline rgba_memo_key memo_key_of(const std::uint32_t* above, const std::uint32_t* centre,
                                 const std::uint32_t* below) {
    const __m128i three = _mm_set_epi32(0, -1, -1, -1);
    auto row = [three](const std::uint32_t* w) {
        return _mm_and_si128(load_unaligned(w), three);
    };
    return {{row(above), row(centre), row(below)}};
}

inline void store_key(unsigned char* entry, const rgba_memo_key& key) {
    for (int r = 0; r < 3; ++r)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(entry + r * sizeof(__m128i)), key.row[r]);
}
inline rgba_memo_key empty_key_like(const rgba_memo_key&) {
    return {{_mm_setzero_si128(), _mm_setzero_si128(), _mm_set_epi32(1, 0, 0, 0)}};
}

inline bool same_key(const rgba_memo_key& key, const unsigned char* entry) {
    auto equal = [&](int r) {
        return _mm_cmpeq_epi32(key.row[r], load_unaligned(entry + r * sizeof(__m128i)));
    };
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(equal(0), equal(1)), equal(2))) == 0xFFFF;
}

// A weighted sum of the key's 16-bit halves, times an odd constant, its
// top bits.
inline std::size_t memo_slot(const rgba_memo_key& key) {
    const __m128i sums = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(key.row[0], _mm_set_epi16(0, 0, 0x4E2D, 0x1B97, 0x6C35, 0x5A1F, 0x2D63, 0x7F4B)),
                      _mm_madd_epi16(key.row[1], _mm_set_epi16(0, 0, 0x25C7, 0x7163, 0x3A59, 0x1F3D, 0x6B29, 0x4C1B))),
        _mm_madd_epi16(key.row[2], _mm_set_epi16(0, 0, 0x3D8F, 0x52E1, 0x0F6B, 0x7A35, 0x2E97, 0x61C3)));
    const __m128i pairs = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128i total = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 3, 0, 1)));
    const std::uint32_t mixed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(total)) * 0x9E3779B1u;
    return mixed >> (32 - MEMO_SLOT_BITS);
}

// Where blocks seldom repeat, as in noise or film, every look-up misses
// and costs its hash, its compare and the copy: a row of blocks uses the
// memo only while at least one look-up in memo_hit_share(N) of the row
// before found its block, and every MEMO_RETRY_ROWS-th row tries it again.
// A hit saves a writer, a miss costs a look-up: the writers of 2x and 3x
// blocks cost a few look-ups, and their memo pays where half of them
// hit; a 4x block's writer, of sixteen cells, costs two to three times
// as much, and its memo pays where a quarter hit.
constexpr unsigned memo_hit_share(int n) { return n < 4 ? 2 : 4; }
constexpr int MEMO_RETRY_ROWS = 16;

// A copy from the memo costs less than a block written among others at
// once (hqx/block_groups.h) where at least half the look-ups hit, as in
// repetitive art; every MEMO_RETRY_ROWS-th row looks up every block again
// to find out.
constexpr unsigned REPEATS_SHARE = 2;

// The memo of blocks of N by N cells of type Cell, by keys of type Key,
// in MEMO_BYTES of memory.
template <typename Cell, int N, typename Key = memo_key>
class block_memo {
public:
    static constexpr std::size_t KEY_BYTES = sizeof(Key);
    static constexpr std::size_t ENTRY_BYTES = memo_entry_bytes(KEY_BYTES, N * N * sizeof(Cell));
    static_assert(ENTRY_BYTES <= memo_entry_bytes(sizeof(memo_key), MEMO_BLOCK_BYTES),
                  "an entry fits the memo's share");
    static_assert(KEY_BYTES % alignof(Cell) == 0 && ENTRY_BYTES % alignof(Cell) == 0);

    explicit block_memo(void* memory) : entries_(static_cast<unsigned char*>(memory)) {
        const Key empty = empty_key_like(Key{});
        for (std::size_t slot = 0; slot < MEMO_ENTRIES; ++slot)
            store_key(entries_ + slot * ENTRY_BYTES, empty);
    }

    // Before the blocks of row j.
    void start_row(int j) {
        const bool retry = j % MEMO_RETRY_ROWS == 0;
        in_use_ = retry || (in_use_ && hits_ * memo_hit_share(N) >= look_ups_);
        repeats_ = in_use_ && (retry || (look_ups_ > 0 && hits_ * REPEATS_SHARE >= look_ups_));
        look_ups_ = 0;
        hits_ = 0;
    }
    bool in_use() const { return in_use_; }
    // Whether the row before found its blocks in most look-ups (or the row
    // retries the memo): the blocks of this row are best found in it too.
    bool repeats() const { return repeats_; }

    // The cells of the block of `key`, N to a row; write(cells) fills them
    // when the memo does not hold them.
    template <typename Write>
    const Cell* block(const Key& key, Write write) {
        unsigned char* entry = entries_ + memo_slot(key) * ENTRY_BYTES;
        Cell* cells = reinterpret_cast<Cell*>(entry + KEY_BYTES);
        ++look_ups_;
        if (same_key(key, entry)) {
            ++hits_;
        } else {
            write(cells);
            store_key(entry, key);
        }
        return cells;
    }

private:
    unsigned char* entries_;
    bool in_use_ = true, repeats_ = true;
    unsigned look_ups_ = 0, hits_ = 0;
};

}  // namespace hqx
