#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "scale/scale2x.h"
#include "scale/neighbour_walk.h"
#include "scale/scale3x.h"
#include "scale/yc_equal.h"
#include "tests/module_fixture.h"
#include "tests/plain_frames.h"

namespace {

using tolerances = yc_tolerances;

constexpr tolerances DEFAULT_TOLERANCES = {256, 256, 256};

// The tolerances that the rules as written below compare under.
tolerances current = DEFAULT_TOLERANCES;

void set_tolerances(tolerances t) { current = t; }

bool yc_equal(const PIXEL_YC& a, const PIXEL_YC& b) { return ::yc_equal(a, b, current); }

// A grey of luma y: with the default tolerances, greys up to 256 apart are
// one colour.
PIXEL_YC g(int y) { return PIXEL_YC{static_cast<short>(y), 0, 0}; }

struct scale2x_case {
    tolerances t;
    PIXEL_YC b, d, e, f, h;
    PIXEL_YC e0, e1, e2, e3;
};

TEST(scale2x_block_test, corners_take_the_named_neighbour_under_the_tolerances) {
    const tolerances T = DEFAULT_TOLERANCES;
    const scale2x_case cases[] = {
        // B and D meet (E0 takes B, not D), H and F meet (E3 takes H, not F).
        {T, g(1000), g(1100), g(0), g(2100), g(2000), g(1000), g(0), g(0), g(2000)},
        // B and F meet (E1 takes F, not B), D and H meet (E2 takes D, not H).
        {T, g(1000), g(3000), g(0), g(1100), g(3200), g(0), g(1100), g(3000), g(0)},
        // B equal to H within the tolerance: all E.
        {T, g(1000), g(0), g(2000), g(4000), g(1200), g(2000), g(2000), g(2000), g(2000)},
        // D equal to F within the tolerance, although B meets D: all E.
        {T, g(1100), g(1000), g(2000), g(1256), g(3000), g(2000), g(2000), g(2000), g(2000)},
        // Each channel has its own tolerance: B and D are 11 apart in Cb
        // (tolerance 10), B and F exactly 20 apart in Cr (tolerance 20).
        {{256, 10, 20},
         {1000, 0, 0},
         {1000, 11, 0},
         {0, 0, 0},
         {1000, 0, 20},
         {3000, 0, 0},
         {0, 0, 0},
         {1000, 0, 20},
         {0, 0, 0},
         {0, 0, 0}},
        // Without tolerance only identical pixels meet.
        {{0, 0, 0}, g(5), g(5), g(9), g(6), g(6), g(5), g(9), g(9), g(6)},
    };
    for (const scale2x_case& c : cases) {
        set_tolerances(c.t);
        const scale2x_out out = scale2x_block(c.b, c.d, c.e, c.f, c.h, c.t);
        const PIXEL_YC got[] = {out.e0, out.e1, out.e2, out.e3};
        const PIXEL_YC want[] = {c.e0, c.e1, c.e2, c.e3};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], want[i]) << "E" << i << " of case B " << c.b << " D " << c.d;
    }
}

struct scale3x_case {
    tolerances t;
    scale3x_cells in;   // A..I
    scale3x_cells out;  // E0..E8
};

TEST(scale3x_block_test, cells_take_the_named_neighbour_under_the_tolerances) {
    const tolerances T = DEFAULT_TOLERANCES;
    const PIXEL_YC o = g(0), W = g(4000);
    const scale3x_case cases[] = {
        // B meets D; C and G differ from E, so E1 and E3 take B and D too.
        {T,
         {g(0), g(1000), g(2000), g(1100), o, g(3000), g(2000), g(2200), g(0)},
         {g(1100), g(1000), o, g(1100), o, o, o, o, o}},
        // As before, but C is E's colour within the tolerance: E1 stays E.
        {T,
         {g(0), g(1000), g(100), g(1100), o, g(3000), g(2000), g(2200), g(0)},
         {g(1100), o, o, g(1100), o, o, o, o, o}},
        // As before, with C 30 apart from E in Cr beyond a Cr tolerance of 20.
        {{256, 256, 20},
         {g(0), g(1000), {100, 0, 30}, g(1100), o, g(3000), g(2000), g(2200), g(0)},
         {g(1100), g(1000), o, g(1100), o, o, o, o, o}},
        // B equal to H within the tolerance: all E.
        {T,
         {g(3000), g(1000), g(50), g(2000), g(4000), g(0), g(600), g(1100), g(1700)},
         {g(4000), g(4000), g(4000), g(4000), g(4000), g(4000), g(4000), g(4000), g(4000)}},
        // D equal to F within the tolerance, although B meets D: all E.
        {T,
         {g(4000), g(1100), g(4000), g(1000), o, g(1200), g(4000), g(3000), g(4000)},
         {o, o, o, o, o, o, o, o, o}},
        // One pair of edge neighbours meets and one corner differs from E:
        // each edge cell looks at the corner its condition names.
        {T,
         {o, g(1000), W, g(1100), o, g(3000), o, g(2500), o},
         {g(1100), g(1000), o, o, o, o, o, o, o}},
        {T,
         {o, g(1000), o, g(1100), o, g(3000), W, g(2500), o},
         {g(1100), o, o, g(1100), o, o, o, o, o}},
        {T,
         {W, g(1000), o, g(3000), o, g(1100), o, g(2500), o},
         {o, g(1000), g(1100), o, o, o, o, o, o}},
        {T,
         {o, g(1000), o, g(3000), o, g(1100), o, g(2500), W},
         {o, o, g(1100), o, o, g(1100), o, o, o}},
        {T,
         {W, g(2500), o, g(1000), o, g(3000), o, g(1100), o},
         {o, o, o, g(1000), o, o, g(1000), o, o}},
        {T,
         {o, g(2500), o, g(1000), o, g(3000), o, g(1100), W},
         {o, o, o, o, o, o, g(1000), g(1100), o}},
        {T,
         {o, g(2500), W, g(3000), o, g(1100), o, g(1000), o},
         {o, o, o, o, o, g(1100), o, o, g(1100)}},
        {T,
         {o, g(2500), o, g(3000), o, g(1100), W, g(1000), o},
         {o, o, o, o, o, o, o, g(1000), g(1100)}},
    };
    for (const scale3x_case& c : cases) {
        set_tolerances(c.t);
        const scale3x_cells got = scale3x_block(c.in, c.t);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(got.v[i], c.out.v[i]) << "E" << i << " of case B " << c.in.v[1];
    }
}

TEST(scale_group_test, eight_cell_pairs_are_equal_where_the_tolerance_test_says_so) {
    // Channels drawn around a few levels, a step either side of each
    // tolerance, and at both ends of the span; two tests at a time, each
    // cell's bit against yc_equal and no bit elsewhere.
    const int tolerance_steps[] = {0, 1, 256, 4096, 65535};
    const int levels[] = {-32768, -300, 0, 255, 32767};
    std::mt19937 rng(12);
    auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 400; ++trial) {
        const int ty = tolerance_steps[any(0, 4)], tcb = tolerance_steps[any(0, 4)],
                  tcr = tolerance_steps[any(0, 4)];
        set_tolerances({ty, tcb, tcr});
        auto near = [&](int level, int tolerance) {
            const int offsets[] = {0, tolerance, tolerance + 1, -tolerance, -tolerance - 1, any(-9, 9)};
            return static_cast<short>(std::clamp(level + offsets[any(0, 5)], -32768, 32767));
        };
        PIXEL_YC cells[4][8];
        for (int k = 0; k < 8; ++k) {
            const int y = levels[any(0, 4)], cb = levels[any(0, 4)], cr = levels[any(0, 4)];
            for (auto& row : cells) row[k] = {near(y, ty), near(cb, tcb), near(cr, tcr)};
        }
        const group_tolerance t = group_tolerance_of(tolerance_of(current));
        const test_pair pair = equal_cell_pairs(excess_of(cells[0], cells[1], t), excess_of(cells[2], cells[3], t));
        std::uint32_t first = 0, second = 0;
        for (int k = 0; k < 8; ++k) {
            first |= std::uint32_t{yc_equal(cells[0][k], cells[1][k])} << 3 * k;
            second |= std::uint32_t{yc_equal(cells[2][k], cells[3][k])} << 3 * k;
        }
        EXPECT_EQ(pair.first, first) << "trial " << trial;
        EXPECT_EQ(pair.second, second) << "trial " << trial;
    }
}

using plain::picture;

// Rows of characters: '.' is black, 'X' white, 'o' a grey.
picture from_rows(std::initializer_list<std::string> rows) {
    picture p;
    p.h = static_cast<int>(rows.size());
    p.w = static_cast<int>(rows.begin()->size());
    for (const std::string& row : rows)
        for (char c : row) p.px.push_back(c == 'X' ? g(4000) : c == 'o' ? g(2000) : g(0));
    return p;
}

using plain::cut;
using plain::replicate;

// A Scale mode by its name in the table of modes.
struct scale_mode {
    const char* mode;
    int factor() const { return find_mode(mode_number(mode))->kernel->factor; }
};

constexpr scale_mode SCALE2X = {"scale2x"}, SCALE3X = {"scale3x"}, SCALE4X = {"scale4x"};

picture reference_mode(scale_mode m, const picture& p, int max_w, int max_h) {
    return plain::scale_mode(m.factor(), p, max_w, max_h, current);
}

class scale_frame_test : public module_test_base {
protected:
    void SetUp() override {
        module_test_base::SetUp();
        // Tolerance tracks that reach below 0, as a host may set them.
        host.filter.track_s = track_minimum;
        use_tolerances(DEFAULT_TOLERANCES);
    }

    int track_minimum[4] = {1, -1, -1, -1};

    // The tolerance tracks, and the module-wide values that the references read.
    void use_tolerances(tolerances t) {
        host.track[1] = t.y;
        host.track[2] = t.cb;
        host.track[3] = t.cr;
        set_tolerances(t);
    }

    // The picture in a buffer of max_w by max_h filled with SENTINEL.
    void load(const picture& p, int max_w, int max_h) {
        set_picture(p.w, p.h, max_w, max_h, [&p](int x, int y) { return p.at(x, y); });
    }

    // Every source cell right of or below the picture gets a random colour
    // of the palette.
    void spoil_outside(const std::vector<PIXEL_YC>& palette, std::mt19937& rng) {
        std::uniform_int_distribution<std::size_t> pick(0, palette.size() - 1);
        for (int y = 0; y < host.info.max_h; ++y)
            for (int x = 0; x < host.info.max_w; ++x)
                if (x >= host.info.w || y >= host.info.h) standin_pixel(host, x, y) = palette[pick(rng)];
    }

    void run(scale_mode m) {
        set_mode(m.mode);
        ASSERT_EQ(standin_process(host), 1);
    }

    // The current image after a frame.
    picture result() {
        picture p{host.info.w, host.info.h, {}};
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) p.px.push_back(standin_pixel(host, x, y));
        return p;
    }

    // The enlarged picture is `expected` and every other cell kept SENTINEL.
    void expect_result(const picture& expected) {
        ASSERT_EQ(host.info.w, expected.w);
        ASSERT_EQ(host.info.h, expected.h);
        for (int y = 0; y < host.info.max_h; ++y) {
            for (int x = 0; x < host.info.max_w; ++x) {
                const bool inside = x < expected.w && y < expected.h;
                ASSERT_EQ(standin_pixel(host, x, y), inside ? expected.at(x, y) : SENTINEL)
                    << "cell " << x << "," << y;
            }
        }
    }
};

TEST_F(scale_frame_test, a_one_by_one_picture_becomes_a_block_of_its_pixel) {
    const picture p{1, 1, {{123, -45, 67}}};
    for (scale_mode m : {SCALE2X, SCALE3X, SCALE4X}) {
        SCOPED_TRACE(m.mode);
        load(p, 6, 5);
        run(m);
        expect_result(replicate(p, m.factor()));
    }
}

TEST_F(scale_frame_test, a_lone_pixel_in_a_flat_area_keeps_its_block) {
    const picture p = from_rows({".....", ".....", "..X..", "....."});
    for (scale_mode m : {SCALE2X, SCALE3X}) {
        SCOPED_TRACE(m.mode);
        load(p, 16, 16);
        run(m);
        expect_result(replicate(p, m.factor()));
    }
}

struct cut_case {
    scale_mode m;
    picture p;
    int max_w, max_h;
};

TEST_F(scale_frame_test, an_enlargement_beyond_the_capacity_is_cut_not_wrapped) {
    // The last source column contributes only its first output column(s);
    // a wrapped write would put its white into the black left column.
    const cut_case cases[] = {
        {SCALE2X, from_rows({"..X", ".oX", "..X"}), 5, 5},
        {SCALE3X, from_rows({".X", "oX"}), 5, 5},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.m.mode);
        load(c.p, 16, 16);
        run(c.m);
        const picture whole = result();
        load(c.p, c.max_w, c.max_h);
        run(c.m);
        expect_result(cut(whole, c.max_w, c.max_h));
    }
}

TEST_F(scale_frame_test, buffer_cells_outside_the_picture_have_no_influence) {
    const picture p = from_rows({".oX", "oX.", "X.o"});
    const std::vector<PIXEL_YC> palette = {g(0), g(2000), g(4000), {2000, 900, -900}};
    std::mt19937 rng(7);
    for (scale_mode m : {SCALE2X, SCALE3X}) {
        SCOPED_TRACE(m.mode);
        load(p, 10, 10);
        run(m);
        const picture clean = result();
        for (int trial = 0; trial < 20; ++trial) {
            load(p, 10, 10);
            spoil_outside(palette, rng);
            run(m);
            expect_result(clean);
        }
    }
}

TEST_F(scale_frame_test, scale4x_is_scale2x_twice_cut_at_the_capacity) {
    // The first pass turns the corner pixel into a staircase, the second
    // smooths it into a diagonal; plain replication would give a square.
    const picture p = from_rows({"X.", ".."});
    const picture whole = from_rows({"XXXX....", "XXX.....", "XXX.....", "X.......",
                                     "........", "........", "........", "........"});
    load(p, 8, 8);
    run(SCALE4X);
    expect_result(whole);
    // In 6 by 6 the second pass reads the 4 by 4 picture of the first and
    // its output is cut.
    load(p, 6, 6);
    run(SCALE4X);
    expect_result(cut(whole, 6, 6));
}

TEST_F(scale_frame_test, random_pictures_match_the_rules_as_written) {
    // Lumas and colour differences a few tolerance steps apart, so that
    // many pairs are equal only within a tolerance.
    const short levels[] = {0, 100, 250, 300, 600};
    const int tolerance_steps[] = {0, 100, 256, 300};
    std::mt19937 rng(2024);
    auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto level = [&] { return levels[any(0, 4)]; };
    const std::vector<PIXEL_YC> palette = {g(0), g(300), {600, 250, -100}, {100, -300, 600}};
    for (scale_mode m : {SCALE2X, SCALE3X, SCALE4X}) {
        for (int trial = 0; trial < 460; ++trial) {
            // The trials from 340 on are wide enough for rows worked on
            // several pixels at a time.
            const bool wide = trial >= 340;
            picture p;
            p.w = wide ? any(9, 27) : any(0, 5);
            p.h = wide ? any(1, 4) : any(0, 5);
            for (int i = 0; i < p.w * p.h; ++i) p.px.push_back({level(), level(), level()});
            const int max_w = any(std::max(p.w, 1), m.factor() * p.w + 2);
            const int max_h = any(std::max(p.h, 1), m.factor() * p.h + 2);
            tolerances t = {tolerance_steps[any(0, 3)], tolerance_steps[any(0, 3)],
                            tolerance_steps[any(0, 3)]};
            // The last trials put one channel below 0: every pair is then
            // unequal, identical ones too.
            if ((trial >= 300 && !wide) || trial >= 440) (any(0, 2) == 0 ? t.y : any(0, 1) == 0 ? t.cb : t.cr) = -1;
            use_tolerances(t);
            load(p, max_w, max_h);
            spoil_outside(palette, rng);
            run(m);
            SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " trial " << trial);
            expect_result(reference_mode(m, p, max_w, max_h));
        }
    }
}

TEST_F(scale_frame_test, pictures_of_detailed_and_repetitive_rows_match_the_rules_as_written) {
    // Stripes of rows of noise, where most pixels' blocks take a neighbour,
    // between flat rows with a speck now and then, where few do: the walk
    // meets both kinds of rows, and the changes between them, within a
    // frame and within the pieces of several workers, under capacities
    // that cut the last blocks.
    std::mt19937 rng(99);
    auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const short levels[] = {0, 100, 250, 300, 600};
    // Rows [first, last) of noise; the others flat with specks.
    const row_band noise[] = {{0, 6}, {50, 60}, {110, 112}};
    auto noisy = [&noise](int y) {
        return std::any_of(std::begin(noise), std::end(noise), [y](row_band b) { return y >= b.first && y < b.last; });
    };
    for (scale_mode m : {SCALE2X, SCALE3X, SCALE4X}) {
        for (int trial = 0; trial < 6; ++trial) {
            picture p;
            p.w = any(30, 60);
            p.h = 170;
            for (int y = 0; y < p.h; ++y) {
                for (int x = 0; x < p.w; ++x) {
                    const bool speck = any(0, 40) == 0;
                    p.px.push_back(noisy(y) || speck ? PIXEL_YC{levels[any(0, 4)], levels[any(0, 4)], levels[any(0, 4)]}
                                                  : PIXEL_YC{300, 0, 0});
                }
            }
            const int factor = m.factor();
            use_tolerances({trial % 3 == 0 ? 0 : 256, 256, trial % 2 == 0 ? 100 : 300});
            host.workers = 1 + trial % 3 * 3;
            load(p, factor * p.w - trial, factor * p.h - trial);
            run(m);
            SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " trial " << trial);
            expect_result(reference_mode(m, p, factor * p.w - trial, factor * p.h - trial));
        }
    }
}

TEST_F(scale_frame_test, the_whole_sixteen_bit_span_is_held_to_the_tolerances) {
    // Channels at both ends of their span, so that differences reach 65535,
    // and tolerances up to it; pictures wide enough for rows worked on
    // several pixels at a time.
    static int track_maximum[4] = {9, 65535, 65535, 65535};
    host.filter.track_e = track_maximum;
    const short levels[] = {-32768, -32767, 0, 32766, 32767};
    const int tolerance_steps[] = {0, 1, 4096, 32767, 65534, 65535};
    std::mt19937 rng(7);
    auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto level = [&] { return levels[any(0, 4)]; };
    for (scale_mode m : {SCALE2X, SCALE3X}) {
        for (int trial = 0; trial < 60; ++trial) {
            picture p;
            p.w = any(10, 27);
            p.h = any(2, 4);
            for (int i = 0; i < p.w * p.h; ++i) p.px.push_back({level(), level(), level()});
            use_tolerances({tolerance_steps[any(0, 5)], tolerance_steps[any(0, 5)], tolerance_steps[any(0, 5)]});
            load(p, m.factor() * p.w, m.factor() * p.h);
            run(m);
            SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " trial " << trial);
            expect_result(reference_mode(m, p, m.factor() * p.w, m.factor() * p.h));
        }
    }
}

}  // namespace
