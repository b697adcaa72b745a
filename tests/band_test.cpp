// Every mode rendered band by band gives the whole frame bit for bit: bands
// of single rows, uneven splits, bands that cut blocks, cross the capacity
// cut or reach beyond the last row, more bands than rows, bands in any
// order and on several workers' memory.
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "platform/fake_platform.h"
#include "tests/module_fixture.h"

namespace {



struct band_frame {
    int w, h, max_w, max_h;
};

// Pixel art: blocks from a few colours, some within the default tolerances
// of each other, and noise on some pixels.
std::vector<PIXEL_YC> picture_of(const band_frame& f, std::mt19937& random) {
    const PIXEL_YC palette[] = {{0, 0, 0},    {4096, 0, 0},    {1225, -691, 2048}, {2048, 0, 0},
                                {2200, 0, 0}, {3000, -500, 600}, {467, 2048, -333}};
    std::vector<PIXEL_YC> cells(static_cast<std::size_t>(f.max_w) * f.max_h, PIXEL_YC{7, 7, 7});
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            PIXEL_YC p = palette[(x / 3 * 5 + y / 2 * 3 + random() % 2) % std::size(palette)];
            if (random() % 5 == 0) p.y = static_cast<short>(p.y + random() % 301);
            cells[static_cast<std::size_t>(y) * f.max_w + x] = p;
        }
    return cells;
}

// A partition of rows [0, rows) into bands, the last one reaching `beyond`
// rows past the end.
using band_list = std::vector<row_band>;

band_list single_rows(int rows) {
    band_list bands;
    for (int r = 0; r < rows; ++r) bands.push_back({r, r + 1});
    return bands;
}

band_list random_split(int rows, int cuts, std::mt19937& random) {
    std::vector<int> edges = {0, rows};
    for (int k = 0; k < cuts; ++k) edges.push_back(rows == 0 ? 0 : static_cast<int>(random() % (rows + 1)));
    std::sort(edges.begin(), edges.end());
    band_list bands;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) bands.push_back({edges[k], edges[k + 1]});
    bands.back().last += static_cast<int>(random() % 9);  // beyond the last row
    std::shuffle(bands.begin(), bands.end(), random);
    return bands;
}

// The rows next to a band, within a block of it, that no band has rendered
// yet still hold the sentinel: a band writes no row but its own.
void expect_rows_around_untouched(const std::vector<PIXEL_YC>& dst, int max_w, row_band band,
                                  int factor, std::vector<bool>& rendered) {
    const int rows = static_cast<int>(rendered.size());
    for (int r = std::max(band.first, 0); r < std::min(band.last, rows); ++r) rendered[r] = true;
    for (int r = std::max(band.first - factor, 0); r < std::min(band.last + factor, rows); ++r) {
        if (rendered[r]) continue;
        for (int x = 0; x < max_w; ++x)
            ASSERT_EQ(dst[static_cast<std::size_t>(r) * max_w + x], SENTINEL)
                << "row " << r << " written by the band " << band.first << ".." << band.last;
    }
}

class band_test : public ::testing::Test {
protected:
    void SetUp() override { fake_platform_reset(); }

    // The frame as the module renders it by one worker.
    static std::vector<PIXEL_YC> whole_frame(const mode_entry& mode, const band_frame& f,
                                             const std::vector<PIXEL_YC>& src, yc_tolerances t) {
        std::vector<PIXEL_YC> dst(src.size(), SENTINEL);
        const frame_job job = {src.data(), dst.data(), clamped_geometry(f.w, f.h, f.max_w, f.max_h), t};
        EXPECT_TRUE(run_one_frame(mode, job, calling_thread_runner()));
        return dst;
    }

    // The frame with its rows split by `split`, band k on worker k of
    // `workers`, edge rows given.
    template <typename Split>
    static std::vector<PIXEL_YC> banded_frame(const mode_entry& mode, const band_frame& f,
                                              const std::vector<PIXEL_YC>& src, yc_tolerances t,
                                              int workers, Split split) {
        std::vector<PIXEL_YC> dst(src.size(), SENTINEL);
        const frame_job job = {src.data(), dst.data(), clamped_geometry(f.w, f.h, f.max_w, f.max_h), t};
        const frame_kernel& kernel = *mode.kernel;
        held_memory held;
        frame_memory memory;
        EXPECT_TRUE(acquire_frame_memory(kernel, job.g, workers, true, &held, &memory));
        const int rows = enlarged_geometry(job.g, kernel.factor).h;
        const band_list bands = split(rows);
        std::vector<bool> rendered(static_cast<std::size_t>(rows), false);
        for (std::size_t k = 0; k < bands.size(); ++k) {
            kernel.render(job, bands[k], memory.worker[k % memory.workers]);
            expect_rows_around_untouched(dst, f.max_w, bands[k], kernel.factor, rendered);
        }
        release_held_memory(&held);
        return dst;
    }
};

TEST_F(band_test, every_mode_in_any_bands_gives_the_whole_frame) {
    const band_frame frames[] = {{37, 23, 37 * 4, 23 * 4},  // room for every factor
                                 {37, 23, 100, 61},         // cut mid-block both ways
                                 {1, 5, 3, 19},             {9, 1, 40, 3}, {1, 1, 4, 4}};
    const yc_tolerances tolerances[] = {{256, 256, 256}, {0, 0, 0}, {4096, 4096, 4096}};
    std::mt19937 random(19);
    int modes_run = 0;
    for (const mode_entry& mode : modes()) {
        for (const band_frame& f : frames) {
            const std::vector<PIXEL_YC> src = picture_of(f, random);
            for (const yc_tolerances& t : tolerances) {
                SCOPED_TRACE(::testing::Message() << mode.name << " " << f.w << "x" << f.h << " in "
                                                  << f.max_w << "x" << f.max_h << ", tolerance " << t.y);
                const std::vector<PIXEL_YC> whole = whole_frame(mode, f, src, t);
                EXPECT_EQ(banded_frame(mode, f, src, t, 1, single_rows), whole) << "single rows";
                EXPECT_EQ(banded_frame(mode, f, src, t, 3,
                                       [&](int rows) { return random_split(rows, 4, random); }),
                          whole)
                    << "uneven bands";
                EXPECT_EQ(banded_frame(mode, f, src, t, 2,
                                       [&](int rows) { return random_split(rows, rows + 5, random); }),
                          whole)
                    << "more bands than rows";
            }
        }
        ++modes_run;
    }
    EXPECT_EQ(modes_run, static_cast<int>(modes().size()));
}

// The engine's own split over any number of workers gives the frame of one.
TEST_F(band_test, the_frame_split_among_workers_is_the_frame_of_one) {
    const band_frame f = {53, 29, 160, 100};
    std::mt19937 random(7);
    const std::vector<PIXEL_YC> src = picture_of(f, random);
    const yc_tolerances t = {256, 256, 256};
    for (const mode_entry& mode : modes()) {
        const std::vector<PIXEL_YC> whole = whole_frame(mode, f, src, t);
        for (int workers : {2, 3, 7, 64}) {
            const std::vector<PIXEL_YC> split = banded_frame(mode, f, src, t, workers, [&](int rows) {
                band_list bands;
                for (int k = 0; k < workers; ++k)
                    bands.push_back(row_piece(rows, mode.kernel->factor, k, workers));
                return bands;
            });
            EXPECT_EQ(split, whole) << mode.name << ", " << workers << " workers";
        }
    }
}

// Workers as a host might give them, one share at a time: a count for each
// run in turn (the last repeated), shares in reverse order, a share left
// out, a failure reported after the shares ran.
struct scripted_workers {
    const char* name;
    std::vector<int> counts;
    bool reverse = false;
    int left_out = -1;  // a share never run
    bool fails = false;
    int runs = 0;
    const std::vector<PIXEL_YC>* watched = nullptr;  // cells changed by each share go in `written`
    std::vector<std::size_t> written = {};
};

std::size_t cells_changed(const std::vector<PIXEL_YC>& before, const std::vector<PIXEL_YC>& after) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] == after[i] ? 0 : 1;
    return changed;
}

void run_scripted(void* context, worker_job job, void* data) noexcept {
    auto* w = static_cast<scripted_workers*>(context);
    const int workers = w->counts[std::min<std::size_t>(w->runs++, w->counts.size() - 1)];
    for (int k = 0; k < workers; ++k) {
        const int worker = w->reverse ? workers - 1 - k : k;
        if (worker == w->left_out) continue;
        if (w->watched == nullptr) {
            job(worker, workers, data);
            continue;
        }
        const std::vector<PIXEL_YC> before = *w->watched;
        job(worker, workers, data);
        w->written.push_back(cells_changed(before, *w->watched));
    }
    if (w->fails) job(0, 1, data);
}

// Every count the engine may be given, a change of count between the runs
// and shares that never ran give the frame of one worker, with the memory
// all given back.
TEST_F(band_test, the_frame_on_any_workers_is_the_frame_of_one) {
    const band_frame frames[] = {{53, 29, 160, 100}, {5, 3, 15, 9}, {1, 1, 5, 5}};
    std::mt19937 random(11);
    const yc_tolerances t = {256, 256, 256};
    for (const band_frame& f : frames) {
        const std::vector<PIXEL_YC> src = picture_of(f, random);
        for (const mode_entry& mode : modes()) {
            const std::vector<PIXEL_YC> whole = whole_frame(mode, f, src, t);
            scripted_workers hosts[] = {
                {"2 workers", {2}},
                {"7 workers in reverse", {7}, true},
                {"more workers than MAX_WORKERS", {MAX_WORKERS + 9}},
                {"3 counted, then 5", {3, 5}},
                {"8 counted, then 1", {8, 1}},
                {"a share left out", {6}, false, 2},
                {"a failure after every share", {3}, false, -1, true},
            };
            for (scripted_workers& host : hosts) {
                std::vector<PIXEL_YC> dst(src.size(), SENTINEL);
                const frame_job job = {src.data(), dst.data(),
                                       clamped_geometry(f.w, f.h, f.max_w, f.max_h), t};
                const int live = fake_live_allocations();
                EXPECT_TRUE(run_one_frame(mode, job, {run_scripted, &host}));
                EXPECT_EQ(dst, whole) << mode.name << " " << f.w << "x" << f.h << ", " << host.name;
                EXPECT_EQ(host.runs, 2) << mode.name << ", " << host.name;
                EXPECT_EQ(fake_live_allocations(), live) << mode.name << ", " << host.name;
            }
        }
    }
}

// The workers claim the frame's pieces in turn: with shares run one after
// another, the first to run renders every piece and the others find none
// left, in either order; together they write every cell of the picture.
TEST_F(band_test, the_first_worker_to_run_claims_every_piece_left) {
    const band_frame f = {53, 29, 160, 100};
    std::mt19937 random(5);
    const std::vector<PIXEL_YC> src = picture_of(f, random);
    for (const mode_entry& mode : modes()) {
        const frame_geometry out = enlarged_geometry(clamped_geometry(f.w, f.h, f.max_w, f.max_h),
                                                     mode.kernel->factor);
        for (const int workers : {2, 3, 8})
            for (const bool reverse : {false, true}) {
                std::vector<PIXEL_YC> dst(src.size(), SENTINEL);
                scripted_workers host{"", {workers}, reverse};
                host.watched = &dst;
                const frame_job job = {src.data(), dst.data(),
                                       clamped_geometry(f.w, f.h, f.max_w, f.max_h),
                                       {256, 256, 256}};
                EXPECT_TRUE(run_one_frame(mode, job, {run_scripted, &host}));
                // The shares of the second run: the first only counts the workers.
                const std::vector<std::size_t> last(host.written.end() - workers, host.written.end());
                const std::size_t picture = static_cast<std::size_t>(out.w) * out.h;
                EXPECT_EQ(last.front(), picture) << mode.name << ", " << workers << " workers";
                for (std::size_t k = 1; k < last.size(); ++k)
                    EXPECT_EQ(last[k], 0U) << mode.name << ", " << workers << " workers, share " << k;
            }
    }
}

// The engine's pieces cover every row once and end on block rows' edges, so
// that the module's own frames need no edge rows; a frame has at least one
// piece, no more than MAX_PIECES, and one for each worker while it has as
// many block rows.
TEST(row_piece_test, pieces_cover_the_rows_once_on_block_edges) {
    for (int rows : {0, 1, 5, 23, 96, 97}) {
        for (int factor : {2, 3, 4}) {
            for (int workers : {1, 2, 5, 64}) {
                int next = 0;
                for (int k = 0; k < workers; ++k) {
                    const row_band b = row_piece(rows, factor, k, workers);
                    EXPECT_EQ(b.first, next) << rows << " " << factor << " " << workers << " " << k;
                    EXPECT_LE(b.first, b.last);
                    EXPECT_FALSE(band_cuts_blocks(b, factor, rows));
                    next = b.last;
                }
                EXPECT_EQ(next, rows);
            }
        }
    }
}

// A frame is cut into more pieces than workers where it has the rows for
// them, never into pieces of fewer block rows than the least, and is one
// piece where it has no more rows than make two.
TEST(row_piece_test, frames_are_cut_by_their_rows_and_workers) {
    struct cut {
        int rows, factor, workers, pieces;
    };
    const cut cuts[] = {
        {0, 2, 8, 1},
        {30, 2, 8, 1},                                          // 15 block rows
        {32, 2, 8, 2},                                          // 16 block rows
        {480, 2, 8, 30},                                        // a 320x240 frame
        {960, 2, 8, 60},                                        // a 640x480 frame
        {1920, 4, 8, 60},
        {480, 2, 1, 8},                                         // one worker: 8 pieces
        {8000, 2, 8, 64},                                       // 8 a worker
        {8000 * 4, 4, MAX_WORKERS + 5, MAX_PIECES},             // at most MAX_PIECES
        {std::numeric_limits<int>::max(), 2, MAX_WORKERS, MAX_PIECES},
    };
    for (const cut& c : cuts)
        EXPECT_EQ(piece_count(c.rows, c.factor, c.workers), c.pieces)
            << c.rows << " rows, factor " << c.factor << ", " << c.workers << " workers";
}

}  // namespace
