// RGBA pictures through every mode's RGBA kernel: each output pixel is
// decided once for all four channels, so that no colour hidden under full
// transparency, and no colour from outside the visible neighbours, shows.
// The sprites are light and have no dark outline, which would hide dark
// specks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "color/rgb_yc.h"
#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "engine/rgba_frame.h"
#include "tests/module_fixture.h"
#include "tests/rgba_property.h"

namespace {

// Under full transparency sits a colour found nowhere in the sprites, and
// black, the colour that a cleared hidden colour would show as.
constexpr pixel_rgba HIDDEN_GREEN = {0, 255, 0, 0};
constexpr pixel_rgba HIDDEN_BLACK = {0, 0, 0, 0};
constexpr pixel_rgba CREAM = {250, 240, 200, 255};
constexpr pixel_rgba PINK = {240, 200, 210, 255};
constexpr pixel_rgba SKY = {200, 230, 250, 255};
constexpr pixel_rgba SOFT_CREAM = {250, 240, 200, 128};
// At so low an alpha premultiplied colour has little precision left, so blends get the most leeway
// here: within_visible_range allows 1 + 48 / 3 = 17 levels at alpha 2, but 1 + 48 / 255 = 1 at
// alpha 128.
constexpr pixel_rgba FAINT_CREAM = {250, 240, 200, 2};

// '.' and ',' transparent (green and black hidden), 'c', 'p', 's' opaque
// light colours, 'h' cream at alpha 128, 'f' at alpha 2.
rgba_picture sprite(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so there must be at least one row and all rows
    // must be equally long; a shorter row would shift every pixel after it, since at() finds a
    // pixel by y * w + x.
    rgba_picture p{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows)
        for (const char c : row)
            p.pixels.push_back(c == 'c'   ? CREAM
                               : c == 'p' ? PINK
                               : c == 's' ? SKY
                               : c == 'h' ? SOFT_CREAM
                               : c == 'f' ? FAINT_CREAM
                               : c == ',' ? HIDDEN_BLACK
                                          : HIDDEN_GREEN);
    return p;
}

struct fixture {
    const char* name;
    rgba_picture picture;
};

// Some shapes touch the picture's border, where the neighbourhood is clamped to the picture, and
// others lie within a transparent margin.
std::vector<fixture> fixtures() {
    return {
        {"the 2x2 case: three light pixels and a transparent one", sprite({"cc", "c."})},
        {"inside corners", sprite({"......", ".cccc.", ".c..c.", ".c.ccc", ".cc...", "......"})},
        {"a hole", sprite({".....", ".ppp.", ".p,p.", ".ppp.", "....."})},
        {"a soft rim at alpha 128", sprite({"..hhh..", ".hcccch", "hccsch.", ".hccch.", "..hh..."})},
        {"a faint rim at alpha 2", sprite({".f.f..", "fccccf", ".cssc.", "fccc.f", ".f.ff."})},
        {"a diagonal one pixel wide", sprite({"s.....", ".s....", "..s...", "...s..", "....s.", ".....s"})},
        {"a 2x2 notch", sprite({"cccc..", "cccc..", "cccccc", "cccppp", ",,pppp"})},
        {"two colours meeting at a notch", sprite({"cc..pp", "cc..pp", "cccppp", "sssppp"})},
    };
}

// Runs its shares one after another, as `workers` workers.
void run_in_turn(void* context, worker_job job, void* data) noexcept {
    // The context is the caller's int, read through a pointer, so it must outlive the frame.
    const int workers = *static_cast<const int*>(context);
    // Each share gets its index and the total, as it would from a real pool, but on the calling
    // thread: this tests how the work is divided, not how shares behave at the same time.
    for (int k = 0; k < workers; ++k) job(k, workers, data);
}

// Differs from transparent black and from the colours of the sprites, so that a stray write of
// either shows.
constexpr pixel_rgba UNTOUCHED = {1, 2, 3, 4};

// The picture through the mode in a buffer two pixels wider and taller
// than the enlarged picture; checks that nothing else was written and that
// one and three workers give the same.
rgba_picture enlarged(const mode_entry& mode, const rgba_picture& in, yc_tolerances tolerance) {
    const int n = mode.kernel->factor;
    // A 2x2 picture at factor 3 gives a 6x6 result in an 8x8 buffer, whose last two columns and
    // rows must stay as they were.
    const int max_w = n * in.w + 2, max_h = n * in.h + 2;
    // The source margin holds UNTOUCHED too, so a kernel that reads past the picture brings in a
    // colour that no neighbour has.
    std::vector<pixel_rgba> src(static_cast<std::size_t>(max_w) * max_h, UNTOUCHED);
    // Source rows lie max_w apart, not in.w, as the job's geometry says.
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) src[static_cast<std::size_t>(y) * max_w + x] = in.at(x, y);
    rgba_picture outs[2];
    int worker_counts[2] = {1, 3};
    for (int run = 0; run < 2; ++run) {
        std::vector<pixel_rgba> dst(src.size(), UNTOUCHED);
        // Fresh for each run, so that the run with three workers cannot lean on memory left by the
        // run with one.
        held_memory held;
        const rgba_frame_job job = {src.data(), dst.data(), {in.w, in.h, max_w, max_h}, tolerance};
        EXPECT_TRUE(run_rgba_frame(mode, job, worker_runner{run_in_turn, &worker_counts[run]}, &held));
        release_held_memory(&held);
        rgba_picture& out = outs[run];
        // The size is set before the loop, which uses it to tell picture from margin; pixels are
        // then appended row by row, the order that at() expects.
        out = {n * in.w, n * in.h, {}};
        for (int y = 0; y < max_h; ++y)
            for (int x = 0; x < max_w; ++x) {
                const pixel_rgba p = dst[static_cast<std::size_t>(y) * max_w + x];
                if (x < out.w && y < out.h) {
                    out.pixels.push_back(p);
                } else {
                    EXPECT_TRUE(same_rgba(p, UNTOUCHED)) << mode.name << " wrote outside at " << x << "," << y;
                }
            }
    }
    for (std::size_t i = 0; i < outs[0].pixels.size(); ++i)
        EXPECT_TRUE(same_rgba(outs[0].pixels[i], outs[1].pixels[i])) << mode.name << " at three workers";
    return outs[0];
}

constexpr yc_tolerances DEFAULT_TOLERANCES = {256, 256, 256};

TEST(rgba_frames_test, every_visible_pixel_comes_from_its_visible_neighbours_in_every_mode) {
    for (const fixture& f : fixtures())
        for (const mode_entry& mode : modes())
            for (const yc_tolerances t : {DEFAULT_TOLERANCES, yc_tolerances{0, 0, 0}}) {
                // With zero tolerances only identical colours match, which leads the rules to
                // other choices than the defaults do.
                const rgba_picture out = enlarged(mode, f.picture, t);
                EXPECT_EQ(rgba_property_fault(mode, f.picture, out), "") << "on " << f.name;
            }
}

TEST(rgba_frames_test, the_2x2_case_shows_no_dark_pixel_at_its_inside_corner) {
    const rgba_picture notch = sprite({"cc", "c,"});
    for (const mode_entry& mode : modes()) {
        const rgba_picture out = enlarged(mode, notch, DEFAULT_TOLERANCES);
        // The first output pixel of the transparent source pixel (1, 1), at (2, 2) for factor 2:
        // the corner nearest to the three cream ones.
        const pixel_rgba p = out.at(mode.kernel->factor, mode.kernel->factor);
        // Cream is (250, 240, 200), so the bounds leave room for rounding, while an even mix with
        // black, about (125, 120, 100), fails.
        EXPECT_TRUE(p.a == 0 || (p.r >= 200 && p.g >= 200 && p.b >= 150)) << mode.name << ": " << rgba_text(p);
    }
}

TEST(rgba_frames_test, replication_is_exact_in_all_four_channels) {
    std::mt19937 random(7);
    rgba_picture in{7, 5, {}};
    for (int i = 0; i < in.w * in.h; ++i) {
        const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
        // Every fourth pixel is fully transparent over a random hidden colour; for the others, | 1
        // makes alpha odd and so never 0. Braces fix the order of the byte() calls, which keeps
        // the picture the same everywhere.
        in.pixels.push_back({byte(), byte(), byte(), static_cast<std::uint8_t>(i % 4 == 0 ? 0 : byte() | 1)});
    }
    for (const char* name : {"2x", "3x", "4x"}) {
        const mode_entry& mode = *find_mode(mode_number(name));
        const rgba_picture out = enlarged(mode, in, DEFAULT_TOLERANCES);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                // Integer division leads back to the source: at factor 3, output columns 3 to 5
                // come from source column 1.
                const pixel_rgba s = in.at(x / mode.kernel->factor, y / mode.kernel->factor);
                ASSERT_TRUE(same_rgba(out.at(x, y), s.a == 0 ? HIDDEN_BLACK : s)) << name << " at " << x << "," << y;
            }
    }
}

// On an opaque picture the Scale rules decide as on the host's cells of
// the same colours, under any tolerances.
TEST(rgba_frames_test, opaque_pictures_come_out_as_through_the_hosts_cells) {
    // The second colour is within two levels of cream, so the rules may take the two for one, yet
    // the output must still show which was copied.
    constexpr pixel_rgba COLOURS[] = {CREAM, {248, 238, 201, 255}, PINK, SKY, {30, 30, 60, 255}};
    std::mt19937 random(11);
    rgba_picture in{11, 9, {}};
    for (int i = 0; i < in.w * in.h; ++i) in.pixels.push_back(COLOURS[random() % std::size(COLOURS)]);
    // Leads from a cell back to its colour. This needs a different cell for each colour: if two
    // shared one, the later would replace the earlier.
    std::map<std::uint64_t, pixel_rgba> colour_of_cell;
    std::vector<PIXEL_YC> cells;
    for (const pixel_rgba& p : in.pixels) {
        // Red goes in the lowest byte: cream becomes 0xC8F0FA. Alpha is dropped, which loses
        // nothing as every colour here is opaque.
        const std::uint64_t bits = yc_bits_of_rgb(static_cast<std::uint32_t>(p.r | p.g << 8 | p.b << 16));
        cells.push_back({static_cast<short>(bits), static_cast<short>(bits >> 16), static_cast<short>(bits >> 32)});
        colour_of_cell[bits] = p;
    }
    for (const mode_entry& mode : modes()) {
        // A blend can yield cells that are not in the map, where at() would throw.
        if (mode_blends(mode)) continue;
        for (const yc_tolerances t : {DEFAULT_TOLERANCES, yc_tolerances{40, 8, 8}, yc_tolerances{0, 0, 0}}) {
            const rgba_picture out = enlarged(mode, in, t);
            const int n = mode.kernel->factor;
            std::vector<PIXEL_YC> dst(static_cast<std::size_t>(n * in.w) * n * in.h);
            std::vector<PIXEL_YC> src(dst.size());
            // The cells are packed in.w to a row, but the job's rows are n * in.w apart: 11 cells
            // copied every 22 at factor 2.
            for (int y = 0; y < in.h; ++y)
                std::copy_n(cells.begin() + y * in.w, in.w, src.begin() + static_cast<std::ptrdiff_t>(y) * n * in.w);
            const frame_job job = {src.data(), dst.data(), {in.w, in.h, n * in.w, n * in.h}, t};
            ASSERT_TRUE(run_one_frame(mode, job, calling_thread_runner()));
            for (std::size_t i = 0; i < dst.size(); ++i) {
                const PIXEL_YC c = dst[i];
                // Each channel passes through uint16_t first; a negative one widened directly
                // would set all the higher bits and spoil the channels above it.
                const std::uint64_t key = static_cast<std::uint16_t>(c.y) |
                                          std::uint64_t{static_cast<std::uint16_t>(c.cb)} << 16 |
                                          std::uint64_t{static_cast<std::uint16_t>(c.cr)} << 32;
                ASSERT_TRUE(same_rgba(colour_of_cell.at(key), out.pixels[i])) << mode.name << " at " << i;
            }
        }
    }
}

// The hash depends on the order of pixels and channels, and its product wraps modulo 2^64. The
// picture's size does not enter it.
std::uint64_t rgba_hash(const rgba_picture& p) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const pixel_rgba& q : p.pixels)
        for (const std::uint8_t byte : {q.r, q.g, q.b, q.a}) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    return hash;
}

// Every mode's RGBA output on a picture of a few light colours at alphas
// 0, 128 and 255, pinned: speed work must not move a bit.
TEST(rgba_frames_test, every_modes_output_is_pinned) {
    constexpr pixel_rgba COLOURS[] = {CREAM, PINK, SKY, SOFT_CREAM, HIDDEN_GREEN, HIDDEN_BLACK,
                                      {248, 238, 201, 255}, {200, 230, 250, 128}};
    // The pins hold for this seed, this size and this order of COLOURS; changing any of them
    // changes the picture and so the hashes.
    std::mt19937 random(29);
    rgba_picture in{13, 11, {}};
    for (int i = 0; i < in.w * in.h; ++i) in.pixels.push_back(COLOURS[random() % std::size(COLOURS)]);
    struct pin {
        const char* mode;
        std::uint64_t hash;
    };
    const pin pins[] = {
        {"2x", 0x2fd8185f42e19045},
        {"scale2x", 0x72614167efed8f8f},
        {"hq2x", 0xf26a4847402eddf4},
        {"3x", 0xb6e56e892f1dc33a},
        {"scale3x", 0x9d5ab536a675c77a},
        {"hq3x", 0xa67f9e484e9d1549},
        {"4x", 0x8b01aeea14794625},
        {"scale4x", 0x76ed647278706126},
        {"hq4x", 0xd7b2381960b2c98d},
    };
    for (const pin& p : pins) {
        // enlarged() also checks the margin and the three-worker run, so a pin is compared on
        // output already tested for both.
        const std::uint64_t hash = rgba_hash(enlarged(*find_mode(mode_number(p.mode)), in, DEFAULT_TOLERANCES));
        // A mismatch prints the new hash in the form of the table, ready to be pasted in when a
        // change of output is intended.
        EXPECT_EQ(hash, p.hash) << p.mode << std::hex << " gave 0x" << hash;
    }
}

}  // namespace
