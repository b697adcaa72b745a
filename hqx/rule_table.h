// How the hq kernels hold their published 256-case rule tables: as data.
// A table writes one case group of each symmetry class; each group names
// its patterns and, for every cell of the N by N block, a blend that is
// either fixed or chosen by one corner test. The other groups are the
// written ones turned and mirrored by the square's eight symmetries, at
// compile time. The kernels are compiled from the derived 256 rule sets
// (kernel_walk.h) and the tests read the same data to prove their shape.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "hqx/primitives.h"

namespace hqx {

// The interpolation primitives, by their published numbers; copy is a plain
// copy of its first operand.
enum class primitive : std::uint8_t {
    copy = 0, interp1, interp2, interp3, interp4, interp5,
    interp6, interp7, interp8, interp9, interp10,
};

// The weights and shift of a primitive other than copy.
constexpr lane_weights weights_of(primitive op) {
    switch (op) {
        case primitive::interp1: return INTERP1_WEIGHTS;
        case primitive::interp2: return INTERP2_WEIGHTS;
        case primitive::interp3: return INTERP3_WEIGHTS;
        case primitive::interp4: return INTERP4_WEIGHTS;
        case primitive::interp5: return INTERP5_WEIGHTS;
        case primitive::interp6: return INTERP6_WEIGHTS;
        case primitive::interp7: return INTERP7_WEIGHTS;
        case primitive::interp8: return INTERP8_WEIGHTS;
        case primitive::interp9: return INTERP9_WEIGHTS;
        default: return INTERP10_WEIGHTS;
    }
}

// A cell value: a primitive over neighbourhood colours c1..c9 (operands
// are the neighbour numbers 1..9; 0 marks an unused operand).
struct blend {
    primitive op;
    std::uint8_t a, b, c;
    friend constexpr bool operator==(const blend&, const blend&) = default;
};

// No blend: marks a code that a cell has no word for.
constexpr blend NO_WORD = {primitive::copy, 0, 0, 0};

constexpr blend C(int a) { return {primitive::copy, std::uint8_t(a), 0, 0}; }
constexpr blend I1(int a, int b) { return {primitive::interp1, std::uint8_t(a), std::uint8_t(b), 0}; }
constexpr blend I2(int a, int b, int c) { return {primitive::interp2, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)}; }
constexpr blend I3(int a, int b) { return {primitive::interp3, std::uint8_t(a), std::uint8_t(b), 0}; }
constexpr blend I4(int a, int b, int c) { return {primitive::interp4, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)}; }
constexpr blend I5(int a, int b) { return {primitive::interp5, std::uint8_t(a), std::uint8_t(b), 0}; }
constexpr blend I6(int a, int b, int c) { return {primitive::interp6, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)}; }
constexpr blend I7(int a, int b, int c) { return {primitive::interp7, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)}; }
constexpr blend I8(int a, int b) { return {primitive::interp8, std::uint8_t(a), std::uint8_t(b), 0}; }
constexpr blend I9(int a, int b, int c) { return {primitive::interp9, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)}; }
constexpr blend I10(int a, int b, int c) { return {primitive::interp10, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)}; }

// The four corner tests, each Diff of the two edge neighbours at a corner.
enum class corner_test : std::uint8_t {
    none = 0,
    top_left,      // Diff(w4, w2)
    top_right,     // Diff(w2, w6)
    bottom_left,   // Diff(w8, w4)
    bottom_right,  // Diff(w6, w8)
};

// The two RGB565 neighbours that a corner test compares.
constexpr std::array<int, 2> test_operands(corner_test t) {
    switch (t) {
        case corner_test::top_left: return {4, 2};
        case corner_test::top_right: return {2, 6};
        case corner_test::bottom_left: return {8, 4};
        case corner_test::bottom_right: return {6, 8};
        default: return {0, 0};
    }
}

constexpr corner_test TL = corner_test::top_left;      // Diff(w4, w2)
constexpr corner_test TR = corner_test::top_right;     // Diff(w2, w6)
constexpr corner_test BL = corner_test::bottom_left;   // Diff(w8, w4)
constexpr corner_test BR = corner_test::bottom_right;  // Diff(w6, w8)

// The neighbours at a corner of the source pixel: D diagonal, A and B the
// two edge neighbours, whose Diff is the corner's test.
struct roles {
    int d, a, b;
};

// Top left, top right, bottom left, bottom right; each a quarter turn
// clockwise of the one before in the order top left, top right, bottom
// right, bottom left.
constexpr roles corner_roles[4] = {{1, 4, 2}, {3, 2, 6}, {7, 8, 4}, {9, 6, 8}};

// A cell as a table with numbered cell codes writes it: a fixed code, or a
// corner test and the codes for its two outcomes.
struct code_rule {
    corner_test test = corner_test::none;
    int differ = 0, alike = 0;
    constexpr code_rule(int code) : differ(code), alike(code) {}  // NOLINT: table shorthand
    constexpr code_rule(corner_test t, int d, int a) : test(t), differ(d), alike(a) {}
};

constexpr code_rule when(corner_test t, int differ, int alike) { return {t, differ, alike}; }

// One cell: `differ` when the test reports a difference, `alike` when not.
// A fixed cell has no test and the same blend in both.
struct cell_rule {
    corner_test test;
    blend differ;
    blend alike;
    friend constexpr bool operator==(const cell_rule&, const cell_rule&) = default;
};

constexpr cell_rule fixed(blend v) { return {corner_test::none, v, v}; }
constexpr cell_rule when(corner_test t, blend differ, blend alike) { return {t, differ, alike}; }

constexpr int MAX_GROUP_PATTERNS = 16;

// One case group of the published table: its patterns and its rule set.
template <int N>
using rule_set = std::array<cell_rule, N * N>;  // row-major: cell rk at r * N + k

template <int N>
struct case_group {
    std::array<int, MAX_GROUP_PATTERNS> patterns;
    int count;
    rule_set<N> cells;
};

template <int N>
constexpr case_group<N> cases(std::initializer_list<int> patterns, const rule_set<N>& cells) {
    case_group<N> g{};
    for (int p : patterns) g.patterns[g.count++] = p;
    g.cells = cells;
    return g;
}

// The 256-entry table: each pattern's rule set and its case group, named by
// the group's first (lowest) pattern (patterns of one group share one
// compiled block writer, that of the first).
template <int N>
struct pattern_table {
    std::array<rule_set<N>, 256> rules{};
    std::array<int, 256> group{};
};

// The neighbours whose Diff against the centre are pattern bits 0 to 7,
// and the bit of each neighbour.
constexpr int PATTERN_NEIGHBOURS[8] = {1, 2, 3, 4, 6, 7, 8, 9};
constexpr int NEIGHBOUR_BITS[10] = {-1, 0, 1, 2, 3, -1, 4, 5, 6, 7};

// A symmetry of the square as a permutation of the neighbourhood: it takes
// neighbour k to the place of neighbour to[k] (to[0] = 0 keeps an unused
// operand unused). Neighbour k sits at column (k - 1) % 3 - 1 and row
// (k - 1) / 3 - 1 of the centre, rows counted downwards.
struct symmetry {
    std::uint8_t to[10];
};

constexpr std::array<symmetry, 8> SYMMETRIES = {{
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // identity
    {{0, 3, 6, 9, 2, 5, 8, 1, 4, 7}},  // quarter turn clockwise
    {{0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},  // half turn
    {{0, 7, 4, 1, 8, 5, 2, 9, 6, 3}},  // quarter turn anticlockwise
    {{0, 3, 2, 1, 6, 5, 4, 9, 8, 7}},  // mirror left-right
    {{0, 7, 8, 9, 4, 5, 6, 1, 2, 3}},  // mirror top-bottom
    {{0, 1, 4, 7, 2, 5, 8, 3, 6, 9}},  // mirror on the w1-w9 diagonal
    {{0, 9, 6, 3, 8, 5, 2, 7, 4, 1}},  // mirror on the w3-w7 diagonal
}};

// A symmetry as the linear map of the plane that it is: where it takes a
// step right (towards w6) and a step down (towards w8).
struct plane_map {
    int xx, xy, yx, yy;
};

constexpr int column_of(int k) { return (k - 1) % 3 - 1; }
constexpr int row_of(int k) { return (k - 1) / 3 - 1; }

constexpr plane_map plane_map_of(const symmetry& s) {
    return {column_of(s.to[6]), column_of(s.to[8]), row_of(s.to[6]), row_of(s.to[8])};
}

// True when the permutation is that linear map on every neighbour, so a
// slip in a permutation stops compilation; eight distinct ones are then
// the eight symmetries of the square.
constexpr bool symmetries_are_the_squares() {
    for (std::size_t i = 0; i < SYMMETRIES.size(); ++i) {
        const plane_map m = plane_map_of(SYMMETRIES[i]);
        for (int k = 1; k <= 9; ++k) {
            const int x = column_of(k), y = row_of(k), to = SYMMETRIES[i].to[k];
            if (column_of(to) != m.xx * x + m.xy * y || row_of(to) != m.yx * x + m.yy * y)
                return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (std::equal(SYMMETRIES[j].to, SYMMETRIES[j].to + 10, SYMMETRIES[i].to)) return false;
    }
    return true;
}
static_assert(symmetries_are_the_squares());

constexpr unsigned map_pattern(const symmetry& s, unsigned pattern) {
    unsigned out = 0;
    for (int b = 0; b < 8; ++b)
        if ((pattern >> b & 1u) != 0) out |= 1u << NEIGHBOUR_BITS[s.to[PATTERN_NEIGHBOURS[b]]];
    return out;
}

// Cell r * N + k of the block, by the same map about the block's centre
// (in doubled coordinates, which are whole for every N).
template <int N>
constexpr int map_cell(const symmetry& s, int cell) {
    const plane_map m = plane_map_of(s);
    const int x = 2 * (cell % N) - (N - 1), y = 2 * (cell / N) - (N - 1);
    const int to_x = m.xx * x + m.xy * y, to_y = m.yx * x + m.yy * y;
    return (to_y + N - 1) / 2 * N + (to_x + N - 1) / 2;
}

// The test of the two mapped neighbours (Diff is symmetric in them).
constexpr corner_test map_test(const symmetry& s, corner_test t) {
    if (t == corner_test::none) return t;
    const std::array<int, 2> ops = test_operands(t);
    const int a = s.to[ops[0]], b = s.to[ops[1]];
    for (int u = 1; u <= 4; ++u) {
        const std::array<int, 2> to = test_operands(static_cast<corner_test>(u));
        if ((to[0] == a && to[1] == b) || (to[0] == b && to[1] == a))
            return static_cast<corner_test>(u);
    }
    throw "a corner test mapped off the corners";
}

constexpr blend map_blend(const symmetry& s, const blend& b) {
    return {b.op, s.to[b.a], s.to[b.b], s.to[b.c]};
}

// Whether a primitive weighs two of its operands alike, and the same blend
// with those two exchanged.
constexpr bool has_exchangeable_operands(primitive op) {
    return op == primitive::interp2 || op == primitive::interp4 || op == primitive::interp5 ||
           op == primitive::interp7 || op == primitive::interp9 || op == primitive::interp10;
}

constexpr blend exchanged(const blend& b) {
    if (b.op == primitive::interp5) return {b.op, b.b, b.a, b.c};
    return {b.op, b.a, b.c, b.b};
}

// The blends that a table's vocabulary writes in one cell: an image is
// written as its cell's word for it, which fixes the order of equally
// weighted operands as the published table has it.
constexpr int MAX_CELL_WORDS = 16;

struct cell_words {
    std::array<blend, MAX_CELL_WORDS> words{};
    int count = 0;
};

template <int N>
using vocabulary = std::array<cell_words, N * N>;

constexpr void add_word(cell_words& cell, const blend& b) {
    if (cell.count == MAX_CELL_WORDS) throw "more words for a cell than a vocabulary holds";
    cell.words[cell.count++] = b;
}

// The words of a table whose cells name blends by numbered codes:
// word(cell, code) is the code's blend in the cell, or NO_WORD.
template <int N>
constexpr vocabulary<N> words_of_codes(blend (*word)(int cell, int code), int last_code) {
    vocabulary<N> out{};
    for (int cell = 0; cell < N * N; ++cell)
        for (int code = 0; code <= last_code; ++code)
            if (word(cell, code) != NO_WORD) add_word(out[cell], word(cell, code));
    return out;
}

// A blend whose operands cannot be exchanged is as every vocabulary writes
// it; else the cell's word for it, in either order.
constexpr blend as_written(const cell_words& cell, const blend& b) {
    if (!has_exchangeable_operands(b.op)) return b;
    const blend other = exchanged(b);
    for (int i = 0; i < cell.count; ++i)
        if (cell.words[i] == b || cell.words[i] == other) return cell.words[i];
    throw "an image that its cell's vocabulary has no word for";
}

// Group g turned or mirrored by s: its patterns, cells, tests and blends.
template <int N>
constexpr void make_image(const case_group<N>& g, const symmetry& s, const vocabulary<N>& words,
                          case_group<N>& image) {
    image.count = g.count;
    for (int k = 0; k < g.count; ++k)
        image.patterns[k] = static_cast<int>(map_pattern(s, g.patterns[k]));
    for (int cell = 0; cell < N * N; ++cell) {
        const cell_rule& r = g.cells[cell];
        const int to = map_cell<N>(s, cell);
        image.cells[to] = {map_test(s, r.test), as_written(words[to], map_blend(s, r.differ)),
                           as_written(words[to], map_blend(s, r.alike))};
    }
}

// Enters an image as a new group, or checks that it is a group already
// entered: a pattern reached by two groups, or twice with different rules,
// stops compilation.
template <int N>
constexpr void enter_image(pattern_table<N>& table, std::array<int, 256>& sizes,
                           const case_group<N>& image) {
    const int found = table.group[image.patterns[0]];
    if (found >= 0 && sizes[found] != image.count) throw "a pattern reached by two groups";
    for (int k = 0; k < image.count; ++k) {
        const int p = image.patterns[k];
        if (table.group[p] != found) throw "a pattern reached by two groups";
        if (found >= 0 && table.rules[p] != image.cells)
            throw "a pattern reached twice with different rules";
    }
    if (found >= 0) return;
    const int first =
        *std::min_element(image.patterns.begin(), image.patterns.begin() + image.count);
    sizes[first] = image.count;
    for (int k = 0; k < image.count; ++k) {
        table.rules[image.patterns[k]] = image.cells;
        table.group[image.patterns[k]] = first;
    }
}

// The 256-entry table of the written groups and all their images.
template <int N, std::size_t G>
constexpr pattern_table<N> derive_table(const std::array<case_group<N>, G>& written,
                                        const vocabulary<N>& words) {
    pattern_table<N> table{};
    for (int& g : table.group) g = -1;
    std::array<int, 256> sizes{};  // patterns in each group, by its first
    for (const case_group<N>& g : written) {
        for (const symmetry& s : SYMMETRIES) {
            case_group<N> image{};
            make_image(g, s, words, image);
            enter_image(table, sizes, image);
        }
    }
    for (int g : table.group)
        if (g < 0) throw "a pattern that no image of a written group reaches";
    return table;
}

}  // namespace hqx
