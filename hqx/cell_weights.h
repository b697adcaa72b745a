// A kernel's rule table as weights, for writing blocks in vectors: every
// blend of the table is a weighted sum of the centre and neighbours whose
// weights sum to a power of two, so that each cell is, in sixteenths,
// 16 c5 + sum of w_k (c_k - c5) over the neighbours that the cell's blends
// use, shifted right by 4. A block's code (its pattern and its four corner
// tests) selects one weight for each such neighbour of each cell, and the
// table holds them for all 4096 codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hqx/rule_table.h"

namespace hqx {

// A block's code: its pattern in bits 0..7, the corner tests (bit t - 1
// for test t) in bits 8..11.
constexpr int CODE_COUNT = 1 << 12;
constexpr int CORNER_SHIFT = 8;

constexpr int WEIGHT_SHIFT = 4;  // weights in sixteenths
constexpr int CENTRE = 5;

// The neighbours other than the centre that a cell's blends weigh, in
// ascending order, across all rule sets and both outcomes of their tests.
struct cell_operands {
    std::array<std::uint8_t, 8> neighbour{};
    int count = 0;
};

// The weight of neighbour k in a blend, in sixteenths.
constexpr int weight_of(const blend& b, int k) {
    if (b.op == primitive::copy) return b.a == k ? 1 << WEIGHT_SHIFT : 0;
    const lane_weights w = weights_of(b.op);
    const int scale = WEIGHT_SHIFT - w.shift;
    return ((b.a == k ? w.a : 0) + (b.b == k ? w.b : 0) + (b.c != 0 && b.c == k ? w.c : 0)) << scale;
}

template <int N>
constexpr std::array<cell_operands, N * N> operands_of(const pattern_table<N>& table) {
    std::array<cell_operands, N * N> cells{};
    for (int cell = 0; cell < N * N; ++cell)
        for (int k = 1; k <= 9; ++k) {
            if (k == CENTRE) continue;
            bool used = false;
            for (const rule_set<N>& rules : table.rules)
                used = used || weight_of(rules[cell].differ, k) != 0 || weight_of(rules[cell].alike, k) != 0;
            if (used) cells[cell].neighbour[cells[cell].count++] = static_cast<std::uint8_t>(k);
        }
    return cells;
}

// The weights a code holds: one for each operand of each cell.
template <int N>
constexpr std::size_t slots_of(const std::array<cell_operands, N * N>& cells) {
    std::size_t slots = 0;
    for (const cell_operands& c : cells) slots += static_cast<std::size_t>(c.count);
    return slots;
}

// Weights of a kernel: for every code the weights of cell 0's operands,
// then cell 1's, and so on, BYTES in all with 0 after the last.
template <int N, std::size_t BYTES>
using weight_rows = std::array<std::array<std::uint8_t, BYTES>, CODE_COUNT>;

// The weights of one cell's operands in a blend, checked to sum to
// sixteen with the centre's.
constexpr std::array<std::uint8_t, 8> operand_weights(const blend& b, const cell_operands& ops) {
    std::array<std::uint8_t, 8> w{};
    int total = weight_of(b, CENTRE);
    for (int i = 0; i < ops.count; ++i) {
        w[i] = static_cast<std::uint8_t>(weight_of(b, ops.neighbour[i]));
        total += w[i];
    }
    if (total != 1 << WEIGHT_SHIFT) throw "a blend whose weights do not sum to sixteen";
    return w;
}

// Each pattern's cells are worked out once for each outcome of their
// tests, and copied into the rows of the codes that select them.
template <int N, std::size_t BYTES>
constexpr weight_rows<N, BYTES> make_weight_rows(const pattern_table<N>& table,
                                                 const std::array<cell_operands, N * N>& cells) {
    weight_rows<N, BYTES> rows{};
    for (int pattern = 0; pattern < 256; ++pattern) {
        std::size_t slot = 0;
        for (int cell = 0; cell < N * N; ++cell) {
            const cell_rule& r = table.rules[pattern][cell];
            const auto differ = operand_weights(r.differ, cells[cell]);
            const auto alike = operand_weights(r.alike, cells[cell]);
            for (unsigned corners = 0; corners < 16; ++corners) {
                const bool differs = r.test == corner_test::none ||
                                     (corners >> (static_cast<int>(r.test) - 1) & 1u) != 0;
                auto& row = rows[pattern | corners << CORNER_SHIFT];
                for (int i = 0; i < cells[cell].count; ++i) row[slot + i] = differs ? differ[i] : alike[i];
            }
            slot += static_cast<std::size_t>(cells[cell].count);
        }
    }
    return rows;
}

// Kernel: a type with `static constexpr int N` and
// `static constexpr pattern_table<N> table`. A code's weights are whole
// vectors of 16 bytes.
template <typename Kernel>
struct kernel_weights {
    static constexpr int N = Kernel::N;
    static constexpr std::array<cell_operands, N * N> cells = operands_of<N>(Kernel::table);
    static constexpr std::size_t BYTES = (slots_of<N>(cells) + 15) / 16 * 16;
    alignas(16) static constexpr weight_rows<N, BYTES> rows =
        make_weight_rows<N, BYTES>(Kernel::table, cells);
};

}  // namespace hqx
