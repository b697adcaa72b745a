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

// The 3 by 3 neighbourhood of one source pixel: w[1..9] RGB565 values,
// c[1..9] their colour values, wide[1..9] those colours in lanes and
// yuv[1..9] their RGBtoYUV entries in lanes (index 0 unused).
struct neighbourhood {
    std::uint32_t w[10];
    std::uint32_t c[10];
    std::uint64_t wide[10];
    std::uint64_t yuv[10];
};

// Diff of two neighbours, on their entries looked up once per pixel
// (equal values have equal entries, so they never differ).
inline bool differ(const neighbourhood& nb, int a, int b) {
    return lanes_differ(nb.yuv[a], nb.yuv[b]) != 0;
}

// Neighbours in pattern bit order: bit 0 is w1, ..., bit 7 is w9.
constexpr int PATTERN_NEIGHBOURS[8] = {1, 2, 3, 4, 6, 7, 8, 9};

inline unsigned pattern_of(const neighbourhood& nb) {
    unsigned pattern = 0;
    for (int bit = 0; bit < 8; ++bit)
        pattern |= (differ(nb, 5, PATTERN_NEIGHBOURS[bit]) ? 1u : 0u) << bit;
    return pattern;
}

constexpr lane_weights weights_of(primitive op) {
    switch (op) {
        case primitive::interp3: return INTERP3_WEIGHTS;
        case primitive::interp4: return INTERP4_WEIGHTS;
        case primitive::interp6: return INTERP6_WEIGHTS;
        case primitive::interp7: return INTERP7_WEIGHTS;
        case primitive::interp8: return INTERP8_WEIGHTS;
        case primitive::interp9: return INTERP9_WEIGHTS;
        default: return INTERP10_WEIGHTS;
    }
}

template <blend B>
inline std::uint32_t evaluate(const neighbourhood& nb) {
    std::uint32_t out = 0;
    if constexpr (B.op == primitive::copy) {
        out = nb.c[B.a];
    } else if constexpr (B.op == primitive::interp1) {
        Interp1(&out, nb.c[B.a], nb.c[B.b]);
    } else if constexpr (B.op == primitive::interp2) {
        Interp2(&out, nb.c[B.a], nb.c[B.b], nb.c[B.c]);
    } else if constexpr (B.op == primitive::interp5) {
        Interp5(&out, nb.c[B.a], nb.c[B.b]);
    } else {
        // Per-channel primitives on the colours widened once per pixel; a
        // two-operand primitive has no third operand (B.c is 0).
        const std::uint64_t third = B.c != 0 ? nb.wide[B.c] : 0;
        out = blend_lanes<weights_of(B.op)>(nb.wide[B.a], nb.wide[B.b], third);
    }
    return out;
}

template <cell_rule R>
inline std::uint32_t cell_value(const neighbourhood& nb, const bool* differs) {
    if constexpr (R.test == corner_test::none) {
        return evaluate<R.differ>(nb);
    } else {
        return differs[static_cast<int>(R.test)] ? evaluate<R.differ>(nb)
                                                 : evaluate<R.alike>(nb);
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

template <typename Kernel, int P, int T>
inline bool corner_differs(const neighbourhood& nb) {
    constexpr corner_test test = static_cast<corner_test>(T);
    if constexpr (uses_test<Kernel::N>(pattern_rules<Kernel, P>::rules, test)) {
        constexpr auto operands = test_operands(test);
        return differ(nb, operands[0], operands[1]);
    } else {
        return false;
    }
}

// Fills one block for pattern P; stride is the output row length in pixels.
template <typename Kernel, int P>
void write_block(const neighbourhood& nb, std::uint32_t* out, std::ptrdiff_t stride) {
    const bool differs[5] = {false, corner_differs<Kernel, P, 1>(nb),
                             corner_differs<Kernel, P, 2>(nb), corner_differs<Kernel, P, 3>(nb),
                             corner_differs<Kernel, P, 4>(nb)};
    write_cells<Kernel, P>(nb, differs, out, stride,
                           std::make_index_sequence<Kernel::N * Kernel::N>());
}

using block_writer = void (*)(const neighbourhood&, std::uint32_t*, std::ptrdiff_t);

// The first pattern of P's case group: patterns of one group share their
// rule set, and so one compiled block writer.
template <typename Kernel>
constexpr int group_representative(int p) {
    for (int q = 0; q < p; ++q)
        if (Kernel::table.group[q] == Kernel::table.group[p]) return q;
    return p;
}

template <typename Kernel, std::size_t... P>
constexpr std::array<block_writer, 256> make_block_writers(std::index_sequence<P...>) {
    return {&write_block<Kernel, group_representative<Kernel>(static_cast<int>(P))>...};
}

template <typename Kernel>
struct block_writers {
    static constexpr std::array<block_writer, 256> table =
        make_block_writers<Kernel>(std::make_index_sequence<256>());
};

inline void dispatch(const neighbourhood& nb, const block_writer* writers, std::uint32_t* out,
                     std::ptrdiff_t stride) {
    writers[pattern_of(nb)](nb, out, stride);
}

// Looks up c[] and yuv[] for the RGB565 values w[].
inline void look_up(neighbourhood& nb) {
    for (int k = 1; k <= 9; ++k) {
        nb.c[k] = LUT16to32[nb.w[k]];
        nb.wide[k] = widen(nb.c[k]);
        nb.yuv[k] = yuv_lanes(RGBtoYUV[nb.w[k]]);
    }
}

// Fills the block of one neighbourhood whose w[] are set.
template <typename Kernel>
void write_neighbourhood(neighbourhood& nb, std::uint32_t* out, std::ptrdiff_t stride) {
    look_up(nb);
    dispatch(nb, block_writers<Kernel>::table.data(), out, stride);
}

// One column of a neighbourhood (rows above, centre, below), looked up once
// and reused as the walk moves right.
struct column {
    std::uint32_t w[3], c[3];
    std::uint64_t wide[3], yuv[3];
};

inline column load_column(const std::uint16_t* above, const std::uint16_t* row,
                          const std::uint16_t* below, int i) {
    column col;
    col.w[0] = above[i];
    col.w[1] = row[i];
    col.w[2] = below[i];
    for (int r = 0; r < 3; ++r) {
        col.c[r] = LUT16to32[col.w[r]];
        col.wide[r] = widen(col.c[r]);
        col.yuv[r] = yuv_lanes(RGBtoYUV[col.w[r]]);
    }
    return col;
}

// Column k (0 left, 1 centre, 2 right) holds neighbours k + 1, k + 4, k + 7.
inline void place_column(neighbourhood& nb, int k, const column& col) {
    for (int r = 0; r < 3; ++r) {
        nb.w[k + 1 + 3 * r] = col.w[r];
        nb.c[k + 1 + 3 * r] = col.c[r];
        nb.wide[k + 1 + 3 * r] = col.wide[r];
        nb.yuv[k + 1 + 3 * r] = col.yuv[r];
    }
}

// True when the four edge neighbours are the centre's RGB565 value: the
// pattern is then one of the group without a differing edge neighbour,
// whose every cell blends only the centre and those four, so that the
// whole block is the centre's colour and the table need not run.
inline bool is_flat(const column& left, const column& centre, const column& right) {
    const std::uint32_t v = centre.w[1];
    return ((left.w[1] ^ v) | (centre.w[0] ^ v) | (centre.w[2] ^ v) | (right.w[1] ^ v)) == 0;
}

// One row of blocks: the first `columns` pixels of `row`, with the rows
// above and below it. Beyond the left and right edges of a picture
// `width` pixels wide the centre column stands in. The sink receives each
// block: sink.flat(i, colour) for a block of one colour, sink.block(i, nb,
// writers) for any other.
template <typename Kernel, typename Sink>
void walk_row(const std::uint16_t* above, const std::uint16_t* row, const std::uint16_t* below,
              int width, int columns, Sink& sink) {
    if (columns <= 0) return;
    const block_writer* writers = block_writers<Kernel>::table.data();
    column centre = load_column(above, row, below, 0);
    column left = centre;
    for (int i = 0; i < columns; ++i) {
        const column right = i < width - 1 ? load_column(above, row, below, i + 1) : centre;
        if (is_flat(left, centre, right)) {
            sink.flat(i, centre.c[1]);
        } else {
            neighbourhood nb;
            place_column(nb, 0, left);
            place_column(nb, 1, centre);
            place_column(nb, 2, right);
            sink.block(i, nb, writers);
        }
        left = centre;
        centre = right;
    }
}

// Blocks into an RGB32 image whose rows are `stride` pixels apart.
template <int N>
struct rgb32_blocks {
    std::uint32_t* out;
    std::ptrdiff_t stride;

    void flat(int i, std::uint32_t colour) {
        for (int r = 0; r < N; ++r)
            for (int k = 0; k < N; ++k) out[r * stride + N * i + k] = colour;
    }
    void block(int i, const neighbourhood& nb, const block_writer* writers) {
        dispatch(nb, writers, out + static_cast<std::ptrdiff_t>(N) * i, stride);
    }
};

// The whole-picture walk: beyond the top and bottom edges the edge row
// stands in.
template <typename Kernel>
void walk_frame(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    const std::ptrdiff_t stride = BpL / 4;
    for (int j = 0; j < height; ++j) {
        const std::uint16_t* row = src + static_cast<std::ptrdiff_t>(j) * width;
        const std::uint16_t* above = j > 0 ? row - width : row;
        const std::uint16_t* below = j < height - 1 ? row + width : row;
        rgb32_blocks<Kernel::N> sink{dst + static_cast<std::ptrdiff_t>(j) * Kernel::N * stride,
                                     stride};
        walk_row<Kernel>(above, row, below, width, width, sink);
    }
}

}  // namespace hqx
