/*
 * Times the filter's func_proc on one picture and prints a Markdown table with a row for each
 * mode. Each row sets the median frame time at 1 and at 8 workers beside the time of a plain
 * row-by-row memory copy of the same enlarged size. The copy gives a floor for the mode's factor,
 * so the ratio to it shows how much of a frame goes beyond writing the output.
 */
#include "tests/e2e/winhost_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int REPETITIONS = 9;
constexpr int MODES = 9;  // factor 2 for the first three, then 3, then 4

double now_ms() {
    // Kept across calls; zero means that the frequency has not been queried yet.
    static LARGE_INTEGER frequency{};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

template <typename Run>
double median_ms(Run run) {
    std::vector<double> times;
    for (int i = 0; i < REPETITIONS; ++i) {
        const double start = now_ms();
        run();
        times.push_back(now_ms() - start);
    }
    std::sort(times.begin(), times.end());
    // With nine sorted times this is index 4, so a few slow outliers don't move the result.
    return times[REPETITIONS / 2];
}

// The cheapest write of the enlarged frame: every output row a copy of the
// first source row enlarged, which stays in the cache.
double limit_ms(const golden_picture& picture, int factor) {
    const std::size_t stride = static_cast<std::size_t>(factor) * picture.w;
    std::vector<PIXEL_YC> row(stride), dst(stride * factor * picture.h);
    for (std::size_t x = 0; x < stride; ++x) row[x] = picture.pixels[x / factor];
    return median_ms([&] {
        for (std::size_t y = 0; y < dst.size() / stride; ++y)
            std::memcpy(dst.data() + y * stride, row.data(), stride * sizeof(PIXEL_YC));
        // Keeps the copies from being dropped as unread.
        asm volatile("" : : "r"(dst.data()) : "memory");
    });
}

// One frame of the mode on the picture in a buffer that fits the enlarged
// picture, as the benchmarks run it.
double mode_ms(loaded_filter* f, const golden_picture& picture, int mode, int factor, int workers) {
    set_services(f, service_offer{"timed", workers, CURRENT_HOST_BUILD, true, false});
    const int max_w = factor * picture.w, max_h = factor * picture.h;
    // The rows of edit are max_w cells apart, not picture.w, so the picture is copied in row by
    // row. The cells to the right of it and below it stay zero.
    std::vector<PIXEL_YC> edit(static_cast<std::size_t>(max_w) * max_h), temp(edit.size());
    for (int y = 0; y < picture.h; ++y)
        std::memcpy(edit.data() + static_cast<std::size_t>(y) * max_w,
                    picture.pixels.data() + static_cast<std::size_t>(y) * picture.w,
                    sizeof(PIXEL_YC) * static_cast<std::size_t>(picture.w));
    f->track[0] = mode;
    bool ok = true;
    const double ms = median_ms([&] {
        // Built anew for each repetition, because a successful frame swaps the two buffer pointers
        // and stores the enlarged size in the record. Reusing it would feed the output back in as
        // the next source.
        FILTER_PROC_INFO info{};
        info.ycp_edit = edit.data();
        info.ycp_temp = temp.data();
        info.w = picture.w;
        info.h = picture.h;
        info.max_w = max_w;
        info.max_h = max_h;
        ok = ok && f->filter.func_proc(&f->filter, &info) == 1;
    });
    // After a failed frame the remaining repetitions skip the call, so their times mean nothing
    // and -1 is returned instead.
    return ok ? ms : -1;
}

}  // namespace

void print_frame_times(loaded_filter* f, const golden_picture& picture,
                       const char* const* mode_names) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    std::printf("frame times on %s, ms (median of %d), %lu processors; not checked\n",
                picture.name.c_str(), REPETITIONS,
                static_cast<unsigned long>(system.dwNumberOfProcessors));
    std::printf("| mode | limit | 1 worker | 8 workers | 8 workers / limit | 1 / 8 workers |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (int mode = 1; mode <= MODES; ++mode) {
        // Integer division groups the modes by three: mode 3 gives 2 / 3 + 2 = 2, mode 4 gives 3 /
        // 3 + 2 = 3 and mode 9 gives 8 / 3 + 2 = 4.
        const int factor = (mode - 1) / 3 + 2;
        const double limit = limit_ms(picture, factor);
        const double one = mode_ms(f, picture, mode, factor, 1);
        const double eight = mode_ms(f, picture, mode, factor, 8);
        std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n", mode_names[mode - 1], limit, one,
                    eight, eight / limit, one / eight);
    }
    // mode_ms leaves the last mode in track[0], so the tracks go back to the table's defaults for
    // whatever runs next.
    for (int i = 0; i < 4; ++i) f->track[i] = f->table->track_default[i];
}
