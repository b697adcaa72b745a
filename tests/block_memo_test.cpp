// The memo of written blocks: a block is reused only for its own
// neighbourhood, also when another neighbourhood shares its slot.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "hqx/block_memo.h"

namespace {

using memo = hqx::block_memo<std::uint32_t, 2>;

// The cells that block() gives for `key`, and whether it had them written.
struct look_up {
    std::uint32_t first_cell;
    bool written;
};

// The RGB565 values of a block's three rows, each row's fourth the value
// beyond its right neighbour, which the key reads but never compares.
struct neighbourhood {
    std::array<std::uint16_t, 4> rows[3];
};

hqx::memo_key key_of(const neighbourhood& n) {
    return hqx::memo_key_of(n.rows[0].data(), n.rows[1].data(), n.rows[2].data());
}

look_up block_of(memo& m, const neighbourhood& n, std::uint32_t value) {
    const hqx::memo_key key = key_of(n);
    bool written = false;
    const std::uint32_t* cells = m.block(key, [&](std::uint32_t* out) {
        written = true;
        for (int k = 0; k < 4; ++k) out[k] = value;
    });
    return {cells[0], written};
}

TEST(block_memo_test, a_fresh_memo_holds_no_block_not_even_black) {
    std::vector<std::uint64_t> memory(hqx::MEMO_BYTES / sizeof(std::uint64_t), 0);
    memo m(memory.data());
    const look_up black = block_of(m, neighbourhood{}, 7);
    EXPECT_TRUE(black.written);
    EXPECT_EQ(black.first_cell, 7u);
}

TEST(block_memo_test, neighbourhoods_sharing_a_slot_replace_one_another) {
    std::vector<std::uint64_t> memory(hqx::MEMO_BYTES / sizeof(std::uint64_t));
    memo m(memory.data());
    std::mt19937 random(5);
    auto row = [&] {
        std::array<std::uint16_t, 4> values;
        for (std::uint16_t& v : values) v = static_cast<std::uint16_t>(random());
        return values;
    };
    for (int changed = 0; changed < 3; ++changed) {
        const neighbourhood a{{row(), row(), row()}};
        neighbourhood b = a;
        do {
            b.rows[changed] = row();
        } while (hqx::memo_slot(key_of(b)) != hqx::memo_slot(key_of(a)));
        SCOPED_TRACE(changed);
        EXPECT_TRUE(block_of(m, a, 1).written);
        const look_up b_first = block_of(m, b, 2), b_again = block_of(m, b, 3);
        EXPECT_TRUE(b_first.written);
        EXPECT_FALSE(b_again.written);
        EXPECT_EQ(b_again.first_cell, 2u);
        const look_up a_again = block_of(m, a, 4);
        EXPECT_TRUE(a_again.written);
        EXPECT_EQ(a_again.first_cell, 4u);
    }
}

// Each of the nine values tells two neighbourhoods apart; the values
// beyond the right neighbours do not.
TEST(block_memo_test, a_block_is_found_again_by_its_nine_values_alone) {
    std::vector<std::uint64_t> memory(hqx::MEMO_BYTES / sizeof(std::uint64_t));
    memo m(memory.data());
    const neighbourhood a{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
    EXPECT_TRUE(block_of(m, a, 1).written);
    for (int r = 0; r < 3; ++r) {
        neighbourhood beyond = a;
        beyond.rows[r][3] = 0xFFFF;
        const look_up found = block_of(m, beyond, 2);
        EXPECT_FALSE(found.written) << "row " << r;
        EXPECT_EQ(found.first_cell, 1u);
        for (int c = 0; c < 3; ++c) {
            neighbourhood other = a;
            other.rows[r][c] ^= 0x8000;
            EXPECT_TRUE(block_of(m, other, 3).written) << "row " << r << " value " << c;
            block_of(m, a, 1);
        }
    }
}

}  // namespace
