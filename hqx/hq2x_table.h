// The published hq2x rule table, written as one case group of each symmetry
// class, the class's first group in the published order (rule_table.h
// derives the others). Each cell is written as the published cell code,
// which names a blend by the cell's own corner roles: D the diagonal
// neighbour, A and B the two edge neighbours, as listed in `corner_roles`.
//
//   0   c5                    20  Interp2(c5, cA, cB)   60  Interp6(c5, cB, cA)
//   10  Interp1(c5, cD)       21  Interp2(c5, cD, cB)   61  Interp6(c5, cA, cB)
//   11  Interp1(c5, cA)       22  Interp2(c5, cD, cA)   70  Interp7(c5, cA, cB)
//   12  Interp1(c5, cB)                                 90  Interp9(c5, cA, cB)
//                                                       100 Interp10(c5, cA, cB)
//
// A conditional cell is when(test, code if Diff reports a difference, code if not).
#pragma once

#include <array>

#include "hqx/rule_table.h"

namespace hqx::hq2x {

constexpr int LAST_CODE = 100;  // the highest cell code

// Cells 00, 01, 10, 11 lie at the corners in `corner_roles` order.
constexpr blend word(int cell, int code) {
    const roles r = corner_roles[cell];
    switch (code) {
        case 0: return C(5);
        case 10: return I1(5, r.d);
        case 11: return I1(5, r.a);
        case 12: return I1(5, r.b);
        case 20: return I2(5, r.a, r.b);
        case 21: return I2(5, r.d, r.b);
        case 22: return I2(5, r.d, r.a);
        case 60: return I6(5, r.b, r.a);
        case 61: return I6(5, r.a, r.b);
        case 70: return I7(5, r.a, r.b);
        case 90: return I9(5, r.a, r.b);
        case 100: return I10(5, r.a, r.b);
        default: return NO_WORD;
    }
}

constexpr blend code_blend(int cell, int code) {
    const blend b = word(cell, code);
    if (b == NO_WORD) throw "not an hq2x cell code";  // a slip stops compilation
    return b;
}

// Every cell's words, for writing the images.
constexpr vocabulary<2> words = words_of_codes<2>(word, LAST_CODE);

// Cells in the published order 00, 01, 10, 11.
constexpr case_group<2> group(std::initializer_list<int> patterns, code_rule c00, code_rule c01,
                              code_rule c10, code_rule c11) {
    const code_rule written[4] = {c00, c01, c10, c11};
    rule_set<2> cells{};
    for (int i = 0; i < 4; ++i) {
        cells[i] = {written[i].test, code_blend(i, written[i].differ),
                    code_blend(i, written[i].alike)};
    }
    return cases<2>(patterns, cells);
}

// The first group of each of the 33 symmetry classes, in the published
// order; the other 128 groups are their images.
constexpr std::array representatives = {
    group({0, 1, 4, 32, 128, 5, 132, 160, 33, 129, 36, 133, 164, 161, 37, 165}, 20, 20, 20, 20),
    group({2, 34, 130, 162}, 22, 21, 20, 20),
    group({3, 35, 131, 163}, 11, 21, 20, 20),
    group({18, 50}, 22, when(TR, 10, 20), 20, 21),
    group({66}, 22, 21, 21, 22),
    group({7, 39, 135}, 11, 12, 20, 20),
    group({22, 54}, 22, when(TR, 0, 20), 20, 21),
    group({19, 51}, when(TR, 11, 60), when(TR, 10, 90), 20, 21),
    group({67}, 11, 21, 21, 22),
    group({26, 31}, when(TL, 0, 20), when(TR, 0, 20), 22, 21),
    group({27}, when(TL, 0, 20), 10, 22, 21),
    group({29}, 12, 11, 22, 21),
    group({57}, 12, 22, 11, 21),
    group({60}, 21, 11, 11, 21),
    group({58}, when(TL, 10, 70), when(TR, 10, 70), 11, 21),
    group({90}, when(TL, 10, 70), when(TR, 10, 70), when(BL, 10, 70), when(BR, 10, 70)),
    group({55, 23}, when(TR, 11, 60), when(TR, 0, 90), 20, 21),
    group({124}, 21, 11, when(BL, 0, 20), 10),
    group({188}, 21, 11, 11, 12),
    group({220}, 21, 11, when(BL, 10, 70), when(BR, 0, 20)),
    group({122}, when(TL, 10, 70), when(TR, 10, 70), when(BL, 0, 20), when(BR, 10, 70)),
    group({229}, 20, 20, 12, 11),
    group({186}, when(TL, 10, 70), when(TR, 10, 70), 11, 12),
    group({205, 201}, 12, 20, when(BL, 10, 70), 11),
    group({189}, 12, 11, 11, 12),
    group({126}, 10, when(TR, 0, 20), when(BL, 0, 20), 10),
    group({125}, when(BL, 12, 61), 11, when(BL, 0, 90), 10),
    group({237, 233}, 12, 20, when(BL, 0, 100), 11),
    group({250}, 10, 10, when(BL, 0, 20), when(BR, 0, 20)),
    group({252}, 21, 11, when(BL, 0, 20), when(BR, 0, 100)),
    group({254}, 10, when(TR, 0, 20), when(BL, 0, 20), when(BR, 0, 100)),
    group({253}, 12, 11, when(BL, 0, 100), when(BR, 0, 100)),
    group({255}, when(TL, 0, 100), when(TR, 0, 100), when(BL, 0, 100), when(BR, 0, 100)),
};

// The kernel that the frame walk compiles from the table.
struct kernel {
    static constexpr int N = 2;
    static constexpr pattern_table<2> table = derive_table(representatives, words);
};

}  // namespace hqx::hq2x
