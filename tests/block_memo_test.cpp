// The memo of written blocks: a block is reused only for its own
// neighbourhood, also when another neighbourhood shares its slot.
#include <gtest/gtest.h>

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

look_up block_of(memo& m, const hqx::memo_key& key, std::uint32_t value) {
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
    const look_up black = block_of(m, {{0, 0, 0}}, 7);
    EXPECT_TRUE(black.written);
    EXPECT_EQ(black.first_cell, 7u);
}

TEST(block_memo_test, neighbourhoods_sharing_a_slot_replace_one_another) {
    std::vector<std::uint64_t> memory(hqx::MEMO_BYTES / sizeof(std::uint64_t));
    memo m(memory.data());
    std::mt19937_64 random(5);
    auto row = [&] { return random() << 16; };
    for (int changed = 0; changed < 3; ++changed) {
        const hqx::memo_key a{{row(), row(), row()}};
        hqx::memo_key b = a;
        do {
            b.rows[changed] = row();
        } while (hqx::memo_slot(b) != hqx::memo_slot(a));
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

}  // namespace
