// The published hq3x rule table, written as one case group of each symmetry
// class, the class's first group in the published order (rule_table.h
// derives the others). Each cell is written as the suffix of its published
// cell macro (PIXEL01_3 is "3" in the place of cell 01), and `macros` turns
// the macro into its blend. A group lists its cells as the block's rows,
// 00 01 02 / 10 12 / 20 21 22; the centre cell 11 is the one macro PIXEL11
// in every case.
// A conditional cell is when(test, code if Diff reports a difference, code if not).
#pragma once

#include <array>
#include <string_view>

#include "hqx/rule_table.h"

namespace hqx::hq3x {

struct macro {
    std::string_view name;
    blend value;
};

// The published cell macros. Corner cells: C the centre, 1M towards the
// diagonal neighbour, 1U / 1D / 1L / 1R towards the edge neighbour above,
// below, left or right, 2 and 4 towards both edge neighbours, 5 their mean.
// Edge cells: C the centre, 1 and 3 towards the cell's edge neighbour, 6
// mostly that neighbour.
constexpr std::array macros = {
    macro{"PIXEL00_1M", I1(5, 1)}, macro{"PIXEL00_1U", I1(5, 2)}, macro{"PIXEL00_1L", I1(5, 4)},
    macro{"PIXEL00_2", I2(5, 4, 2)}, macro{"PIXEL00_4", I4(5, 4, 2)}, macro{"PIXEL00_5", I5(4, 2)},
    macro{"PIXEL00_C", C(5)},

    macro{"PIXEL01_1", I1(5, 2)}, macro{"PIXEL01_3", I3(5, 2)}, macro{"PIXEL01_6", I1(2, 5)},
    macro{"PIXEL01_C", C(5)},

    macro{"PIXEL02_1M", I1(5, 3)}, macro{"PIXEL02_1U", I1(5, 2)}, macro{"PIXEL02_1R", I1(5, 6)},
    macro{"PIXEL02_2", I2(5, 2, 6)}, macro{"PIXEL02_4", I4(5, 2, 6)}, macro{"PIXEL02_5", I5(2, 6)},
    macro{"PIXEL02_C", C(5)},

    macro{"PIXEL10_1", I1(5, 4)}, macro{"PIXEL10_3", I3(5, 4)}, macro{"PIXEL10_6", I1(4, 5)},
    macro{"PIXEL10_C", C(5)},

    macro{"PIXEL11", C(5)},

    macro{"PIXEL12_1", I1(5, 6)}, macro{"PIXEL12_3", I3(5, 6)}, macro{"PIXEL12_6", I1(6, 5)},
    macro{"PIXEL12_C", C(5)},

    macro{"PIXEL20_1M", I1(5, 7)}, macro{"PIXEL20_1D", I1(5, 8)}, macro{"PIXEL20_1L", I1(5, 4)},
    macro{"PIXEL20_2", I2(5, 8, 4)}, macro{"PIXEL20_4", I4(5, 8, 4)}, macro{"PIXEL20_5", I5(8, 4)},
    macro{"PIXEL20_C", C(5)},

    macro{"PIXEL21_1", I1(5, 8)}, macro{"PIXEL21_3", I3(5, 8)}, macro{"PIXEL21_6", I1(8, 5)},
    macro{"PIXEL21_C", C(5)},

    macro{"PIXEL22_1M", I1(5, 9)}, macro{"PIXEL22_1D", I1(5, 8)}, macro{"PIXEL22_1R", I1(5, 6)},
    macro{"PIXEL22_2", I2(5, 6, 8)}, macro{"PIXEL22_4", I4(5, 6, 8)}, macro{"PIXEL22_5", I5(6, 8)},
    macro{"PIXEL22_C", C(5)},
};

// The codes that follow a cell's name in the macros; PIXEL11, the centre
// cell's one macro, is filed under C.
constexpr std::string_view CODES[] = {"C",  "1",  "3",  "6",  "1M", "1U",
                                      "1D", "1L", "1R", "2",  "4",  "5"};
constexpr int CODE_COUNT = static_cast<int>(std::size(CODES));

constexpr int code_index(std::string_view code) {
    for (int i = 0; i < CODE_COUNT; ++i)
        if (CODES[i] == code) return i;
    throw "not an hq3x cell code";  // a slip stops compilation
}

// The vocabulary by cell r * 3 + k and code; a zero entry (a copy of
// nothing) marks a code that the cell has no macro for.
constexpr int cell_of_macro(const macro& m) { return (m.name[5] - '0') * 3 + (m.name[6] - '0'); }

constexpr auto macro_blends = [] {
    std::array<std::array<blend, CODE_COUNT>, 9> out{};
    for (const macro& m : macros)
        out[cell_of_macro(m)][code_index(m.name.size() > 8 ? m.name.substr(8) : "C")] = m.value;
    return out;
}();

constexpr blend code_blend(int cell, std::string_view code) {
    const blend b = macro_blends[cell][code_index(code)];
    if (b == NO_WORD) throw "not an hq3x cell macro";
    return b;
}

// Every cell's words, for writing the images.
constexpr vocabulary<3> words = [] {
    vocabulary<3> out{};
    for (const macro& m : macros) add_word(out[cell_of_macro(m)], m.value);
    return out;
}();

// A cell as written in the table: a fixed code, or a test and two codes.
struct code_rule {
    corner_test test = corner_test::none;
    std::string_view differ, alike;
    constexpr code_rule(const char* code) : differ(code), alike(code) {}  // NOLINT: table shorthand
    constexpr code_rule(corner_test t, const char* d, const char* a)
        : test(t), differ(d), alike(a) {}
};

constexpr code_rule when(corner_test t, const char* differ, const char* alike) {
    return {t, differ, alike};
}

constexpr case_group<3> group(std::initializer_list<int> patterns, code_rule c00, code_rule c01,
                              code_rule c02, code_rule c10, code_rule c12, code_rule c20,
                              code_rule c21, code_rule c22) {
    const code_rule written[8] = {c00, c01, c02, c10, c12, c20, c21, c22};
    const int cell_of[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    rule_set<3> cells{};
    cells[4] = fixed(code_blend(4, "C"));
    for (int i = 0; i < 8; ++i) {
        const int cell = cell_of[i];
        cells[cell] = {written[i].test, code_blend(cell, written[i].differ),
                       code_blend(cell, written[i].alike)};
    }
    return cases<3>(patterns, cells);
}

// The first group of each of the 33 symmetry classes, in the published
// order; the other 128 groups are their images.
constexpr std::array representatives = {
    group({0, 1, 4, 32, 128, 5, 132, 160, 33, 129, 36, 133, 164, 161, 37, 165},
          "2", "1", "2",
          "1", "1",
          "2", "1", "2"),
    group({2, 34, 130, 162},
          "1M", "C", "1M",
          "1", "1",
          "2", "1", "2"),
    group({3, 35, 131, 163},
          "1L", "C", "1M",
          "1", "1",
          "2", "1", "2"),
    group({18, 50},
          "1M", when(TR, "C", "3"), when(TR, "1M", "4"),
          "1", when(TR, "C", "3"),
          "2", "1", "1M"),
    group({66},
          "1M", "C", "1M",
          "1", "1",
          "1M", "C", "1M"),
    group({7, 39, 135},
          "1L", "C", "1R",
          "1", "1",
          "2", "1", "2"),
    group({22, 54},
          "1M", when(TR, "C", "3"), when(TR, "C", "4"),
          "1", when(TR, "C", "3"),
          "2", "1", "1M"),
    group({19, 51},
          when(TR, "1L", "2"), when(TR, "C", "6"), when(TR, "1M", "5"),
          "1", when(TR, "C", "1"),
          "2", "1", "1M"),
    group({67},
          "1L", "C", "1M",
          "1", "1",
          "1M", "C", "1M"),
    group({26, 31},
          when(TL, "C", "4"), "C", when(TR, "C", "4"),
          when(TL, "C", "3"), when(TR, "C", "3"),
          "1M", "1", "1M"),
    group({27},
          when(TL, "C", "4"), when(TL, "C", "3"), "1M",
          when(TL, "C", "3"), "C",
          "1M", "1", "1M"),
    group({29},
          "1U", "1", "1U",
          "C", "C",
          "1M", "1", "1M"),
    group({57},
          "1U", "1", "1M",
          "C", "C",
          "1D", "1", "1M"),
    group({60},
          "1M", "1", "1U",
          "C", "C",
          "1D", "1", "1M"),
    group({58},
          when(TL, "1M", "2"), "C", when(TR, "1M", "2"),
          "C", "C",
          "1D", "1", "1M"),
    group({90},
          when(TL, "1M", "2"), "C", when(TR, "1M", "2"),
          "C", "C",
          when(BL, "1M", "2"), "C", when(BR, "1M", "2")),
    group({55, 23},
          when(TR, "1L", "2"), when(TR, "C", "6"), when(TR, "C", "5"),
          "1", when(TR, "C", "1"),
          "2", "1", "1M"),
    group({124},
          "1M", "1", "1U",
          when(BL, "C", "3"), "C",
          when(BL, "C", "4"), when(BL, "C", "3"), "1M"),
    group({188},
          "1M", "1", "1U",
          "C", "C",
          "1D", "1", "1D"),
    group({220},
          "1M", "1", "1U",
          "C", when(BR, "C", "3"),
          when(BL, "1M", "2"), when(BR, "C", "3"), when(BR, "C", "4")),
    group({122},
          when(TL, "1M", "2"), "C", when(TR, "1M", "2"),
          when(BL, "C", "3"), "C",
          when(BL, "C", "4"), when(BL, "C", "3"), when(BR, "1M", "2")),
    group({229},
          "2", "1", "2",
          "1", "1",
          "1L", "C", "1R"),
    group({186},
          when(TL, "1M", "2"), "C", when(TR, "1M", "2"),
          "C", "C",
          "1D", "1", "1D"),
    group({205, 201},
          "1U", "1", "2",
          "C", "1",
          when(BL, "1M", "2"), "C", "1R"),
    group({189},
          "1U", "1", "1U",
          "C", "C",
          "1D", "1", "1D"),
    group({126},
          "1M", when(TR, "C", "3"), when(TR, "C", "4"),
          when(BL, "C", "3"), when(TR, "C", "3"),
          when(BL, "C", "4"), when(BL, "C", "3"), "1M"),
    group({125},
          when(BL, "1U", "2"), "1", "1U",
          when(BL, "C", "6"), "C",
          when(BL, "C", "5"), when(BL, "C", "1"), "1M"),
    group({237, 233},
          "1U", "1", "2",
          "C", "1",
          when(BL, "C", "2"), "C", "1R"),
    group({250},
          "1M", "C", "1M",
          when(BL, "C", "3"), when(BR, "C", "3"),
          when(BL, "C", "4"), "C", when(BR, "C", "4")),
    group({252},
          "1M", "1", "1U",
          when(BL, "C", "3"), "C",
          when(BL, "C", "4"), "C", when(BR, "C", "2")),
    group({254},
          "1M", when(TR, "C", "3"), when(TR, "C", "4"),
          when(BL, "C", "3"), when(BR, "C", "3"),
          when(BL, "C", "4"), when(BR, "C", "3"), when(BR, "C", "2")),
    group({253},
          "1U", "1", "1U",
          "C", "C",
          when(BL, "C", "2"), "C", when(BR, "C", "2")),
    group({255},
          when(TL, "C", "2"), "C", when(TR, "C", "2"),
          "C", "C",
          when(BL, "C", "2"), "C", when(BR, "C", "2")),
};

// The kernel that the frame walk compiles from the table.
struct kernel {
    static constexpr int N = 3;
    static constexpr pattern_table<3> table = derive_table(representatives, words);
};

}  // namespace hqx::hq3x
