/*
 * Builds a fixed set of frames, runs each through a filter and flattens what the host then holds
 * into one byte string, which can be stored, reloaded and compared. Pixels depend on nothing but
 * position and seed, so two builds given the same case start from the same picture. Producer and
 * comparer share one layout, a header of three 32-bit integers followed by the cells row by row,
 * so a change to it must reach both. Stored outputs carry no case description and are told apart
 * by their order alone.
 */
#include "tests/e2e/frame_cases.h"

#include <cstdio>
#include <cstring>

#include "tests/frame_call.h"
#include "tests/host_cells.h"
#include "tests/sample_pattern.h"

namespace {

// Pixel-art colours, one beyond the legal YC range so that the colour
// conversions clip.
constexpr PIXEL_YC PALETTE[] = {
    {0, 0, 0},          {4096, 0, 0},        {1225, -692, 2048}, {2404, -1357, -1714},
    {467, 2048, -333},  {3000, -500, 600},   {5000, 2600, -2600},
};
constexpr int PALETTE_SIZE = sizeof PALETTE / sizeof PALETTE[0];

constexpr std::size_t HEADER_BYTES = 3 * sizeof(std::int32_t);

struct sample_frame {
    // max_w is also the row stride of both buffers, so w and h must not exceed max_w and max_h.
    int w, h, max_w, max_h;
    int tolerance_y, tolerance_cb, tolerance_cr;
    std::uint32_t seed;
};

// Room to spare, capacities that cut the output mid-block, a single row,
// a single pixel; tolerances from none to wide.
constexpr sample_frame SAMPLE_FRAMES[] = {
    {24, 16, 100, 70, 256, 256, 256, 1},
    {13, 7, 30, 20, 0, 0, 0, 2},
    {7, 1, 20, 5, 1000, 40, 3000, 3},
    {1, 1, 5, 5, 256, 256, 256, 4},
};

// Maps bits onto -range to range inclusive: with range 300 the remainder runs from 0 to 600, so
// the result runs from -300 to 300. The cast to int comes before the subtraction, which would wrap
// in unsigned arithmetic.
short jitter(std::uint32_t bits, int range) {
    return static_cast<short>(static_cast<int>(bits % (2 * range + 1)) - range);
}

// Blocks of 3 by 2 pixels from the palette, a diagonal line, and on a
// quarter of the pixels a small offset near the default tolerance.
PIXEL_YC sample_pixel(int x, int y, std::uint32_t seed) {
    const pattern_cell cell = pattern_at(x, y, seed);
    if (cell.on_line) return PALETTE[1];
    PIXEL_YC p = PALETTE[cell.block % PALETTE_SIZE];
    const std::uint32_t noise = cell.noise;
    // The two lowest bits pick the quarter, so the offsets start at bit 2. The last shift leaves
    // ten bits, 0 to 1023, still enough to reach all 401 values of a range of 200.
    if (noise % 4 == 0) {
        p.y = static_cast<short>(p.y + jitter(noise >> 2, 300));
        p.cb = static_cast<short>(p.cb + jitter(noise >> 12, 200));
        p.cr = static_cast<short>(p.cr + jitter(noise >> 22, 200));
    }
    return p;
}

// index counts 32-bit integers, not bytes; the caller must have checked that the output holds a
// whole header.
std::int32_t int_at(const std::vector<unsigned char>& output, std::size_t index) {
    std::int32_t v = 0;
    std::memcpy(&v, output.data() + index * sizeof v, sizeof v);
    return v;
}

PIXEL_YC pixel_at(const std::vector<unsigned char>& output, std::size_t cell) {
    PIXEL_YC p{};
    std::memcpy(&p, output.data() + HEADER_BYTES + cell * sizeof p, sizeof p);
    return p;
}

}  // namespace

std::vector<frame_case> frame_cases() {
    std::vector<frame_case> cases;
    // Nine modes per frame, so index 9 is the second frame in mode 1. Reordering these loops or
    // the table invalidates reference files already written.
    for (const sample_frame& f : SAMPLE_FRAMES)
        for (int mode = 1; mode <= 9; ++mode)
            cases.push_back({mode, f.w, f.h, f.max_w, f.max_h, f.tolerance_y, f.tolerance_cb,
                             f.tolerance_cr, f.seed});
    return cases;
}

std::string describe(const frame_case& c) {
    char text[128];
    std::snprintf(text, sizeof text, "mode %d, %dx%d in %dx%d, tolerances %d/%d/%d", c.mode, c.w,
                  c.h, c.max_w, c.max_h, c.tolerance_y, c.tolerance_cb, c.tolerance_cr);
    return text;
}

std::vector<unsigned char> run_frame_case(FILTER* fp, void* editp, const frame_case& c) {
    const std::size_t cells = static_cast<std::size_t>(c.max_w) * c.max_h;
    // Cells outside the picture keep a known fill, so stray writes there show up in the
    // comparison.
    std::vector<PIXEL_YC> edit(cells, SENTINEL), temp(cells, TEMP_SENTINEL);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            edit[static_cast<std::size_t>(y) * c.max_w + x] = sample_pixel(x, y, c.seed);

    BOOL result = 0;
    const FILTER_PROC_INFO info = call_func_proc(
        fp,
        {{c.mode, c.tolerance_y, c.tolerance_cb, c.tolerance_cr}, edit.data(), temp.data(), c.w,
         c.h, c.max_w, c.max_h, editp},
        &result);

    const std::int32_t header[] = {result, info.w, info.h};
    static_assert(sizeof header == HEADER_BYTES, "header layout");
    std::vector<unsigned char> out(HEADER_BYTES + cells * sizeof(PIXEL_YC));
    std::memcpy(out.data(), header, HEADER_BYTES);
    // Reads through the returned pointer instead of edit, because the callback may exchange the
    // two buffers.
    std::memcpy(out.data() + HEADER_BYTES, info.ycp_edit, cells * sizeof(PIXEL_YC));
    return out;
}

bool write_outputs(const char* path, const std::vector<std::vector<unsigned char>>& outputs) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool ok = true;
    for (const std::vector<unsigned char>& output : outputs) {
        const auto size = static_cast<std::uint32_t>(output.size());
        // After one failed write the short circuit skips all later ones.
        ok = ok && std::fwrite(&size, sizeof size, 1, file) == 1 &&
             std::fwrite(output.data(), 1, output.size(), file) == output.size();
    }
    // fclose stands first so that the file is closed even after a failure; it also reports errors
    // met while flushing.
    return std::fclose(file) == 0 && ok;
}

bool read_outputs(const char* path, std::vector<std::vector<unsigned char>>* outputs) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    outputs->clear();
    std::uint32_t size = 0;
    bool ok = true;
    while (ok && std::fread(&size, sizeof size, 1, file) == 1) {
        std::vector<unsigned char> output(size);
        // A truncated output makes the result false but is still appended, so use the list only on
        // success.
        ok = std::fread(output.data(), 1, size, file) == size;
        outputs->push_back(std::move(output));
    }
    std::fclose(file);
    return ok;
}

std::string output_difference(const frame_case& c, const std::vector<unsigned char>& expected,
                              const std::vector<unsigned char>& actual) {
    char text[160];
    // Equal sizes of at least a header keep every read below within both vectors.
    if (expected.size() != actual.size() || expected.size() < HEADER_BYTES) {
        std::snprintf(text, sizeof text, "%lu bytes, expected %lu",
                      static_cast<unsigned long>(actual.size()),
                      static_cast<unsigned long>(expected.size()));
        return text;
    }
    if (std::memcmp(expected.data(), actual.data(), HEADER_BYTES) != 0) {
        std::snprintf(text, sizeof text, "result %d, %dx%d; expected %d, %dx%d", int_at(actual, 0),
                      int_at(actual, 1), int_at(actual, 2), int_at(expected, 0),
                      int_at(expected, 1), int_at(expected, 2));
        return text;
    }
    for (std::size_t i = HEADER_BYTES; i < actual.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        // With max_w 30 and 6-byte pixels, byte 3000 lies in cell (3000 - 12) / 6 = 498, reported
        // as pixel (18, 16).
        const std::size_t cell = (i - HEADER_BYTES) / sizeof(PIXEL_YC);
        const PIXEL_YC got = pixel_at(actual, cell), want = pixel_at(expected, cell);
        std::snprintf(text, sizeof text, "pixel (%d, %d) is {%d, %d, %d}, expected {%d, %d, %d}",
                      static_cast<int>(cell % c.max_w), static_cast<int>(cell / c.max_w), got.y,
                      got.cb, got.cr, want.y, want.cb, want.cr);
        return text;
    }
    return "";
}
