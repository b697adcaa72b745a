// The successor's test host: loads dotmag.auf2 as that editor does, checks
// its table and setting items, passes the reference's pictures through
// func_proc_video and holds every result to the engine's output bit for
// bit; refusals, faulty records, several objects in turn and at once, at 1
// and at 8 of the module's workers; then prints the module's frame times
// on the benchmark pictures (not checked).
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <thread>

#include "tests/successor/plugin_loader.h"
#include "tests/successor/rgba_reference.h"

namespace {

// Plain counters, as check is called from the main thread alone; the threads of
// check_concurrent_calls count their differences apart. main makes the exit code from g_failed.
int g_passed = 0;
int g_failed = 0;

void check(bool ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
void check(bool ok, const char* format, ...) {
    std::printf(ok ? "PASS " : "FAIL ");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    ++(ok ? g_passed : g_failed);
}

// The limit the readme states: the enlarged picture's pixels.
constexpr std::int64_t MAX_ENLARGED_PIXELS = std::int64_t{1} << 25;

constexpr int MODE_ITEM = 0;
constexpr int TRACK_ITEMS[] = {1, 2, 3};  // Y, Cb, Cr

// Offsets of the interface page.
constexpr std::size_t TABLE_FLAG = 0, TABLE_NAME = 8, TABLE_LABEL = 16, TABLE_INFORMATION = 24,
                      TABLE_AUDIO = 48, TABLE_CREATE = 56, TABLE_DESTROY = 64;
// Offset 24 has two meanings: a track's lowest value as a double, or a choice list's pointer to
// its entries. The item's type text tells which applies.
constexpr std::size_t ITEM_TYPE = 0, ITEM_NAME = 8, ITEM_VALUE = 16, TRACK_S = 24, TRACK_E = 32,
                      TRACK_STEP = 40, SELECT_LIST = 24;
// An entry is a name pointer at 0 and an int at 8; the stride of 16 is the pointer's alignment
// rounding 12 up.
constexpr std::size_t ENTRY_BYTES = 16, ENTRY_VALUE = 8;

// Turns each char into one wchar_t without decoding, which gives the right text for ASCII.
std::wstring widened(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string narrowed(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

void check_table(const loaded_plugin& p) {
    check(field_at<int>(p.table, TABLE_FLAG) == 1,
          "the table's flag is 1, a video filter that may change the size (got %d)",
          field_at<int>(p.table, TABLE_FLAG));
    check(text_at(p.table, TABLE_NAME) == L"dotmag", "the name is dotmag");
    check(field_at<void*>(p.table, TABLE_LABEL) == nullptr, "the default menu group");
    // rfind from position 0 can match only at the start, so this is a prefix test that does not
    // search the rest.
    check(text_at(p.table, TABLE_INFORMATION).rfind(L"dotmag ver", 0) == 0,
          "the information is one line from \"dotmag ver\": %s",
          narrowed(text_at(p.table, TABLE_INFORMATION)).c_str());
    check(p.proc_video != nullptr && field_at<void*>(p.table, TABLE_AUDIO) == nullptr &&
              field_at<void*>(p.table, TABLE_CREATE) == nullptr &&
              field_at<void*>(p.table, TABLE_DESTROY) == nullptr,
          "func_proc_video alone is set");
    check(p.uninitialize != nullptr, "UninitializePlugin is exported");
}

void check_mode_item(const loaded_plugin& p, const rgba_reference& r) {
    const unsigned char* item = p.items[MODE_ITEM];
    check(text_at(item, ITEM_TYPE) == L"select" && text_at(item, ITEM_NAME) == L"\u30e2\u30fc\u30c9",
          "item 0 is the choice list \"mode\" (in Japanese)");
    check(field_at<int>(item, ITEM_VALUE) == 1, "the first mode is chosen at first");
    const auto* list = field_at<const unsigned char*>(item, SELECT_LIST);
    std::size_t n = 0;
    bool same = list != nullptr;
    // Goes one entry past the known modes to see the null name there. With 3 modes, a right list
    // breaks at n = 3; a list of 2 breaks at n = 2, and a fourth name makes same false before
    // modes[3] is read. Both fail the check below.
    for (; same && n <= r.modes.size(); ++n) {
        const unsigned char* entry = list + n * ENTRY_BYTES;
        if (field_at<const wchar_t*>(entry, 0) == nullptr) break;
        same = n < r.modes.size() && text_at(entry, 0) == widened(r.modes[n].name) &&
               field_at<int>(entry, ENTRY_VALUE) == r.modes[n].number;
    }
    check(same && n == r.modes.size(),
          "the list holds the %d modes of the mode table, named and numbered as there, then a "
          "null name",
          static_cast<int>(r.modes.size()));
}

void check_track_items(const loaded_plugin& p, const rgba_reference& r) {
    const wchar_t* const names[] = {L"\u8a31\u5bb9Y", L"\u8a31\u5bb9Cb", L"\u8a31\u5bb9Cr"};
    for (int i = 0; i < 3; ++i) {
        const unsigned char* item = p.items[static_cast<std::size_t>(TRACK_ITEMS[i])];
        // Comparing doubles with == is right here: the range's ends and default are whole numbers
        // that a double holds exactly.
        check(text_at(item, ITEM_TYPE) == L"track" && text_at(item, ITEM_NAME) == names[i] &&
                  field_at<double>(item, ITEM_VALUE) == r.tolerance_default &&
                  field_at<double>(item, TRACK_S) == r.tolerance_min &&
                  field_at<double>(item, TRACK_E) == r.tolerance_max &&
                  field_at<double>(item, TRACK_STEP) == 1.0,
              "item %d is the tolerance track %d: %d..%d, default %d, step 1", TRACK_ITEMS[i], i,
              r.tolerance_min, r.tolerance_max, r.tolerance_default);
    }
}

void check_items(const loaded_plugin& p, const rgba_reference& r) {
    check(p.items.size() == 4, "four setting items (got %d)", static_cast<int>(p.items.size()));
    // The item checks index 0 to 3 without looking at the size, so they must not run on a shorter
    // list.
    if (p.items.size() != 4) return;
    check_mode_item(p, r);
    check_track_items(p, r);
}

void set_tolerances(const loaded_plugin& p, double y, double cb, double cr) {
    set_track(p, TRACK_ITEMS[0], y);
    set_track(p, TRACK_ITEMS[1], cb);
    set_track(p, TRACK_ITEMS[2], cr);
}

// Copies the pixels, because set_image_data replaces the object's picture and the reference is
// used again by later checks.
host_object object_of(const rgba_picture& picture, std::int64_t id) {
    host_object o;
    o.id = id;
    o.w = picture.w;
    o.h = picture.h;
    o.picture = picture.pixels;
    return o;
}

// Empty when the object holds the case's output after one call of each
// service; otherwise what differs.
std::string output_difference(const rgba_case& c, const host_object& o, bool result) {
    char text[200];
    // Checked first: after a refusal or a missing call the object still has its input, and a size
    // or pixel difference would hide the cause.
    if (!result || o.get_calls != 1 || o.set_calls != 1) {
        std::snprintf(text, sizeof text, "returned %d, get_image_data %d calls, set_image_data %d",
                      result, o.get_calls, o.set_calls);
        return text;
    }
    if (o.w != c.out.w || o.h != c.out.h) {
        std::snprintf(text, sizeof text, "size %dx%d, wanted %dx%d", o.w, o.h, c.out.w, c.out.h);
        return text;
    }
    // The equal sizes checked above keep both indexes in range: host_set_image_data stores w times
    // h pixels, and the reference reader does the same.
    for (std::size_t i = 0; i < o.picture.size(); ++i) {
        const pixel_rgba a = o.picture[i], e = c.out.pixels[i];
        if (a.r != e.r || a.g != e.g || a.b != e.b || a.a != e.a) {
            // The index becomes a position by the width: at w = 26, i = 53 is pixel (1, 2).
            std::snprintf(text, sizeof text, "pixel (%d, %d) is %d,%d,%d,%d, wanted %d,%d,%d,%d",
                          static_cast<int>(i % static_cast<std::size_t>(o.w)),
                          static_cast<int>(i / static_cast<std::size_t>(o.w)), a.r, a.g, a.b, a.a,
                          e.r, e.g, e.b, e.a);
            return text;
        }
    }
    return "";
}

// One case as the host runs it: the settings written, the object's picture
// through the module. Empty when the result is the reference's.
std::string run_case(const loaded_plugin& p, const rgba_case& c, std::int64_t id,
                     double tolerance_y, double tolerance_cb, double tolerance_cr) {
    // The settings lie in the module's items, shared by all callers, so run_case must not run on
    // two threads at once. The tolerances are parameters of their own so that check_track_values
    // can write a value other than the case's and still expect the case's output.
    set_choice(p, MODE_ITEM, c.mode);
    set_tolerances(p, tolerance_y, tolerance_cb, tolerance_cr);
    host_object o = object_of(c.in, id);
    const bool result = call_frame(p, &o);
    return output_difference(c, o, result);
}

std::string run_case(const loaded_plugin& p, const rgba_case& c, std::int64_t id) {
    return run_case(p, c, id, c.tolerance_y, c.tolerance_cb, c.tolerance_cr);
}

std::string describe(const rgba_case& c) {
    char text[120];
    std::snprintf(text, sizeof text, "mode %d on %dx%d at tolerances %d,%d,%d", c.mode, c.in.w,
                  c.in.h, c.tolerance_y, c.tolerance_cb, c.tolerance_cr);
    return text;
}

// Every case as one object after another, then in the reverse order:
// nothing of one call may change the next one's result.
void check_cases(const loaded_plugin& p, const rgba_reference& r) {
    for (std::size_t i = 0; i < r.cases.size(); ++i) {
        const std::string d = run_case(p, r.cases[i], static_cast<std::int64_t>(i));
        check(d.empty(), "%s: %s", describe(r.cases[i]).c_str(), d.empty() ? "as the engine" : d.c_str());
    }
    int differing = 0;
    // The test reads i before lowering it, so with 3 cases the body sees 2, 1 and 0, with no
    // wrapped unsigned index.
    for (std::size_t i = r.cases.size(); i-- > 0;)
        if (!run_case(p, r.cases[i], static_cast<std::int64_t>(i)).empty()) ++differing;
    check(differing == 0, "the cases again in the reverse order: %d differ", differing);
}

// Several threads of the host call at once, each its own objects.
void check_concurrent_calls(const loaded_plugin& p, const rgba_reference& r) {
    // The settings are the module's shared items: every thread runs the
    // cases of one setting, written before the threads start.
    const rgba_case* first = &r.cases.front();
    // Pointers into r.cases, which must stay unchanged until the threads are joined. front() above
    // needs at least one case; main has refused an empty reference.
    std::vector<const rgba_case*> same_setting;
    for (const rgba_case& c : r.cases)
        if (c.mode == first->mode && c.tolerance_y == first->tolerance_y) same_setting.push_back(&c);
    set_choice(p, MODE_ITEM, first->mode);
    set_tolerances(p, first->tolerance_y, first->tolerance_cb, first->tolerance_cr);
    constexpr int THREADS = 4, ROUNDS = 20;
    // One slot for each thread, so counting needs no lock; the sum is taken after the joins.
    std::vector<int> differing(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round)
                for (const rgba_case* c : same_setting) {
                    // A new object for each call, as the call enlarges it; t_object in the loader
                    // keeps the threads' objects apart.
                    host_object o = object_of(c->in, t);
                    if (!output_difference(*c, o, call_frame(p, &o)).empty()) ++differing[t];
                }
        });
    for (std::thread& thread : threads) thread.join();
    int total = 0;
    for (int d : differing) total += d;
    check(total == 0, "%d threads calling at once, %d rounds of %d pictures each: %d differ",
          THREADS, ROUNDS, static_cast<int>(same_setting.size()), total);
}

// Takes c.mode as 1-based and in the order of r.modes, so mode 1 is r.modes[0]. All three
// tolerances must equal the one asked for; null when no case has them.
const rgba_case* find_case(const rgba_reference& r, const std::string& mode_name, int tolerance) {
    for (const rgba_case& c : r.cases)
        if (r.modes[static_cast<std::size_t>(c.mode - 1)].name == mode_name &&
            c.tolerance_y == tolerance && c.tolerance_cb == tolerance && c.tolerance_cr == tolerance)
            return &c;
    return nullptr;
}

// Track values outside the range, between whole numbers or not numbers
// at all: clamped, rounded, the default.
void check_track_values(const loaded_plugin& p, const rgba_reference& r) {
    const rgba_case* none = find_case(r, "scale2x", r.tolerance_min);
    const rgba_case* wide = find_case(r, "scale2x", r.tolerance_max);
    const rgba_case* usual = find_case(r, "scale2x", r.tolerance_default);
    check(none && wide && usual, "the reference has scale2x at the lowest, highest and default tolerance");
    // Without all three cases there is nothing to compare with: the check above counts as failed,
    // and the table below would follow null pointers.
    if (!none || !wide || !usual) return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The 0.4 steps tell rounding from cutting off. With a default of 100, 99.6 must read as 100,
    // where truncation gives 99, and 100.4 must too, where rounding up gives 101.
    const double d = r.tolerance_default;
    const struct {
        const rgba_case* c;
        double value;
        const char* what;
    } values[] = {
        {none, r.tolerance_min - 5.0, "below the range reads as its lowest"},
        {none, -1e300, "-1e300 reads as the lowest"},
        {wide, r.tolerance_max + 1e9, "above the range reads as its highest"},
        {usual, d - 0.4, "a value just below a whole number is rounded"},
        {usual, d + 0.4, "a value just above a whole number is rounded"},
        {usual, nan, "NaN reads as the default"},
    };
    // The same value goes to the three tracks, as the cases looked up have equal tolerances. The
    // settings stay in the items afterwards, so the next check writes its own.
    for (const auto& v : values) {
        const std::string diff = run_case(p, *v.c, 1, v.value, v.value, v.value);
        check(diff.empty(), "tolerance %g: %s%s%s", v.value, v.what, diff.empty() ? "" : ": ",
              diff.c_str());
    }
}

// One request that must leave the picture alone. A result of false marks an error; true marks
// input with nothing to do, such as mode 0 or an empty picture, where the call succeeds without
// set_image_data.
struct refusal {
    const char* what;
    int mode;
    int w, h;
    call_faults faults;
    bool result;  // what the call must return; the picture stays as it was
};

// Each refusal leaves the picture as it was: set_image_data is not called.
void check_refusals(const loaded_plugin& p, const rgba_reference& r) {
    const int n = static_cast<int>(r.modes.size());
    int x4 = 0, x2 = 0;
    for (const reference_mode& m : r.modes) {
        if (m.name == "4x") x4 = m.number;
        if (m.name == "2x") x2 = m.number;
    }
    // 2^25 / 16 is 2^21 rows. One more gives 4 times 4(2^21 + 1), 16 pixels over the limit.
    const int column = static_cast<int>(MAX_ENLARGED_PIXELS / 16);  // 4x: 4 by 2^23 at the limit
    // Four times this on both sides is about 8.6e9 squared, beyond even 64 bits, so the module's
    // limit test cannot rest on a plain 64-bit product.
    const int big = std::numeric_limits<int>::max();
    const refusal refusals[] = {
        {"a 4x enlargement one row beyond the limit", x4, 1, column + 1, {}, false},
        {"a 2x enlargement of 4097x4096, beyond the limit though each side fits", x2, 4097, 4096, {}, false},
        {"a width whose enlargement passes 32 bits", x2, big, 1, {}, false},
        {"both sides at the int limit", x4, big, big, {}, false},
        {"a null record", x2, 3, 3, {true, false, false, false}, false},
        {"a null object_info", x2, 3, 3, {false, true, false, false}, false},
        {"a null get_image_data", x2, 3, 3, {false, false, true, false}, false},
        {"a null set_image_data", x2, 3, 3, {false, false, false, true}, false},
        {"a negative width", x2, -3, 3, {}, false},
        {"a negative height", x2, 3, -1, {}, false},
        {"an empty picture: nothing to enlarge", x2, 0, 5, {}, true},
        {"mode 0, which names no mode", 0, 3, 3, {}, true},
        {"a mode beyond the table", n + 1, 3, 3, {}, true},
        {"a negative mode", -7, 3, 3, {}, true},
    };
    set_tolerances(p, r.tolerance_default, r.tolerance_default, r.tolerance_default);
    for (const refusal& f : refusals) {
        set_choice(p, MODE_ITEM, f.mode);
        host_object o;
        o.w = f.w;
        o.h = f.h;
        // Nine pixels whatever w and h say: they fill a 3x3 picture, and the huge sizes need no
        // memory to match. Should the module still ask for pixels, host_get_image_data copies no
        // more than 9.
        o.picture.assign(9, pixel_rgba{1, 2, 3, 4});
        const bool result = call_frame(p, &o, f.faults);
        // The pixels are not compared: host_set_image_data is the one way the module can change
        // them, so no call means no change.
        check(result == f.result && o.set_calls == 0 && o.w == f.w && o.h == f.h,
              "%s: returns %d, the picture left as it was (returned %d, set_image_data %d calls)",
              f.what, f.result, result, o.set_calls);
    }
}

// The largest picture the limit allows is enlarged: a column of 2^21
// pixels at 4x, replicated.
void check_limit_accepted(const loaded_plugin& p, const rgba_reference& r) {
    int x4 = 0;
    for (const reference_mode& m : r.modes)
        if (m.name == "4x") x4 = m.number;
    set_choice(p, MODE_ITEM, x4);
    host_object o;
    o.w = 1;
    o.h = static_cast<int>(MAX_ENLARGED_PIXELS / 16);
    o.picture.resize(static_cast<std::size_t>(o.h));
    // The row number spread over three bytes makes every pixel of the column distinct, so a
    // shifted or swapped row shows. Row 70000 is 1 * 65536 + 17 * 256 + 112, stored as {112, 17,
    // 1, 200}.
    for (int y = 0; y < o.h; ++y)
        o.picture[static_cast<std::size_t>(y)] = {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(y >> 8),
                                                  static_cast<std::uint8_t>(y >> 16), 200};
    const std::vector<pixel_rgba> in = o.picture;
    const bool result = call_frame(p, &o);
    bool replicated = result && o.w == 4 && o.h == 4 * static_cast<int>(in.size());
    for (std::size_t i = 0; replicated && i < o.picture.size(); ++i) {
        // An input pixel becomes a 4x4 block, and as the output is 4 wide that block is 16 pixels
        // in succession: i = 37 comes from input 2.
        const pixel_rgba a = o.picture[i], e = in[i / 16];
        replicated = a.r == e.r && a.g == e.g && a.b == e.b && a.a == e.a;
    }
    check(replicated, "a 1x%d picture at 4x, exactly at the limit, is enlarged to 4x%d", o.h == 0 ? 0 : static_cast<int>(in.size()),
          4 * static_cast<int>(in.size()));
}

// The threads of this process.
int process_threads() {
    // The snapshot has the threads of the whole system, whatever process id is passed, hence the
    // owner test in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

// Odd, so the middle of the sorted times, index 3, is the median itself.
constexpr int TIMED_FRAMES = 7;

// The module's frame times on the benchmark pictures, as the reference
// writer prints the engine's: the whole call, and the module's own part,
// without the time spent in the host's get_image_data and set_image_data.
void print_frame_times(const loaded_plugin& p, const rgba_reference& r, int workers) {
    set_tolerances(p, r.tolerance_default, r.tolerance_default, r.tolerance_default);
    for (const rgba_picture& picture : r.bench_pictures)
        for (const reference_mode& m : r.modes) {
            set_choice(p, MODE_ITEM, m.number);
            std::vector<double> whole, own;
            for (int i = 0; i < TIMED_FRAMES; ++i) {
                // Copied before the clock starts, so the copy is not timed, and new each time, as
                // the last frame left an enlarged picture and its service time behind.
                host_object o = object_of(picture, 1);
                const double start = seconds_now();
                call_frame(p, &o);
                const double seconds = seconds_now() - start;
                whole.push_back(1000 * seconds);
                own.push_back(1000 * (seconds - o.service_seconds));
            }
            std::sort(whole.begin(), whole.end());
            std::sort(own.begin(), own.end());
            std::printf("module frame time, %d workers: %-14s %-8s %8.2f ms, without the host's "
                        "services %8.2f ms\n",
                        workers, picture.name.c_str(), m.name.c_str(), whole[whole.size() / 2],
                        own[own.size() / 2]);
        }
}

// One load of the module with DOTMAG_THREADS set to `workers`: its
// threads start at the first frame and end with UninitializePlugin.
void run_with_workers(const std::wstring& path, const rgba_reference& r, int workers) {
    char assignment[32];
    std::snprintf(assignment, sizeof assignment, "DOTMAG_THREADS=%d", workers);
    // Set before the load, so that the value is there whenever the module looks for it.
    _putenv(assignment);
    std::printf("-- DOTMAG_THREADS=%d\n", workers);
    // Taken before the load, as the base for both thread counts below.
    const int threads_before = process_threads();
    loaded_plugin p;
    const bool loaded = load_plugin(path, &p);
    check(loaded, "dotmag.auf2 loads and gives its table");
    if (!loaded) return;
    check_table(p);
    check_items(p, r);
    // The checks from here on write to items 0 to 3 by index.
    if (p.items.size() != 4) return unload_plugin(&p);
    check_cases(p, r);
    // The calling thread counts as a worker, so 8 workers mean 7 new threads and 1 means none.
    // This has to follow check_cases, whose frames start the threads.
    check(process_threads() - threads_before == workers - 1,
          "the module runs %d threads of its own beside the caller (has %d)", workers - 1,
          process_threads() - threads_before);
    check_track_values(p, r);
    check_refusals(p, r);
    check_limit_accepted(p, r);
    check_concurrent_calls(p, r);
    print_frame_times(p, r, workers);
    unload_plugin(&p);
    check(process_threads() == threads_before, "UninitializePlugin ends the module's threads");
}

}  // namespace

// The exit code is 0 when no check failed, 1 when one did, and 2 when the arguments or the
// reference were unusable, before anything was loaded.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN_FOLDER REFERENCE_FILE\n", argv[0]);
        return 2;
    }
    rgba_reference reference;
    if (!read_reference(argv[2], &reference) || reference.cases.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const std::wstring path = widened(argv[1]) + L"\\dotmag.auf2";
    for (const int workers : {1, 8}) run_with_workers(path, reference, workers);
    std::printf("successor host: %d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
