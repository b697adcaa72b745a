// The three hq rule tables as the kernels compile them, derived by symmetry
// from one written group of each class, held to the transcribed published
// tables and to the published shape they share.
#include <algorithm>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "tests/hq2x_published_table.h"
#include "tests/hq3x_published_table.h"
#include "tests/hq4x_published_table.h"
#include "tests/hqx_table_checks.h"

namespace {

using namespace hqx;
using namespace hqx::checks;

// Carries the tables in a type, since typed tests are parameterized by types alone. Published is
// const auto& because each transcription's array type holds its own kernel size and number of
// groups.
template <int Factor, const pattern_table<Factor>& Derived, const auto& Published>
struct kernel_tables {
    static constexpr int N = Factor;
    static std::string name() { return "hq" + std::to_string(N) + "x"; }
    static const pattern_table<N>& derived() { return Derived; }
    static const auto& published() { return Published; }
};

using hq2x_tables = kernel_tables<2, hq2x::kernel::table, hq2x::published::groups>;
using hq3x_tables = kernel_tables<3, hq3x::kernel::table, hq3x::published::groups>;
using hq4x_tables = kernel_tables<4, hq4x::kernel::table, hq4x::published::groups>;

template <typename Tables>
class hqx_tables_test : public testing::Test {};

using all_tables = testing::Types<hq2x_tables, hq3x_tables, hq4x_tables>;
// GoogleTest calls GetName to label each instance, so a failure is reported under hq3x, say, and
// not under a bare index.
struct kernel_name {
    template <typename Tables>
    static std::string GetName(int) { return Tables::name(); }
};
TYPED_TEST_SUITE(hqx_tables_test, all_tables, kernel_name);

TYPED_TEST(hqx_tables_test, the_derived_table_is_the_transcribed_one_cell_for_cell) {
    constexpr int N = TypeParam::N;
    // This must hold before the expansion: expand_groups lets a later group overwrite an earlier
    // one and leaves an unnamed pattern with default rules and group -1.
    ASSERT_EQ(summary(naming_violations(TypeParam::published())), "");
    const pattern_table<N> published = expand_groups(TypeParam::published());
    const pattern_table<N>& derived = TypeParam::derived();
    for (int p = 0; p < 256; ++p)
        for (int cell = 0; cell < N * N; ++cell)
            EXPECT_TRUE(derived.rules[p][cell] == published.rules[p][cell])
                << "pattern " << p << " cell " << cell / N << cell % N << ": derived "
                << describe(derived.rules[p][cell]) << ", published "
                << describe(published.rules[p][cell]);
    // Only the membership of groups is compared, so the two tables may number their groups
    // differently.
    EXPECT_EQ(group_patterns(derived), group_patterns(published));
}

TYPED_TEST(hqx_tables_test, the_groups_partition_the_patterns_as_published) {
    EXPECT_EQ(summary(published_grouping_violations(TypeParam::derived())), "");
}

TYPED_TEST(hqx_tables_test, the_groups_are_those_of_the_hq2x_table) {
    EXPECT_EQ(group_patterns(TypeParam::derived()), group_patterns(hq2x::kernel::table));
}

TYPED_TEST(hqx_tables_test, the_table_has_the_squares_eight_symmetries) {
    // As an example of the mapping, the left-right mirror takes cell 0 of a 2 by 2 block from (-1,
    // -1) to (1, -1), which is cell 1.
    EXPECT_EQ(summary(symmetry_violations(TypeParam::derived())), "");
}

// What the derivation refuses, with the written groups of hq2x altered.
TEST(hqx_derivation_test, written_groups_that_do_not_make_one_symmetric_table_are_refused) {
    using written = std::remove_const_t<decltype(hq2x::representatives)>;
    // Turns the thrown text into a value to compare. It is generic because the altered arrays
    // below differ in length and so in type.
    auto refusal = [](const auto& groups) -> std::string {
        try {
            derive_table(groups, hq2x::words);
        } catch (const char* why) {
            return why;
        }
        return "accepted";
    };
    // The unaltered groups must pass, or the refusals below would not show that the alterations
    // cause them.
    EXPECT_EQ(refusal(hq2x::representatives), "accepted");

    // The group of the 16 flat patterns, which every symmetry maps onto
    // itself, with a rule that a mirror does not keep.
    written lopsided = hq2x::representatives;
    // The last four values are not all equal, so an image of this group brings other rules to
    // patterns that it already holds.
    lopsided[0] = hq2x::group({0, 1, 4, 32, 128, 5, 132, 160, 33, 129, 36, 133, 164, 161, 37, 165},
                              21, 20, 20, 20);
    EXPECT_EQ(refusal(lopsided), std::string("a pattern reached twice with different rules"));

    // Group {2, 34, 130, 162} written as two groups.
    std::array<case_group<2>, written().size() + 1> split{};
    // The copy fills all but the last element. A count of 2 leaves 2 and 34 in element 1, and the
    // last element takes the same rules with 130 and 162, so only the grouping can be refused.
    std::copy(hq2x::representatives.begin(), hq2x::representatives.end(), split.begin());
    split[1].count = 2;
    split.back() = hq2x::representatives[1];
    split.back().patterns[0] = 130;
    split.back().patterns[1] = 162;
    split.back().count = 2;
    EXPECT_EQ(refusal(split), std::string("a pattern reached by two groups"));

    // A class left out.
    std::array<case_group<2>, written().size() - 1> short_of_one{};
    // Starting at begin() + 1 drops the 16 flat patterns. Symmetries map that set onto itself, so
    // no other group's image can supply them.
    std::copy(hq2x::representatives.begin() + 1, hq2x::representatives.end(), short_of_one.begin());
    EXPECT_EQ(refusal(short_of_one),
              std::string("a pattern that no image of a written group reaches"));
}

}  // namespace
