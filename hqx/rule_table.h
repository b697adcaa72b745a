// How the hq kernels hold their published 256-case rule tables: as data.
// A table lists case groups; each group names its patterns and, for every
// cell of the N by N block, a blend that is either fixed or chosen by one
// corner test. The kernels are compiled from these tables (kernel_walk.h)
// and the tests read the same data to prove the tables' shape.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace hqx {

// The interpolation primitives, by their published numbers; copy is a plain
// copy of its first operand.
enum class primitive : std::uint8_t {
    copy = 0, interp1, interp2, interp3, interp4, interp5,
    interp6, interp7, interp8, interp9, interp10,
};

// A cell value: a primitive over neighbourhood colours c1..c9 (operands
// are the neighbour numbers 1..9; 0 marks an unused operand).
struct blend {
    primitive op;
    std::uint8_t a, b, c;
};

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

// The 256-entry table built from the groups; a pattern named by no group
// (a transcription slip) is caught by the tests through `covered`.
template <int N>
struct pattern_table {
    std::array<rule_set<N>, 256> rules{};
    std::array<int, 256> group{};  // index of the group that names the pattern, -1 if none
};

template <int N, std::size_t G>
constexpr pattern_table<N> expand_groups(const std::array<case_group<N>, G>& groups) {
    pattern_table<N> table{};
    for (auto& g : table.group) g = -1;
    for (std::size_t i = 0; i < G; ++i) {
        for (int k = 0; k < groups[i].count; ++k) {
            const int p = groups[i].patterns[k];
            table.rules[p] = groups[i].cells;
            table.group[p] = static_cast<int>(i);
        }
    }
    return table;
}

}  // namespace hqx
