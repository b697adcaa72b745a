// The frame walk shared by the hq kernels, and the code that each kernel's
// rule table compiles into: one function per pattern, chosen by a single
// dispatch on the pattern byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "hqx/luts.h"
#include "hqx/primitives.h"
#include "hqx/rule_table.h"

namespace hqx {

// The 3 by 3 neighbourhood of one source pixel: w[1..9] RGB565 values and
// c[1..9] their colour values (index 0 unused).
struct neighbourhood {
    std::uint32_t w[10];
    std::uint32_t c[10];
};

// Neighbours in pattern bit order: bit 0 is w1, ..., bit 7 is w9.
constexpr int PATTERN_NEIGHBOURS[8] = {1, 2, 3, 4, 6, 7, 8, 9};

inline unsigned pattern_of(const neighbourhood& nb) {
    unsigned pattern = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (Diff(nb.w[5], nb.w[PATTERN_NEIGHBOURS[bit]]) != 0) pattern |= 1u << bit;
    return pattern;
}

template <blend B>
inline std::uint32_t evaluate(const std::uint32_t* c) {
    std::uint32_t out = 0;
    if constexpr (B.op == primitive::copy) out = c[B.a];
    else if constexpr (B.op == primitive::interp1) Interp1(&out, c[B.a], c[B.b]);
    else if constexpr (B.op == primitive::interp2) Interp2(&out, c[B.a], c[B.b], c[B.c]);
    else if constexpr (B.op == primitive::interp3) Interp3(&out, c[B.a], c[B.b]);
    else if constexpr (B.op == primitive::interp4) Interp4(&out, c[B.a], c[B.b], c[B.c]);
    else if constexpr (B.op == primitive::interp5) Interp5(&out, c[B.a], c[B.b]);
    else if constexpr (B.op == primitive::interp6) Interp6(&out, c[B.a], c[B.b], c[B.c]);
    else if constexpr (B.op == primitive::interp7) Interp7(&out, c[B.a], c[B.b], c[B.c]);
    else if constexpr (B.op == primitive::interp8) Interp8(&out, c[B.a], c[B.b]);
    else if constexpr (B.op == primitive::interp9) Interp9(&out, c[B.a], c[B.b], c[B.c]);
    else if constexpr (B.op == primitive::interp10) Interp10(&out, c[B.a], c[B.b], c[B.c]);
    return out;
}

template <cell_rule R>
inline std::uint32_t cell_value(const neighbourhood& nb, const bool* differs) {
    if constexpr (R.test == corner_test::none) {
        return evaluate<R.differ>(nb.c);
    } else {
        return differs[static_cast<int>(R.test)] ? evaluate<R.differ>(nb.c)
                                                 : evaluate<R.alike>(nb.c);
    }
}

template <int N>
constexpr bool uses_test(const rule_set<N>& rules, corner_test t) {
    for (const cell_rule& r : rules)
        if (r.test == t) return true;
    return false;
}

// Kernel: a type with `static constexpr int N` and
// `static constexpr pattern_table<N> table`.
template <typename Kernel, int P>
struct pattern_rules {
    static constexpr const rule_set<Kernel::N>& rules = Kernel::table.rules[P];
};

template <typename Kernel, int P, std::size_t... Cell>
inline void write_cells(const neighbourhood& nb, const bool* differs, std::uint32_t* out,
                        std::ptrdiff_t stride, std::index_sequence<Cell...>) {
    constexpr int N = Kernel::N;
    ((out[static_cast<std::ptrdiff_t>(Cell / N) * stride + Cell % N] =
          cell_value<pattern_rules<Kernel, P>::rules[Cell]>(nb, differs)),
     ...);
}

// Fills one block for pattern P; stride is the output row length in pixels.
template <typename Kernel, int P>
void write_block(const neighbourhood& nb, std::uint32_t* out, std::ptrdiff_t stride) {
    constexpr const rule_set<Kernel::N>& rules = pattern_rules<Kernel, P>::rules;
    bool differs[5] = {false, false, false, false, false};
    for (int t = 1; t <= 4; ++t) {
        if (uses_test<Kernel::N>(rules, static_cast<corner_test>(t))) {
            const auto operands = test_operands(static_cast<corner_test>(t));
            differs[t] = Diff(nb.w[operands[0]], nb.w[operands[1]]) != 0;
        }
    }
    write_cells<Kernel, P>(nb, differs, out, stride,
                           std::make_index_sequence<Kernel::N * Kernel::N>());
}

using block_writer = void (*)(const neighbourhood&, std::uint32_t*, std::ptrdiff_t);

template <typename Kernel, std::size_t... P>
constexpr std::array<block_writer, 256> make_block_writers(std::index_sequence<P...>) {
    return {&write_block<Kernel, static_cast<int>(P)>...};
}

template <typename Kernel>
struct block_writers {
    static constexpr std::array<block_writer, 256> table =
        make_block_writers<Kernel>(std::make_index_sequence<256>());
};

// Fills the block of one neighbourhood (w[] set, c[] looked up here).
template <typename Kernel>
void write_neighbourhood(neighbourhood& nb, std::uint32_t* out, std::ptrdiff_t stride) {
    for (int k = 1; k <= 9; ++k) nb.c[k] = LUT16to32[nb.w[k]];
    block_writers<Kernel>::table[pattern_of(nb)](nb, out, stride);
}

// One row of blocks: the first `columns` pixels of `row`, with the rows
// above and below it. Beyond the left and right edges of a picture
// `width` pixels wide the centre column stands in.
template <typename Kernel>
void walk_row(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
              int width, int columns, std::uint32_t* out, std::ptrdiff_t stride) {
    for (int i = 0; i < columns; ++i) {
        const int left = i > 0 ? i - 1 : i;
        const int right = i < width - 1 ? i + 1 : i;
        neighbourhood nb;
        nb.w[1] = above[left];
        nb.w[2] = above[i];
        nb.w[3] = above[right];
        nb.w[4] = row[left];
        nb.w[5] = row[i];
        nb.w[6] = row[right];
        nb.w[7] = below[left];
        nb.w[8] = below[i];
        nb.w[9] = below[right];
        write_neighbourhood<Kernel>(nb, out + static_cast<std::ptrdiff_t>(Kernel::N) * i, stride);
    }
}

// The whole-picture walk: beyond the top and bottom edges the edge row
// stands in.
template <typename Kernel>
void walk_frame(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    const std::ptrdiff_t stride = BpL / 4;
    for (int j = 0; j < height; ++j) {
        const std::uint16_t* row = src + static_cast<std::ptrdiff_t>(j) * width;
        const std::uint16_t* above = j > 0 ? row - width : row;
        const std::uint16_t* below = j < height - 1 ? row + width : row;
        walk_row<Kernel>(above, row, below, width, width,
                         dst + static_cast<std::ptrdiff_t>(j) * Kernel::N * stride, stride);
    }
}

}  // namespace hqx
