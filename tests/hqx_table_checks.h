// Checks that hold an hq rule table's data against the published table's
// shape: the square's eight symmetries, group statistics, and the
// correspondence of corners between kernels of different sizes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hqx/rule_table.h"
#include "tests/hqx_reference.h"

namespace hqx::checks {

using reference::PATTERN_BITS;
using reference::weights;
using reference::weights_of;

// A symmetry of the square as a 2 by 2 integer matrix on (x, y), y down.
struct symmetry {
    int xx, xy, yx, yy;
    const char* name;
};

inline const std::array<symmetry, 8>& symmetries() {
    static const std::array<symmetry, 8> all = {{
        {1, 0, 0, 1, "identity"},
        {0, -1, 1, 0, "quarter turn clockwise"},
        {-1, 0, 0, -1, "half turn"},
        {0, 1, -1, 0, "quarter turn anticlockwise"},
        {-1, 0, 0, 1, "mirror left-right"},
        {1, 0, 0, -1, "mirror top-bottom"},
        {0, 1, 1, 0, "mirror main diagonal"},
        {0, -1, -1, 0, "mirror anti-diagonal"},
    }};
    return all;
}

// The 256-entry table of a transcription's groups, each pattern with the
// rules and the first pattern of the group that names it (-1 where none
// does).
template <int N, std::size_t G>
constexpr pattern_table<N> expand_groups(const std::array<case_group<N>, G>& groups) {
    pattern_table<N> table{};
    for (auto& g : table.group) g = -1;
    for (const case_group<N>& g : groups) {
        const int first = *std::min_element(g.patterns.begin(), g.patterns.begin() + g.count);
        for (int k = 0; k < g.count; ++k) {
            table.rules[g.patterns[k]] = g.cells;
            table.group[g.patterns[k]] = first;
        }
    }
    return table;
}

inline std::array<int, 2> apply(const symmetry& s, int x, int y) {
    return {s.xx * x + s.xy * y, s.yx * x + s.yy * y};
}

// Neighbour k (1..9) sits at column (k - 1) % 3 - 1, row (k - 1) / 3 - 1.
inline int map_neighbour(const symmetry& s, int k) {
    if (k == 0) return 0;
    const auto p = apply(s, (k - 1) % 3 - 1, (k - 1) / 3 - 1);
    return (p[1] + 1) * 3 + (p[0] + 1) + 1;
}

// Cell r * N + k, in doubled coordinates centred on the block.
inline int map_cell(const symmetry& s, int n, int cell) {
    const auto p = apply(s, 2 * (cell % n) - (n - 1), 2 * (cell / n) - (n - 1));
    return ((p[1] + n - 1) / 2) * n + (p[0] + n - 1) / 2;
}

inline int bit_of_neighbour(int k) {
    for (int b = 0; b < 8; ++b)
        if (PATTERN_BITS[b] == k) return b;
    return -1;
}

inline unsigned map_pattern(const symmetry& s, unsigned pattern) {
    unsigned out = 0;
    for (int b = 0; b < 8; ++b)
        if (pattern & (1u << b)) out |= 1u << bit_of_neighbour(map_neighbour(s, PATTERN_BITS[b]));
    return out;
}

inline corner_test test_of_pair(int a, int b) {
    for (int t = 1; t <= 4; ++t) {
        const auto ops = test_operands(static_cast<corner_test>(t));
        if ((ops[0] == a && ops[1] == b) || (ops[0] == b && ops[1] == a))
            return static_cast<corner_test>(t);
    }
    return corner_test::none;
}

inline corner_test map_test(const symmetry& s, corner_test t) {
    if (t == corner_test::none) return t;
    const auto ops = test_operands(t);
    return test_of_pair(map_neighbour(s, ops[0]), map_neighbour(s, ops[1]));
}

inline blend map_blend(const symmetry& s, blend b) {
    b.a = static_cast<std::uint8_t>(map_neighbour(s, b.a));
    b.b = static_cast<std::uint8_t>(map_neighbour(s, b.b));
    b.c = static_cast<std::uint8_t>(map_neighbour(s, b.c));
    return b;
}

inline bool same_value(const blend& x, const blend& y) { return weights_of(x) == weights_of(y); }

inline bool same_rule(const cell_rule& x, const cell_rule& y) {
    return x.test == y.test && same_value(x.differ, y.differ) && same_value(x.alike, y.alike);
}

template <int N>
bool same_rule_set(const rule_set<N>& x, const rule_set<N>& y) {
    for (int i = 0; i < N * N; ++i)
        if (!same_rule(x[i], y[i])) return false;
    return true;
}

inline std::string describe(const blend& b) {
    static const char* const names[] = {"c", "Interp1", "Interp2", "Interp3", "Interp4", "Interp5",
                                        "Interp6", "Interp7", "Interp8", "Interp9", "Interp10"};
    std::ostringstream os;
    os << names[static_cast<int>(b.op)] << "(c" << int(b.a);
    if (b.b) os << ", c" << int(b.b);
    if (b.c) os << ", c" << int(b.c);
    os << ")";
    return os.str();
}

inline std::string describe(const cell_rule& r) {
    if (r.test == corner_test::none) return describe(r.differ);
    return "test " + std::to_string(static_cast<int>(r.test)) + " ? " + describe(r.differ) +
           " : " + describe(r.alike);
}

// Every place where turning or mirroring a pattern does not turn or mirror
// its rule set the same way.
template <int N>
std::vector<std::string> symmetry_violations(const pattern_table<N>& table) {
    std::vector<std::string> found;
    for (const symmetry& s : symmetries()) {
        for (unsigned p = 0; p < 256; ++p) {
            const rule_set<N>& from = table.rules[p];
            const rule_set<N>& to = table.rules[map_pattern(s, p)];
            for (int cell = 0; cell < N * N; ++cell) {
                const cell_rule& r = from[cell];
                const cell_rule expected = {map_test(s, r.test), map_blend(s, r.differ),
                                            map_blend(s, r.alike)};
                const cell_rule& got = to[map_cell(s, N, cell)];
                if (!same_rule(expected, got)) {
                    std::ostringstream os;
                    os << s.name << ": pattern " << p << " cell " << cell << " -> pattern "
                       << map_pattern(s, p) << " cell " << map_cell(s, N, cell) << ": expected "
                       << describe(expected) << ", table has " << describe(got);
                    found.push_back(os.str());
                }
            }
        }
    }
    return found;
}

template <int N>
std::set<corner_test> tests_used(const rule_set<N>& rules) {
    std::set<corner_test> used;
    for (const cell_rule& r : rules)
        if (r.test != corner_test::none) used.insert(r.test);
    return used;
}

// A table's groups, each as its patterns in ascending order, the groups in
// the order of their first patterns.
template <int N>
std::vector<std::vector<int>> group_patterns(const pattern_table<N>& table) {
    std::map<int, std::vector<int>> by_group;
    for (int p = 0; p < 256; ++p) by_group[table.group[p]].push_back(p);
    std::vector<std::vector<int>> out;
    for (const auto& [g, patterns] : by_group) out.push_back(patterns);
    std::sort(out.begin(), out.end());
    return out;
}

// How many groups have each size, and how many use 0..4 tests.
struct group_statistics {
    std::map<int, int> sizes;
    std::array<int, 5> by_test_count{};
    int distinct_rule_sets = 0;
};

template <int N>
group_statistics statistics(const pattern_table<N>& table) {
    group_statistics s;
    std::vector<const rule_set<N>*> distinct;
    for (const std::vector<int>& patterns : group_patterns(table)) {
        const rule_set<N>& rules = table.rules[patterns.front()];
        ++s.sizes[static_cast<int>(patterns.size())];
        ++s.by_test_count[tests_used<N>(rules).size()];
        const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const rule_set<N>* d) {
            return same_rule_set<N>(*d, rules);
        });
        if (!seen) distinct.push_back(&rules);
    }
    s.distinct_rule_sets = static_cast<int>(distinct.size());
    return s;
}

// The patterns that a transcription names other than once.
template <int N, std::size_t G>
std::vector<std::string> naming_violations(const std::array<case_group<N>, G>& groups) {
    std::array<int, 256> named{};
    for (const case_group<N>& g : groups)
        for (int k = 0; k < g.count; ++k) ++named[g.patterns[k]];
    std::vector<std::string> found;
    for (int p = 0; p < 256; ++p)
        if (named[p] != 1)
            found.push_back("pattern " + std::to_string(p) + " is named " +
                            std::to_string(named[p]) + " times");
    return found;
}

inline std::string summary(const std::vector<std::string>& found) {
    return found.empty() ? "" : std::to_string(found.size()) + " found, first: " + found.front();
}

// Where a pattern's rule set differs from `expected`, cell by cell.
template <int N>
std::vector<std::string> rule_set_differences(const pattern_table<N>& table, int pattern,
                                              const rule_set<N>& expected) {
    std::vector<std::string> found;
    for (int cell = 0; cell < N * N; ++cell) {
        const cell_rule& got = table.rules[pattern][cell];
        if (!same_rule(got, expected[cell]))
            found.push_back("pattern " + std::to_string(pattern) + " cell " +
                            std::to_string(cell / N) + std::to_string(cell % N) + ": expected " +
                            describe(expected[cell]) + ", table has " + describe(got));
    }
    return found;
}

// The patterns in which a corner test of the hq2x and hq3x tables also
// governs a further corner of the block, by that corner's place in the
// block (0 top left, 1 top right, 2 bottom left, 3 bottom right).
inline const std::map<corner_test, std::map<int, std::set<int>>>& further_corner_patterns() {
    static const std::map<corner_test, std::map<int, std::set<int>>> all = {
        {corner_test::top_left, {{1, {14, 15, 142, 143, 207}}, {2, {42, 43, 170, 171, 187}}}},
        {corner_test::top_right, {{0, {19, 23, 51, 55, 119}}, {3, {146, 150, 178, 182, 190}}}},
        {corner_test::bottom_left, {{0, {73, 77, 105, 109, 125}}, {3, {200, 204, 232, 236, 238}}}},
        {corner_test::bottom_right, {{1, {84, 85, 212, 213, 221}}, {2, {112, 113, 240, 241, 243}}}},
    };
    return all;
}

// Where a table departs from the grouping that the three published tables
// share: 161 groups (one of 16, 12 of four, 4 of three, 36 of two, 108
// single), 157 distinct rule sets because the single groups 167, 173, 181
// and 229 repeat the groups of three, and 53, 56, 42, 4 and 6 groups using
// no, one, two, three and four tests.
template <int N>
std::vector<std::string> published_grouping_violations(const pattern_table<N>& table) {
    std::vector<std::string> found;
    auto expect = [&found](bool ok, const std::string& what) {
        if (!ok) found.push_back(what);
    };
    const std::vector<std::vector<int>> patterns = group_patterns(table);
    const group_statistics s = statistics(table);
    expect(patterns.size() == 161, std::to_string(patterns.size()) + " groups");
    expect(s.sizes == std::map<int, int>{{16, 1}, {4, 12}, {3, 4}, {2, 36}, {1, 108}},
           "group sizes differ");
    expect(s.distinct_rule_sets == 157,
           std::to_string(s.distinct_rule_sets) + " distinct rule sets");
    expect(s.by_test_count == std::array<int, 5>{53, 56, 42, 4, 6}, "test counts differ");

    auto is_group = [&patterns](const std::vector<int>& ps) {
        return std::find(patterns.begin(), patterns.end(), ps) != patterns.end();
    };
    expect(is_group({0, 1, 4, 5, 32, 33, 36, 37, 128, 129, 132, 133, 160, 161, 164, 165}),
           "no group of the 16 patterns without a differing edge neighbour");
    const std::vector<int> threes[4] = {
        {7, 39, 135}, {41, 45, 169}, {148, 149, 180}, {224, 225, 228}};
    const int repeats[4] = {167, 173, 181, 229};
    for (int i = 0; i < 4; ++i) {
        expect(is_group(threes[i]) && is_group({repeats[i]}) &&
                   same_rule_set<N>(table.rules[threes[i].front()], table.rules[repeats[i]]),
               "pattern " + std::to_string(repeats[i]) + " does not repeat its group of three");
    }
    return found;
}

}  // namespace hqx::checks
