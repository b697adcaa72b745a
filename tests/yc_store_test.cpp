#include "frame/yc_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/host_cells.h"

namespace {

constexpr int GUARD = 4;
constexpr PIXEL_YC GUARD_CELL = {0x5A5A, 0x5A5A, 0x5A5A};

// A run of `count` cells between guard cells on both sides.
struct guarded_run {
    std::vector<PIXEL_YC> cells;
    explicit guarded_run(int count) : cells(count + 2 * GUARD, GUARD_CELL) {}
    PIXEL_YC* run() { return cells.data() + GUARD; }
    void expect_guards_untouched(int count) const {
        for (int k = 0; k < GUARD; ++k) {
            EXPECT_TRUE(cells[k] == GUARD_CELL) << "before the run, cell " << k;
            EXPECT_TRUE(cells[GUARD + count + k] == GUARD_CELL) << "after the run, cell " << k;
        }
    }
};

TEST(YcStore, BitsRoundTripNegativeValues) {
    const PIXEL_YC p = {4096, -2048, -1};
    EXPECT_TRUE(yc_from_bits(yc_bits(p)) == p);
    EXPECT_EQ(yc_bits(p) >> 48, 0u);
}

TEST(YcStore, RunsOfEveryLengthStayInsideTheRun) {
    for (int count = 0; count <= 13; ++count) {
        guarded_run filled(count);
        // The top bytes of the word are junk that must never be stored.
        const PIXEL_YC one = {-3, 2000, -2000};
        fill_cells(filled.run(), yc_bits(one) | 0x9999ull << 48, count);
        for (int k = 0; k < count; ++k)
            EXPECT_TRUE(filled.run()[k] == one) << "count " << count << " cell " << k;
        filled.expect_guards_untouched(count);
    }
}

// Several rows filled at once: each row gets its run, and the cells
// between the rows' runs keep their values.
TEST(YcStore, RunsFilledInSeveralRowsStayInsideEachRow) {
    constexpr int ROWS = 3;
    const PIXEL_YC one = {-3, 2000, -2000};
    for (int count = 1; count <= 13; ++count) {
        const int stride = count + 2 * GUARD;
        std::vector<PIXEL_YC> image(static_cast<std::size_t>(ROWS * stride + 2 * GUARD),
                                    GUARD_CELL);
        fill_rows<ROWS>(image.data() + GUARD, stride, yc_bits(one) | 0x9999ull << 48, count);
        for (int at = 0; at < static_cast<int>(image.size()); ++at) {
            const int column = (at - GUARD) % stride;
            const bool inside = at >= GUARD && at < GUARD + ROWS * stride && column < count;
            EXPECT_TRUE(image[at] == (inside ? one : GUARD_CELL)) << "count " << count
                                                                    << " cell " << at;
        }
    }
}

// Replicated blocks: each cell an N by N block, side by side from the
// first row's start, with every cell around the blocks kept, for counts
// around the groups of whole 16-byte stores.
template <int N>
void expect_blocks_replicated() {
    for (int count = 0; count <= 19; ++count) {
        const int stride = N * count + 2 * GUARD;
        std::vector<PIXEL_YC> image(static_cast<std::size_t>((N + 2) * stride), GUARD_CELL);
        std::vector<PIXEL_YC> expected = image;
        std::vector<std::uint64_t> cells;
        for (int k = 0; k < count; ++k) {
            const PIXEL_YC one = {short(100 * k - 700), short(-37 * k), short(k * k)};
            cells.push_back(yc_bits(one));
            for (int r = 1; r <= N; ++r)
                for (int i = 0; i < N; ++i) expected[r * stride + GUARD + N * k + i] = one;
        }
        replicate_blocks<N>(image.data() + stride + GUARD, stride, cells.data(), count);
        for (std::size_t at = 0; at < image.size(); ++at)
            ASSERT_TRUE(image[at] == expected[at]) << N << "x, count " << count << ", cell " << at;
    }
}

TEST(YcStore, ReplicatedBlocksAreEachCellAndNothingAround) {
    expect_blocks_replicated<2>();
    expect_blocks_replicated<3>();
    expect_blocks_replicated<4>();
}

}  // namespace
