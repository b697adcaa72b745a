// The published hq2x rule table, case group by case group in its own order.
// Each cell is written as the published cell code, which names a blend by
// the cell's own corner roles: D the diagonal neighbour, A and B the two
// edge neighbours, as listed in `corner_roles`.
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

// Cells 00, 01, 10, 11 lie at the corners in `corner_roles` order.
constexpr blend code_blend(int cell, int code) {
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
        default: throw "not an hq2x cell code";  // a slip stops compilation
    }
}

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

constexpr std::array groups = {
    group({0, 1, 4, 32, 128, 5, 132, 160, 33, 129, 36, 133, 164, 161, 37, 165}, 20, 20, 20, 20),
    group({2, 34, 130, 162}, 22, 21, 20, 20),
    group({16, 17, 48, 49}, 20, 22, 20, 21),
    group({64, 65, 68, 69}, 20, 20, 21, 22),
    group({8, 12, 136, 140}, 21, 20, 22, 20),
    group({3, 35, 131, 163}, 11, 21, 20, 20),
    group({6, 38, 134, 166}, 22, 12, 20, 20),
    group({20, 21, 52, 53}, 20, 11, 20, 21),
    group({144, 145, 176, 177}, 20, 22, 20, 12),
    group({192, 193, 196, 197}, 20, 20, 21, 11),
    group({96, 97, 100, 101}, 20, 20, 12, 22),
    group({40, 44, 168, 172}, 21, 20, 11, 20),
    group({9, 13, 137, 141}, 12, 20, 22, 20),
    group({18, 50}, 22, when(TR, 10, 20), 20, 21),
    group({80, 81}, 20, 22, 21, when(BR, 10, 20)),
    group({72, 76}, 21, 20, when(BL, 10, 20), 22),
    group({10, 138}, when(TL, 10, 20), 21, 22, 20),
    group({66}, 22, 21, 21, 22),
    group({24}, 21, 22, 22, 21),
    group({7, 39, 135}, 11, 12, 20, 20),
    group({148, 149, 180}, 20, 11, 20, 12),
    group({224, 228, 225}, 20, 20, 12, 11),
    group({41, 169, 45}, 12, 20, 11, 20),
    group({22, 54}, 22, when(TR, 0, 20), 20, 21),
    group({208, 209}, 20, 22, 21, when(BR, 0, 20)),
    group({104, 108}, 21, 20, when(BL, 0, 20), 22),
    group({11, 139}, when(TL, 0, 20), 21, 22, 20),
    group({19, 51}, when(TR, 11, 60), when(TR, 10, 90), 20, 21),
    group({146, 178}, 22, when(TR, 10, 90), 20, when(TR, 12, 61)),
    group({84, 85}, 20, when(BR, 11, 60), 21, when(BR, 10, 90)),
    group({112, 113}, 20, 22, when(BR, 12, 61), when(BR, 10, 90)),
    group({200, 204}, 21, 20, when(BL, 10, 90), when(BL, 11, 60)),
    group({73, 77}, when(BL, 12, 61), 20, when(BL, 10, 90), 22),
    group({42, 170}, when(TL, 10, 90), 21, when(TL, 11, 60), 20),
    group({14, 142}, when(TL, 10, 90), when(TL, 12, 61), 22, 20),
    group({67}, 11, 21, 21, 22),
    group({70}, 22, 12, 21, 22),
    group({28}, 21, 11, 22, 21),
    group({152}, 21, 22, 22, 12),
    group({194}, 22, 21, 21, 11),
    group({98}, 22, 21, 12, 22),
    group({56}, 21, 22, 11, 21),
    group({25}, 12, 22, 22, 21),
    group({26, 31}, when(TL, 0, 20), when(TR, 0, 20), 22, 21),
    group({82, 214}, 22, when(TR, 0, 20), 21, when(BR, 0, 20)),
    group({88, 248}, 21, 22, when(BL, 0, 20), when(BR, 0, 20)),
    group({74, 107}, when(TL, 0, 20), 21, when(BL, 0, 20), 22),
    group({27}, when(TL, 0, 20), 10, 22, 21),
    group({86}, 22, when(TR, 0, 20), 21, 10),
    group({216}, 21, 22, 10, when(BR, 0, 20)),
    group({106}, 10, 21, when(BL, 0, 20), 22),
    group({30}, 10, when(TR, 0, 20), 22, 21),
    group({210}, 22, 10, 21, when(BR, 0, 20)),
    group({120}, 21, 22, when(BL, 0, 20), 10),
    group({75}, when(TL, 0, 20), 21, 10, 22),
    group({29}, 12, 11, 22, 21),
    group({198}, 22, 12, 21, 11),
    group({184}, 21, 22, 11, 12),
    group({99}, 11, 21, 12, 22),
    group({57}, 12, 22, 11, 21),
    group({71}, 11, 12, 21, 22),
    group({156}, 21, 11, 22, 12),
    group({226}, 22, 21, 12, 11),
    group({60}, 21, 11, 11, 21),
    group({195}, 11, 21, 21, 11),
    group({102}, 22, 12, 12, 22),
    group({153}, 12, 22, 22, 12),
    group({58}, when(TL, 10, 70), when(TR, 10, 70), 11, 21),
    group({83}, 11, when(TR, 10, 70), 21, when(BR, 10, 70)),
    group({92}, 21, 11, when(BL, 10, 70), when(BR, 10, 70)),
    group({202}, when(TL, 10, 70), 21, when(BL, 10, 70), 11),
    group({78}, when(TL, 10, 70), 12, when(BL, 10, 70), 22),
    group({154}, when(TL, 10, 70), when(TR, 10, 70), 22, 12),
    group({114}, 22, when(TR, 10, 70), 12, when(BR, 10, 70)),
    group({89}, 12, 22, when(BL, 10, 70), when(BR, 10, 70)),
    group({90}, when(TL, 10, 70), when(TR, 10, 70), when(BL, 10, 70), when(BR, 10, 70)),
    group({55, 23}, when(TR, 11, 60), when(TR, 0, 90), 20, 21),
    group({182, 150}, 22, when(TR, 0, 90), 20, when(TR, 12, 61)),
    group({213, 212}, 20, when(BR, 11, 60), 21, when(BR, 0, 90)),
    group({241, 240}, 20, 22, when(BR, 12, 61), when(BR, 0, 90)),
    group({236, 232}, 21, 20, when(BL, 0, 90), when(BL, 11, 60)),
    group({109, 105}, when(BL, 12, 61), 20, when(BL, 0, 90), 22),
    group({171, 43}, when(TL, 0, 90), 21, when(TL, 11, 60), 20),
    group({143, 15}, when(TL, 0, 90), when(TL, 12, 61), 22, 20),
    group({124}, 21, 11, when(BL, 0, 20), 10),
    group({203}, when(TL, 0, 20), 21, 10, 11),
    group({62}, 10, when(TR, 0, 20), 11, 21),
    group({211}, 11, 10, 21, when(BR, 0, 20)),
    group({118}, 22, when(TR, 0, 20), 12, 10),
    group({217}, 12, 22, 10, when(BR, 0, 20)),
    group({110}, 10, 12, when(BL, 0, 20), 22),
    group({155}, when(TL, 0, 20), 10, 22, 12),
    group({188}, 21, 11, 11, 12),
    group({185}, 12, 22, 11, 12),
    group({61}, 12, 11, 11, 21),
    group({157}, 12, 11, 22, 12),
    group({103}, 11, 12, 12, 22),
    group({227}, 11, 21, 12, 11),
    group({230}, 22, 12, 12, 11),
    group({199}, 11, 12, 21, 11),
    group({220}, 21, 11, when(BL, 10, 70), when(BR, 0, 20)),
    group({158}, when(TL, 10, 70), when(TR, 0, 20), 22, 12),
    group({234}, when(TL, 10, 70), 21, when(BL, 0, 20), 11),
    group({242}, 22, when(TR, 10, 70), 12, when(BR, 0, 20)),
    group({59}, when(TL, 0, 20), when(TR, 10, 70), 11, 21),
    group({121}, 12, 22, when(BL, 0, 20), when(BR, 10, 70)),
    group({87}, 11, when(TR, 0, 20), 21, when(BR, 10, 70)),
    group({79}, when(TL, 0, 20), 12, when(BL, 10, 70), 22),
    group({122}, when(TL, 10, 70), when(TR, 10, 70), when(BL, 0, 20), when(BR, 10, 70)),
    group({94}, when(TL, 10, 70), when(TR, 0, 20), when(BL, 10, 70), when(BR, 10, 70)),
    group({218}, when(TL, 10, 70), when(TR, 10, 70), when(BL, 10, 70), when(BR, 0, 20)),
    group({91}, when(TL, 0, 20), when(TR, 10, 70), when(BL, 10, 70), when(BR, 10, 70)),
    group({229}, 20, 20, 12, 11),
    group({167}, 11, 12, 20, 20),
    group({173}, 12, 20, 11, 20),
    group({181}, 20, 11, 20, 12),
    group({186}, when(TL, 10, 70), when(TR, 10, 70), 11, 12),
    group({115}, 11, when(TR, 10, 70), 12, when(BR, 10, 70)),
    group({93}, 12, 11, when(BL, 10, 70), when(BR, 10, 70)),
    group({206}, when(TL, 10, 70), 12, when(BL, 10, 70), 11),
    group({205, 201}, 12, 20, when(BL, 10, 70), 11),
    group({174, 46}, when(TL, 10, 70), 12, 11, 20),
    group({179, 147}, 11, when(TR, 10, 70), 20, 12),
    group({117, 116}, 20, 11, 12, when(BR, 10, 70)),
    group({189}, 12, 11, 11, 12),
    group({231}, 11, 12, 12, 11),
    group({126}, 10, when(TR, 0, 20), when(BL, 0, 20), 10),
    group({219}, when(TL, 0, 20), 10, 10, when(BR, 0, 20)),
    group({125}, when(BL, 12, 61), 11, when(BL, 0, 90), 10),
    group({221}, 12, when(BR, 11, 60), 10, when(BR, 0, 90)),
    group({207}, when(TL, 0, 90), when(TL, 12, 61), 10, 11),
    group({238}, 10, 12, when(BL, 0, 90), when(BL, 11, 60)),
    group({190}, 10, when(TR, 0, 90), 11, when(TR, 12, 61)),
    group({187}, when(TL, 0, 90), 10, when(TL, 11, 60), 12),
    group({243}, 11, 10, when(BR, 12, 61), when(BR, 0, 90)),
    group({119}, when(TR, 11, 60), when(TR, 0, 90), 12, 10),
    group({237, 233}, 12, 20, when(BL, 0, 100), 11),
    group({175, 47}, when(TL, 0, 100), 12, 11, 20),
    group({183, 151}, 11, when(TR, 0, 100), 20, 12),
    group({245, 244}, 20, 11, 12, when(BR, 0, 100)),
    group({250}, 10, 10, when(BL, 0, 20), when(BR, 0, 20)),
    group({123}, when(TL, 0, 20), 10, when(BL, 0, 20), 10),
    group({95}, when(TL, 0, 20), when(TR, 0, 20), 10, 10),
    group({222}, 10, when(TR, 0, 20), 10, when(BR, 0, 20)),
    group({252}, 21, 11, when(BL, 0, 20), when(BR, 0, 100)),
    group({249}, 12, 22, when(BL, 0, 100), when(BR, 0, 20)),
    group({235}, when(TL, 0, 20), 21, when(BL, 0, 100), 11),
    group({111}, when(TL, 0, 100), 12, when(BL, 0, 20), 22),
    group({63}, when(TL, 0, 100), when(TR, 0, 20), 11, 21),
    group({159}, when(TL, 0, 20), when(TR, 0, 100), 22, 12),
    group({215}, 11, when(TR, 0, 100), 21, when(BR, 0, 20)),
    group({246}, 22, when(TR, 0, 20), 12, when(BR, 0, 100)),
    group({254}, 10, when(TR, 0, 20), when(BL, 0, 20), when(BR, 0, 100)),
    group({253}, 12, 11, when(BL, 0, 100), when(BR, 0, 100)),
    group({251}, when(TL, 0, 20), 10, when(BL, 0, 100), when(BR, 0, 20)),
    group({239}, when(TL, 0, 100), 12, when(BL, 0, 100), 11),
    group({127}, when(TL, 0, 100), when(TR, 0, 20), when(BL, 0, 20), 10),
    group({191}, when(TL, 0, 100), when(TR, 0, 100), 11, 12),
    group({223}, when(TL, 0, 20), when(TR, 0, 100), 10, when(BR, 0, 20)),
    group({247}, 11, when(TR, 0, 100), 12, when(BR, 0, 100)),
    group({255}, when(TL, 0, 100), when(TR, 0, 100), when(BL, 0, 100), when(BR, 0, 100)),
};

// The kernel that the frame walk compiles from the table.
struct kernel {
    static constexpr int N = 2;
    static constexpr pattern_table<2> table = expand_groups(groups);
};

}  // namespace hqx::hq2x
