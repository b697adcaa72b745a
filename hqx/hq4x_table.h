// The published hq4x rule table, written as one case group of each symmetry
// class, the class's first group in the published order (rule_table.h
// derives the others). Each cell is written as its published code, the
// number in the name of the published PIXELrk_code macro. A code names a
// blend by the cell's place in the quarter of the block at one corner, with
// that corner's roles as in the hq2x table (`corner_roles`): D the diagonal
// neighbour, A and B the two edge neighbours. The corner cell lies at the
// corner of the block, the A edge cell along neighbour A, the B edge cell
// along neighbour B, and the inner cell towards the centre:
//
//   00 corner  01 B edge  02 A edge  03 corner     top left      D w1, A w4, B w2
//   10 A edge  11 inner   12 inner   13 B edge     top right     D w3, A w2, B w6
//   20 B edge  21 inner   22 inner   23 A edge     bottom left   D w7, A w8, B w4
//   30 corner  31 A edge  32 B edge  33 corner     bottom right  D w9, A w6, B w8
//
//   corner                  A edge                  B edge                  inner
//   0  c5                   0  c5                   0  c5                   0  c5
//   11 Interp1(c5, cA)      10 Interp1(c5, cD)      10 Interp1(c5, cD)      30 Interp3(c5, cD)
//   12 Interp1(c5, cB)      11 Interp1(c5, cA)      12 Interp1(c5, cB)      31 Interp3(c5, cA)
//   20 Interp2(c5, cB, cA)  13 Interp1(cA, c5)      14 Interp1(cB, c5)      32 Interp3(c5, cB)
//   50 Interp5(cB, cA)      21 Interp2(cA, c5, cB)  21 Interp2(cB, c5, cA)  70 Interp7(c5, cA, cB)
//   80 Interp8(c5, cD)      32 Interp3(c5, cB)      31 Interp3(c5, cA)
//   81 Interp8(c5, cA)      50 Interp5(cA, c5)      50 Interp5(cB, c5)
//   82 Interp8(c5, cB)      60 Interp6(c5, cA, cB)  60 Interp6(c5, cB, cA)
//                           61 Interp6(c5, cA, cD)  61 Interp6(c5, cB, cD)
//                           81 Interp8(c5, cA)      82 Interp8(c5, cB)
//                           83 Interp8(cA, cB)      83 Interp8(cB, cA)
//
// So in cell 01 code 82 is Interp8(c5, c2) and code 83 Interp8(c2, c4). A
// conditional cell is when(test, code if Diff reports a difference, code if
// not).
#pragma once

#include <array>

#include "hqx/rule_table.h"

namespace hqx::hq4x {

enum class place : std::uint8_t { corner, a_edge, b_edge, inner };

// Each cell's quarter (the hq2x cell at the same corner: 0 top left,
// 1 top right, 2 bottom left, 3 bottom right) and its place in it.
struct cell_place {
    int quarter;
    place where;
};

constexpr cell_place cell_places[16] = {
    {0, place::corner}, {0, place::b_edge}, {1, place::a_edge}, {1, place::corner},
    {0, place::a_edge}, {0, place::inner},  {1, place::inner},  {1, place::b_edge},
    {2, place::b_edge}, {2, place::inner},  {3, place::inner},  {3, place::a_edge},
    {2, place::corner}, {2, place::a_edge}, {3, place::b_edge}, {3, place::corner},
};

constexpr blend corner_blend(const roles& r, int code) {
    switch (code) {
        case 0: return C(5);
        case 11: return I1(5, r.a);
        case 12: return I1(5, r.b);
        case 20: return I2(5, r.b, r.a);
        case 50: return I5(r.b, r.a);
        case 80: return I8(5, r.d);
        case 81: return I8(5, r.a);
        case 82: return I8(5, r.b);
        default: return NO_WORD;
    }
}

// An edge cell along neighbour `side`; `other` is the quarter's other edge
// neighbour. The codes that differ between the two sides name the same
// blends with the roles exchanged.
constexpr blend edge_blend(int d, int side, int other, bool a_side, int code) {
    switch (code) {
        case 0: return C(5);
        case 10: return I1(5, d);
        case 11: if (a_side) return I1(5, side); break;
        case 12: if (!a_side) return I1(5, side); break;
        case 13: if (a_side) return I1(side, 5); break;
        case 14: if (!a_side) return I1(side, 5); break;
        case 21: return I2(side, 5, other);
        case 31: if (!a_side) return I3(5, other); break;
        case 32: if (a_side) return I3(5, other); break;
        case 50: return I5(side, 5);
        case 60: return I6(5, side, other);
        case 61: return I6(5, side, d);
        case 81: if (a_side) return I8(5, side); break;
        case 82: if (!a_side) return I8(5, side); break;
        case 83: return I8(side, other);
        default: break;
    }
    return NO_WORD;
}

constexpr blend inner_blend(const roles& r, int code) {
    switch (code) {
        case 0: return C(5);
        case 30: return I3(5, r.d);
        case 31: return I3(5, r.a);
        case 32: return I3(5, r.b);
        case 70: return I7(5, r.a, r.b);
        default: return NO_WORD;
    }
}

constexpr blend word(int cell, int code) {
    const cell_place at = cell_places[cell];
    const roles r = corner_roles[at.quarter];
    switch (at.where) {
        case place::corner: return corner_blend(r, code);
        case place::a_edge: return edge_blend(r.d, r.a, r.b, true, code);
        case place::b_edge: return edge_blend(r.d, r.b, r.a, false, code);
        default: return inner_blend(r, code);
    }
}

constexpr blend code_blend(int cell, int code) {
    const blend b = word(cell, code);
    if (b == NO_WORD) throw "not an hq4x cell code";  // a slip stops compilation
    return b;
}

constexpr int LAST_CODE = 83;  // the highest cell code

// Every cell's words, for writing the images.
constexpr vocabulary<4> words = words_of_codes<4>(word, LAST_CODE);

// Cells in row order, 00 to 33.
constexpr case_group<4> group(std::initializer_list<int> patterns,
                              std::initializer_list<code_rule> written) {
    rule_set<4> cells{};
    int i = 0;
    for (const code_rule& w : written) {
        cells[i] = {w.test, code_blend(i, w.differ), code_blend(i, w.alike)};
        ++i;
    }
    if (i != 16) throw "an hq4x group has sixteen cells";
    return cases<4>(patterns, cells);
}

// The first group of each of the 33 symmetry classes, in the published
// order; the other 128 groups are their images.
constexpr std::array representatives = {
    group({0, 1, 4, 32, 128, 5, 132, 160, 33, 129, 36, 133, 164, 161, 37, 165}, {
          20, 60, 60, 20,
          60, 70, 70, 60,
          60, 70, 70, 60,
          20, 60, 60, 20}),
    group({2, 34, 130, 162}, {
          80, 10, 10, 80,
          61, 30, 30, 61,
          60, 70, 70, 60,
          20, 60, 60, 20}),
    group({3, 35, 131, 163}, {
          81, 31, 10, 80,
          81, 31, 30, 61,
          60, 70, 70, 60,
          20, 60, 60, 20}),
    group({18, 50}, {
          80, 10, when(TR, 10, 50), when(TR, 80, 50),
          61, 30, when(TR, 30, 0), when(TR, 10, 50),
          60, 70, 30, 10,
          20, 60, 61, 80}),
    group({66}, {
          80, 10, 10, 80,
          61, 30, 30, 61,
          61, 30, 30, 61,
          80, 10, 10, 80}),
    group({7, 39, 135}, {
          81, 31, 32, 82,
          81, 31, 32, 82,
          60, 70, 70, 60,
          20, 60, 60, 20}),
    group({22, 54}, {
          80, 10, when(TR, 0, 50), when(TR, 0, 50),
          61, 30, 0, when(TR, 0, 50),
          60, 70, 30, 10,
          20, 60, 61, 80}),
    group({19, 51}, {
          when(TR, 81, 12), when(TR, 31, 14), when(TR, 10, 83), when(TR, 80, 50),
          81, 31, when(TR, 30, 70), when(TR, 10, 21),
          60, 70, 30, 10,
          20, 60, 61, 80}),
    group({67}, {
          81, 31, 10, 80,
          81, 31, 30, 61,
          61, 30, 30, 61,
          80, 10, 10, 80}),
    group({26, 31}, {
          when(TL, 0, 50), when(TL, 0, 50), when(TR, 0, 50), when(TR, 0, 50),
          when(TL, 0, 50), 0, 0, when(TR, 0, 50),
          10, 30, 30, 10,
          80, 61, 61, 80}),
    group({27}, {
          when(TL, 0, 50), when(TL, 0, 50), 10, 80,
          when(TL, 0, 50), 0, 30, 10,
          10, 30, 30, 10,
          80, 61, 61, 80}),
    group({29}, {
          82, 82, 81, 81,
          32, 32, 31, 31,
          10, 30, 30, 10,
          80, 61, 61, 80}),
    group({57}, {
          82, 82, 61, 80,
          32, 32, 30, 10,
          31, 31, 30, 10,
          81, 81, 61, 80}),
    group({60}, {
          80, 61, 81, 81,
          10, 30, 31, 31,
          31, 31, 30, 10,
          81, 81, 61, 80}),
    group({58}, {
          when(TL, 80, 20), when(TL, 10, 12), when(TR, 10, 11), when(TR, 80, 20),
          when(TL, 10, 11), when(TL, 30, 0), when(TR, 30, 0), when(TR, 10, 12),
          31, 31, 30, 10,
          81, 81, 61, 80}),
    group({90}, {
          when(TL, 80, 20), when(TL, 10, 12), when(TR, 10, 11), when(TR, 80, 20),
          when(TL, 10, 11), when(TL, 30, 0), when(TR, 30, 0), when(TR, 10, 12),
          when(BL, 10, 12), when(BL, 30, 0), when(BR, 30, 0), when(BR, 10, 11),
          when(BL, 80, 20), when(BL, 10, 11), when(BR, 10, 12), when(BR, 80, 20)}),
    group({55, 23}, {
          when(TR, 81, 12), when(TR, 31, 14), when(TR, 0, 83), when(TR, 0, 50),
          81, 31, when(TR, 0, 70), when(TR, 0, 21),
          60, 70, 30, 10,
          20, 60, 61, 80}),
    group({124}, {
          80, 61, 81, 81,
          10, 30, 31, 31,
          when(BL, 0, 50), 0, 30, 10,
          when(BL, 0, 50), when(BL, 0, 50), 10, 80}),
    group({188}, {
          80, 61, 81, 81,
          10, 30, 31, 31,
          31, 31, 32, 32,
          81, 81, 82, 82}),
    group({220}, {
          80, 61, 81, 81,
          10, 30, 31, 31,
          when(BL, 10, 12), when(BL, 30, 0), 0, when(BR, 0, 50),
          when(BL, 80, 20), when(BL, 10, 11), when(BR, 0, 50), when(BR, 0, 50)}),
    group({122}, {
          when(TL, 80, 20), when(TL, 10, 12), when(TR, 10, 11), when(TR, 80, 20),
          when(TL, 10, 11), when(TL, 30, 0), when(TR, 30, 0), when(TR, 10, 12),
          when(BL, 0, 50), 0, when(BR, 30, 0), when(BR, 10, 11),
          when(BL, 0, 50), when(BL, 0, 50), when(BR, 10, 12), when(BR, 80, 20)}),
    group({229}, {
          20, 60, 60, 20,
          60, 70, 70, 60,
          82, 32, 31, 81,
          82, 32, 31, 81}),
    group({186}, {
          when(TL, 80, 20), when(TL, 10, 12), when(TR, 10, 11), when(TR, 80, 20),
          when(TL, 10, 11), when(TL, 30, 0), when(TR, 30, 0), when(TR, 10, 12),
          31, 31, 32, 32,
          81, 81, 82, 82}),
    group({205, 201}, {
          82, 82, 60, 20,
          32, 32, 70, 60,
          when(BL, 10, 12), when(BL, 30, 0), 31, 81,
          when(BL, 80, 20), when(BL, 10, 11), 31, 81}),
    group({189}, {
          82, 82, 81, 81,
          32, 32, 31, 31,
          31, 31, 32, 32,
          81, 81, 82, 82}),
    group({126}, {
          80, 10, when(TR, 0, 50), when(TR, 0, 50),
          10, 30, 0, when(TR, 0, 50),
          when(BL, 0, 50), 0, 30, 10,
          when(BL, 0, 50), when(BL, 0, 50), 10, 80}),
    group({125}, {
          when(BL, 82, 11), 82, 81, 81,
          when(BL, 32, 13), 32, 31, 31,
          when(BL, 0, 83), when(BL, 0, 70), 30, 10,
          when(BL, 0, 50), when(BL, 0, 21), 10, 80}),
    group({237, 233}, {
          82, 82, 60, 20,
          32, 32, 70, 60,
          0, 0, 31, 81,
          when(BL, 0, 20), 0, 31, 81}),
    group({250}, {
          80, 10, 10, 80,
          10, 30, 30, 10,
          when(BL, 0, 50), 0, 0, when(BR, 0, 50),
          when(BL, 0, 50), when(BL, 0, 50), when(BR, 0, 50), when(BR, 0, 50)}),
    group({252}, {
          80, 61, 81, 81,
          10, 30, 31, 31,
          when(BL, 0, 50), 0, 0, 0,
          when(BL, 0, 50), when(BL, 0, 50), 0, when(BR, 0, 20)}),
    group({254}, {
          80, 10, when(TR, 0, 50), when(TR, 0, 50),
          10, 30, 0, when(TR, 0, 50),
          when(BL, 0, 50), 0, 0, 0,
          when(BL, 0, 50), when(BL, 0, 50), 0, when(BR, 0, 20)}),
    group({253}, {
          82, 82, 81, 81,
          32, 32, 31, 31,
          0, 0, 0, 0,
          when(BL, 0, 20), 0, 0, when(BR, 0, 20)}),
    group({255}, {
          when(TL, 0, 20), 0, 0, when(TR, 0, 20),
          0, 0, 0, 0,
          0, 0, 0, 0,
          when(BL, 0, 20), 0, 0, when(BR, 0, 20)}),
};

// The kernel that the frame walk compiles from the table.
struct kernel {
    static constexpr int N = 4;
    static constexpr pattern_table<4> table = derive_table(representatives, words);
};

}  // namespace hqx::hq4x
