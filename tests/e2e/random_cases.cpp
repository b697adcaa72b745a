// Random frames of a hostile host through the real 32-bit module, whose size
// arithmetic is not the 64-bit build's: sizes from zero and negative to
// values whose byte counts overflow 32 bits, the picture beyond its
// capacity, hostile track values, every mode, saving or not, 1 to 8
// workers. Each buffer holds exactly the cells that the frame may touch,
// with a PAGE_NOACCESS page right after it (first pass) or right before it
// (second pass), so that any access outside faults. Checked per frame: no
// fault, the result, the reported size and the exchange of the buffers,
// the source unchanged, every destination cell inside the enlarged picture
// written and every other one (and the slack up to the guard) unchanged,
// the title, and in the replication modes the pixels themselves. A fault,
// or a frame that has not returned after FRAME_TIME_LIMIT_MS, is reported
// with its case and ends the run at once with a failure status.
// Usage: winrandom PLUGIN_FOLDER [SEED [FRAMES_PER_PASS]]
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/winhost_support.h"
#include "tests/frame_call.h"
#include "tests/host_cells.h"

namespace {

constexpr std::uint64_t DEFAULT_SEED = 24;
constexpr int DEFAULT_FRAMES_PER_PASS = 1500;
constexpr int MAX_REPORTED_FAILURES = 20;
// Buffers of a case hold at most this many cells (12 MB), which keeps the
// huge capacities to a few rows.
constexpr std::int64_t MAX_BUFFER_CELLS = 2 << 20;
constexpr SIZE_T PAGE = 4096;
// The longest frame is a few milliseconds.
constexpr DWORD FRAME_TIME_LIMIT_MS = 10000;
constexpr UINT FAILED_RUN = 3;

constexpr PIXEL_YC DESTINATION_SENTINEL = {-21846, 21845, -30000};
constexpr unsigned char SLACK_BYTE = 0xCD;
constexpr char TITLE_BEFORE[] = "before the frame";
constexpr char TITLE_PREFIX[] = "dotmag time:";

// Sizes around the limits of int, of N times a side (INT_MAX / N) and of
// 32-bit byte counts (2^32 / 6 cells).
constexpr int HOSTILE_SIZES[] = {0,          -1,          -2,         -1000,      INT_MIN,
                                 INT_MAX,    INT_MAX - 1, 46340,      46341,      65535,
                                 65536,      65537,       1 << 20,    1 << 24,    0x40000000,
                                 0x3fffffff, 1 << 29,     357913942,  715827882,  715827883,
                                 0x7fffff00, 3,           1};
constexpr int HOSTILE_TRACK_VALUES[] = {INT_MIN, -3, -1, 0, 10, 12, 4097, 65536, INT_MAX};

struct random_source {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    template <std::size_t N>
    int one_of(const int (&values)[N]) {
        return values[below(static_cast<int>(N))];
    }
};

struct random_case {
    int w, h, max_w, max_h;
    int track[4];
    bool saving;
    int workers;
    std::uint64_t pixel_seed;
};

// What the contract says of a case: the clamped sizes, the mode and the
// enlarged picture.
struct case_geometry {
    int cap_w, cap_h, w, h, mode, factor, out_w, out_h;
    std::int64_t src_cells, dst_cells;  // the cells the frame may touch
};

int enlarged(int n, int size, int capacity) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{n} * size, capacity));
}

std::int64_t touched_cells(int w, int h, int stride) {
    return w == 0 || h == 0 ? 0 : std::int64_t{h - 1} * stride + w;
}

case_geometry geometry_of(const random_case& c) {
    case_geometry g{};
    g.cap_w = std::max(c.max_w, 0);
    g.cap_h = std::max(c.max_h, 0);
    g.w = std::clamp(c.w, 0, g.cap_w);
    g.h = std::clamp(c.h, 0, g.cap_h);
    g.mode = std::clamp(c.track[0], 1, 9);
    g.factor = 2 + (g.mode - 1) / 3;
    g.out_w = enlarged(g.factor, g.w, g.cap_w);
    g.out_h = enlarged(g.factor, g.h, g.cap_h);
    g.src_cells = touched_cells(g.w, g.h, g.cap_w);
    g.dst_cells = touched_cells(g.out_w, g.out_h, g.cap_w);
    return g;
}

int random_size(random_source& r) {
    switch (r.below(5)) {
        case 0: return r.between(0, 12);
        case 1:
        case 2: return r.between(1, 320);
        case 3: return r.one_of(HOSTILE_SIZES);
        default: return r.between(321, 70000);
    }
}

int random_track(random_source& r, int low, int high) {
    return r.below(5) == 0 ? r.one_of(HOSTILE_TRACK_VALUES) : r.between(low, high);
}

// Half the cases a picture with about the room its enlargement needs (a
// little more or less), one in eight a picture without cells beside sides
// and capacities near the limits, the others sizes drawn each on its own.
// A case whose buffers would not fit MAX_BUFFER_CELLS is drawn again.
random_case next_case(random_source& r) {
    random_case c{};
    do {
        c.track[0] = random_track(r, 1, 9);
        for (int i = 1; i < 4; ++i) c.track[i] = random_track(r, 0, 4096);
        const int kind = r.below(8);
        if (kind < 4) {
            const int n = geometry_of(c).factor;
            c.w = r.between(1, 120);
            c.h = r.between(1, 120);
            c.max_w = n * c.w + r.between(-3, 10);
            c.max_h = n * c.h + r.between(-3, 10);
        } else if (kind == 4) {
            c.w = r.one_of(HOSTILE_SIZES);
            c.h = r.one_of(HOSTILE_SIZES);
            c.max_w = r.one_of(HOSTILE_SIZES);
            c.max_h = r.one_of(HOSTILE_SIZES);
            (r.below(2) == 0 ? c.w : c.h) = r.between(-1, 0);
        } else {
            c.w = random_size(r);
            c.h = random_size(r);
            c.max_w = random_size(r);
            c.max_h = random_size(r);
        }
    } while (geometry_of(c).src_cells > MAX_BUFFER_CELLS ||
             geometry_of(c).dst_cells > MAX_BUFFER_CELLS);
    c.saving = r.below(4) == 0;
    c.workers = r.between(1, 8);
    c.pixel_seed = r.next();
    return c;
}

// Blocks of a few colours, so that the scale rules see equal neighbours,
// with now and then a colour off by a little.
PIXEL_YC source_pixel(std::uint64_t seed, std::int64_t cell, int stride) {
    static constexpr PIXEL_YC PALETTE[] = {
        {0, 0, 0}, {4096, 0, 0}, {1225, -692, 2048}, {2404, -1357, -1714}, {3000, -500, 600}};
    const std::int64_t x = stride == 0 ? 0 : cell % stride, y = stride == 0 ? 0 : cell / stride;
    random_source r{seed ^ static_cast<std::uint64_t>(x / 2) * 0x100000001b3ULL ^
                    static_cast<std::uint64_t>(y / 3) * 0xcbf29ce484222325ULL};
    PIXEL_YC p = PALETTE[r.below(5)];
    if (random_source{seed + static_cast<std::uint64_t>(cell)}.below(5) == 0)
        p.y = static_cast<short>(p.y + 97);
    return p;
}

// `cells` pixels between two PAGE_NOACCESS pages, flush against the one
// after it or the one before it; the slack up to the other guard is
// committed and filled with SLACK_BYTE.
class guarded_buffer {
public:
    guarded_buffer(std::int64_t cells, bool flush_before) : cells_(static_cast<SIZE_T>(cells)) {
        const SIZE_T bytes = cells_ * sizeof(PIXEL_YC);
        span_ = (bytes + PAGE - 1) / PAGE * PAGE;
        base_ = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, span_ + 2 * PAGE, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (base_ == nullptr) return;
        DWORD old = 0;
        VirtualProtect(base_, PAGE, PAGE_NOACCESS, &old);
        VirtualProtect(base_ + PAGE + span_, PAGE, PAGE_NOACCESS, &old);
        std::memset(base_ + PAGE, SLACK_BYTE, span_);
        pixels_ = reinterpret_cast<PIXEL_YC*>(base_ + PAGE + (flush_before ? 0 : span_ - bytes));
    }
    ~guarded_buffer() {
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
    }
    guarded_buffer(const guarded_buffer&) = delete;
    guarded_buffer& operator=(const guarded_buffer&) = delete;

    bool ok() const { return base_ != nullptr; }
    PIXEL_YC* pixels() const { return pixels_; }
    SIZE_T cells() const { return cells_; }
    // The committed bytes outside the cells still hold SLACK_BYTE.
    bool slack_untouched() const {
        const unsigned char* first = base_ + PAGE;
        const unsigned char* cells_begin = reinterpret_cast<const unsigned char*>(pixels_);
        const unsigned char* cells_end = cells_begin + cells_ * sizeof(PIXEL_YC);
        const auto slack = [](unsigned char b) { return b == SLACK_BYTE; };
        return std::all_of(first, cells_begin, slack) &&
               std::all_of(cells_end, first + span_, slack);
    }

private:
    SIZE_T cells_, span_ = 0;
    unsigned char* base_ = nullptr;
    PIXEL_YC* pixels_ = nullptr;
};

std::string text_of(const random_case& c, int pass, int index) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "pass %d frame %d: %dx%d in %dx%d, tracks %d %d %d %d, %s, %d workers", pass,
                  index, c.w, c.h, c.max_w, c.max_h, c.track[0], c.track[1], c.track[2],
                  c.track[3], c.saving ? "saving" : "not saving", c.workers);
    return text;
}

// The destination: inside the enlarged picture every cell written (a
// replication mode: with its source pixel), outside it every cell as it was.
std::string destination_problem(const guarded_buffer& dst, const guarded_buffer& src,
                                const case_geometry& g) {
    const bool replication = g.mode % 3 == 1;
    for (SIZE_T i = 0; i < dst.cells(); ++i) {
        const int x = static_cast<int>(i % static_cast<SIZE_T>(g.cap_w));
        const int y = static_cast<int>(i / static_cast<SIZE_T>(g.cap_w));
        const bool inside = x < g.out_w && y < g.out_h;
        const PIXEL_YC& p = dst.pixels()[i];
        char text[160];
        if (inside == (p == DESTINATION_SENTINEL)) {
            std::snprintf(text, sizeof text, "destination cell (%d, %d) %s the %dx%d output %s", x,
                          y, inside ? "inside" : "outside", g.out_w, g.out_h,
                          inside ? "not written" : "written");
            return text;
        }
        if (!inside || !replication) continue;
        const PIXEL_YC want =
            src.pixels()[static_cast<SIZE_T>(y / g.factor) * g.cap_w + x / g.factor];
        if (p != want) {
            std::snprintf(text, sizeof text,
                          "replication cell (%d, %d) is {%d, %d, %d}, its source {%d, %d, %d}", x,
                          y, p.y, p.cb, p.cr, want.y, want.cb, want.cr);
            return text;
        }
    }
    return dst.slack_untouched() ? "" : "the destination's slack before its guard was written";
}

bool has_time_title(HWND window) {
    return window_text(window).compare(0, std::strlen(TITLE_PREFIX), TITLE_PREFIX) == 0;
}

// Runs one case; gives "" or what went wrong.
std::string run_case(loaded_filter* f, HWND window, const random_case& c, bool flush_before) {
    const case_geometry g = geometry_of(c);
    guarded_buffer src(g.src_cells, flush_before), dst(g.dst_cells, flush_before);
    if (!src.ok() || !dst.ok()) return "the test host could not reserve the buffers";
    for (SIZE_T i = 0; i < src.cells(); ++i)
        src.pixels()[i] = source_pixel(c.pixel_seed, static_cast<std::int64_t>(i), g.cap_w);
    std::fill(dst.pixels(), dst.pixels() + dst.cells(), DESTINATION_SENTINEL);
    const std::vector<PIXEL_YC> src_before(src.pixels(), src.pixels() + src.cells());

    set_services(f, service_offer{"random", c.workers, CURRENT_HOST_BUILD, true, false});
    g_host.saving = c.saving;
    SetWindowTextA(window, TITLE_BEFORE);
    BOOL result = 0;
    const FILTER_PROC_INFO info = call_func_proc(
        &f->filter,
        {{c.track[0], c.track[1], c.track[2], c.track[3]}, src.pixels(), dst.pixels(), c.w, c.h,
         c.max_w, c.max_h, nullptr},
        &result);

    if (!std::equal(src_before.begin(), src_before.end(), src.pixels()) ||
        !src.slack_untouched())
        return "the source buffer was written";
    char text[160];
    if (result != 1) {
        std::snprintf(text, sizeof text, "func_proc returned %d", result);
        return text;
    }
    if (info.ycp_edit != dst.pixels() || info.ycp_temp != src.pixels())
        return "the buffers were not exchanged";
    if (info.w != g.out_w || info.h != g.out_h) {
        std::snprintf(text, sizeof text, "reported %dx%d, expected %dx%d", info.w, info.h,
                      g.out_w, g.out_h);
        return text;
    }
    if (c.saving ? window_text(window) != TITLE_BEFORE : !has_time_title(window))
        return c.saving ? "the title was written while saving" : "the title shows no frame time";
    return destination_problem(dst, src, g);
}

// What the run met, so that a run that missed its hostile cases shows.
struct reach {
    int overflowing_capacity = 0;  // capacity bytes beyond 32 bits
    int beyond_capacity = 0;       // w > max_w or h > max_h
    int negative = 0, zero_capacity = 0, empty_output = 0, saving = 0, hostile_track = 0;
    int huge_empty = 0;  // no cells, an enlarged side beyond INT_MAX / 4
    int modes[10] = {};
};

void count_reach(reach* seen, const random_case& c) {
    const case_geometry g = geometry_of(c);
    if (std::uint64_t{static_cast<unsigned>(g.cap_w)} * g.cap_h * sizeof(PIXEL_YC) >>
        32 != 0)
        ++seen->overflowing_capacity;
    if (c.w > c.max_w || c.h > c.max_h) ++seen->beyond_capacity;
    if (c.w < 0 || c.h < 0 || c.max_w < 0 || c.max_h < 0) ++seen->negative;
    if (g.cap_w == 0 || g.cap_h == 0) ++seen->zero_capacity;
    if (g.out_w == 0 || g.out_h == 0) ++seen->empty_output;
    if ((g.w == 0 || g.h == 0) && std::max(g.out_w, g.out_h) > INT_MAX / 4) ++seen->huge_empty;
    if (c.saving) ++seen->saving;
    if (c.track[0] < 1 || c.track[0] > 9 || c.track[1] < 0 || c.track[1] > 4096) ++seen->hostile_track;
    ++seen->modes[g.mode];
}

// The frame being run, for the fault handler and the watchdog, which
// allocate nothing: its text is written before it starts.
char g_frame_text[256] = "no frame";
volatile LONG g_frames_started = 0;
volatile LONG g_frame_running = 0;
std::uint64_t g_seed = DEFAULT_SEED;

// TerminateProcess, unlike ExitProcess, runs no module's detach code, which
// could wait for a lock that the stopped frame holds.
[[noreturn]] void end_failed_run() {
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), FAILED_RUN);
    std::abort();
}

LONG WINAPI report_fault(EXCEPTION_POINTERS* exception) {
    std::printf("FAIL fault 0x%08lx at %p (seed %llu) in %s\n",
                static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                exception->ExceptionRecord->ExceptionAddress,
                static_cast<unsigned long long>(g_seed), g_frame_text);
    end_failed_run();
}

// Ends the run when a frame that was running at one look, FRAME_TIME_LIMIT_MS
// ago, still runs.
DWORD WINAPI watch_frames(void*) {
    for (;;) {
        const LONG started = g_frames_started;
        Sleep(FRAME_TIME_LIMIT_MS);
        if (g_frame_running == 0 || g_frames_started != started) continue;
        std::printf("FAIL a frame did not return within %lu ms (seed %llu): %s\n",
                    static_cast<unsigned long>(FRAME_TIME_LIMIT_MS),
                    static_cast<unsigned long long>(g_seed), g_frame_text);
        end_failed_run();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s PLUGIN_FOLDER [SEED [FRAMES_PER_PASS]]\n", argv[0]);
        return 2;
    }
    g_seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : DEFAULT_SEED;
    const int frames = argc > 3 ? std::atoi(argv[3]) : DEFAULT_FRAMES_PER_PASS;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(report_fault);
    CloseHandle(CreateThread(nullptr, 0, watch_frames, nullptr, 0, nullptr));
    std::printf("winrandom: seed %llu, %d frames in each of two passes\n",
                static_cast<unsigned long long>(g_seed), frames);
    start_box_watcher();
    HWND window = create_settings_window(4);
    static loaded_filter filter;
    const bool loaded = load_module(argv[1], &filter) && request_table(&filter, window);
    check(loaded, "dotmag.auf loads from %s and gives its table", argv[1]);
    if (!loaded) return 1;

    random_source random{g_seed};
    reach seen;
    int failures = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        for (int i = 0; i < frames; ++i) {
            const random_case c = next_case(random);
            const std::string text = text_of(c, pass, i);
            std::snprintf(g_frame_text, sizeof g_frame_text, "%s", text.c_str());
            InterlockedIncrement(&g_frames_started);
            InterlockedExchange(&g_frame_running, 1);
            count_reach(&seen, c);
            const std::string problem = run_case(&filter, window, c, pass == 2);
            InterlockedExchange(&g_frame_running, 0);
            if (problem.empty()) continue;
            if (++failures <= MAX_REPORTED_FAILURES)
                check(false, "%s: %s", text.c_str(), problem.c_str());
        }
        std::snprintf(g_frame_text, sizeof g_frame_text, "no frame");
        check(failures == 0, "pass %d (guard pages flush %s each buffer): %d frames%s", pass,
              pass == 1 ? "after" : "before", frames, failures == 0 ? "" : " with failures");
    }

    check(seen.overflowing_capacity > 0 && seen.beyond_capacity > 0 && seen.negative > 0 &&
              seen.zero_capacity > 0 && seen.empty_output > 0 && seen.saving > 0 &&
              seen.hostile_track > 0 && seen.huge_empty > 0,
          "the run met capacities beyond 32-bit byte counts (%d), pictures beyond the capacity "
          "(%d), negative sizes (%d), no capacity (%d), empty outputs (%d), saving (%d), hostile "
          "tracks (%d), pictures without cells enlarged beyond INT_MAX / 4 (%d)",
          seen.overflowing_capacity, seen.beyond_capacity, seen.negative, seen.zero_capacity,
          seen.empty_output, seen.saving, seen.hostile_track, seen.huge_empty);
    bool every_mode = true;
    for (int mode = 1; mode <= 9; ++mode) every_mode = every_mode && seen.modes[mode] > 0;
    check(every_mode, "every mode ran (mode 1: %d frames, mode 9: %d)", seen.modes[1],
          seen.modes[9]);
    check(boxes_seen().empty(), "the module showed no message box");
    unload_module(&filter);
    DestroyWindow(window);
    stop_box_watcher();
    std::printf("winrandom: %d passed, %d failed\n", checks_passed(), checks_failed());
    return checks_failed() == 0 ? 0 : 1;
}
