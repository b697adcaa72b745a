// One frame of a possibly hostile host, run through the stand-in host and
// checked against the frame contract: the source is never written, the
// destination only inside the enlarged picture (cut at the capacity), the
// output depends on the picture alone and is the mode's plain reference
// pixel for pixel, the reported size follows the rule, and a failed frame
// leaves the record, the buffers and the title alone. Shared by the
// fuzzer and the robustness unit tests.
#pragma once

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/modes.h"
#include "host/filter_api.h"
#include "host/module.h"
#include "host/track_set.h"
#include "platform/fake_platform.h"
#include "tests/host_cells.h"
#include "standin/standin_host.h"
#include "tests/plain_frames.h"

namespace frame_contract {

constexpr int NO_FAILURE = -1;

struct frame_case {
    int w = 0, h = 0, max_w = 0, max_h = 0;  // the record's sizes, as the host passes them
    int track[TRACK_N] = {1, 256, 256, 256};
    int track_s[TRACK_N] = {1, 0, 0, 0};
    int track_e[TRACK_N] = {9, 4096, 4096, 4096};
    bool saving = false;
    bool tables_released = false;       // func_exit ran before the frame (which still works)
    int failing_allocation = NO_FAILURE;  // index of the frame's allocation that fails
    std::vector<PIXEL_YC> pixels;       // repeated over every source cell; empty: all zero
};

// The track's value clamped to its minimum and then to its maximum.
inline int clamped_track(const frame_case& c, int i) {
    int v = c.track[i];
    if (v < c.track_s[i]) v = c.track_s[i];
    if (c.track_e[i] < v) v = c.track_e[i];
    return v;
}

// Enlargement factor of a mode; 0 for a value that names no mode.
inline int factor_of(int mode) {
    const mode_entry* entry = find_mode(mode);
    return entry == nullptr ? 0 : entry->kernel->factor;
}

// The frame's sizes as the contract reads them: capacity below 0 counts as
// 0, the picture is clamped to the capacity.
struct clamped_sizes {
    int cap_w, cap_h, w, h;
};

inline clamped_sizes clamp_sizes(const frame_case& c) {
    clamped_sizes s;
    s.cap_w = std::max(c.max_w, 0);
    s.cap_h = std::max(c.max_h, 0);
    s.w = std::clamp(c.w, 0, s.cap_w);
    s.h = std::clamp(c.h, 0, s.cap_h);
    return s;
}

inline int enlarged(int n, int size, int capacity) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{n} * size, capacity));
}

// A capacity of up to this many cells is held whole, so that a stray write
// anywhere in it shows; a larger one only up to the last cell of the
// enlarged picture, which is all that a frame may touch (nothing when the
// picture has no cells, whatever its sides). A case whose buffers would
// pass it does not fit the contract's buffers.
constexpr std::int64_t MAX_BUFFER_CELLS = 1 << 18;

inline std::int64_t buffer_cells(const frame_case& c, const clamped_sizes& s) {
    const std::int64_t capacity = std::int64_t{s.cap_w} * s.cap_h;
    if (capacity <= MAX_BUFFER_CELLS) return capacity;
    const int n = std::max(factor_of(clamped_track(c, 0)), 1);
    const int out_w = enlarged(n, s.w, s.cap_w), out_h = enlarged(n, s.h, s.cap_h);
    return out_w == 0 || out_h == 0 ? 0 : std::int64_t{out_h - 1} * s.cap_w + out_w;
}

inline bool fits_buffers(const frame_case& c) {
    return buffer_cells(c, clamp_sizes(c)) <= MAX_BUFFER_CELLS;
}

// A frame buffer between two guard zones. The guards take 48 bytes, so the
// buffer starts 8-byte aligned and AddressSanitizer can poison the guards
// exactly: a read or write there stops the run.
class guarded_buffer {
public:
    static constexpr std::size_t GUARD_CELLS = 8;

    guarded_buffer(std::size_t cells, PIXEL_YC guard)
        : cells_(cells), storage_(cells + 2 * GUARD_CELLS, guard) {}
    PIXEL_YC* data() { return storage_.data() + GUARD_CELLS; }
    const std::vector<PIXEL_YC>& storage() const { return storage_; }
    void poison_guards() { set_guards_poisoned(true); }
    void unpoison_guards() { set_guards_poisoned(false); }

private:
    void set_guards_poisoned(bool poisoned) {
        const std::size_t bytes = GUARD_CELLS * sizeof(PIXEL_YC);
        PIXEL_YC* const front = storage_.data();
        PIXEL_YC* const back = data() + cells_;
        if (poisoned) {
            ASAN_POISON_MEMORY_REGION(front, bytes);
            ASAN_POISON_MEMORY_REGION(back, bytes);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(front, bytes);
            ASAN_UNPOISON_MEMORY_REGION(back, bytes);
        }
    }

    std::size_t cells_;
    std::vector<PIXEL_YC> storage_;
};

inline PIXEL_YC complement(const PIXEL_YC& p) {
    return PIXEL_YC{static_cast<short>(~p.y), static_cast<short>(~p.cb), static_cast<short>(~p.cr)};
}

// Source cell i; with `vary_outside`, the cells outside the picture are
// complemented, which must not change the output.
inline PIXEL_YC source_cell(const frame_case& c, const clamped_sizes& s, std::size_t i,
                            bool vary_outside) {
    const PIXEL_YC p = c.pixels.empty() ? PIXEL_YC{0, 0, 0} : c.pixels[i % c.pixels.size()];
    const int x = static_cast<int>(i % static_cast<std::size_t>(s.cap_w));
    const int y = static_cast<int>(i / static_cast<std::size_t>(s.cap_w));
    const bool in_picture = x < s.w && y < s.h;
    return vary_outside && !in_picture ? complement(p) : p;
}

// A pixel that no source cell holds (in either variant) and no hq output
// can hold (its cr lies far outside the colour range): a destination cell
// or guard that keeps it was not written.
inline PIXEL_YC untouched_pixel(const frame_case& c, const clamped_sizes& s, std::size_t cells) {
    std::vector<bool> used(65536, false);
    for (std::size_t i = 0; i < cells; ++i)
        for (bool vary : {false, true})
            used[static_cast<std::uint16_t>(source_cell(c, s, i, vary).cr)] = true;
    int cr = -32768;
    while (used[static_cast<std::uint16_t>(cr)]) ++cr;
    return PIXEL_YC{-21846, 21845, static_cast<short>(cr)};
}

inline std::string describe(const frame_case& c) {
    std::ostringstream out;
    out << "mode " << clamped_track(c, 0) << " (track " << c.track[0] << " in " << c.track_s[0] << ".."
        << c.track_e[0] << "), picture " << c.w << "x" << c.h << " in " << c.max_w << "x"
        << c.max_h << (c.saving ? ", saving" : "") << (c.tables_released ? ", no tables" : "")
        << ", failing allocation " << c.failing_allocation << ": ";
    return out.str();
}

struct frame_run {
    std::string breach;                // empty when the contract held
    std::vector<PIXEL_YC> destination;  // the destination buffer with its guards
};

// What one call of func_proc did, besides the buffers.
struct frame_observation {
    BOOL result;
    FILTER_PROC_INFO before;  // the record as handed in
    int allocations;          // allocations the frame attempted
    int leaked;               // blocks still allocated after the frame and func_exit
    std::size_t titles;       // window titles written
};

// The case's track values and ranges in the host's record for as long as
// it lives; the record's own ranges (the table's) come back after.
class case_tracks {
public:
    case_tracks(standin_host& host, const frame_case& c)
        : host_(host), table_s_(host.filter.track_s), table_e_(host.filter.track_e) {
        std::copy(c.track_s, c.track_s + TRACK_N, track_s_);
        std::copy(c.track_e, c.track_e + TRACK_N, track_e_);
        std::copy(c.track, c.track + TRACK_N, host.track.begin());
        host.filter.track_s = track_s_;
        host.filter.track_e = track_e_;
    }
    ~case_tracks() {
        host_.filter.track_s = table_s_;
        host_.filter.track_e = table_e_;
    }
    case_tracks(const case_tracks&) = delete;
    case_tracks& operator=(const case_tracks&) = delete;

private:
    standin_host& host_;
    int* table_s_;
    int* table_e_;
    int track_s_[TRACK_N], track_e_[TRACK_N];
};

// One call of func_proc with the case's tracks, flags and record on the
// given buffers, the guards poisoned.
inline frame_observation observe_frame(standin_host& host, const frame_case& c,
                                       guarded_buffer& src, guarded_buffer& dst) {
    const case_tracks tracks(host, c);
    host.saving = c.saving;
    host.info.ycp_edit = src.data();
    host.info.ycp_temp = dst.data();
    host.info.w = c.w;
    host.info.h = c.h;
    host.info.max_w = c.max_w;
    host.info.max_h = c.max_h;

    fake_platform_reset();
    if (c.tables_released) standin_exit(host);
    if (c.failing_allocation != NO_FAILURE) fake_fail_allocation(c.failing_allocation);
    frame_observation seen;
    std::memcpy(&seen.before, &host.info, sizeof seen.before);
    const int allocations_before = fake_allocation_count();
    const int live_before = fake_live_allocations();
    src.poison_guards();
    dst.poison_guards();
    seen.result = standin_process(host);
    src.unpoison_guards();
    dst.unpoison_guards();
    seen.allocations = fake_allocation_count() - allocations_before;
    // What the module keeps for the next frame is func_exit's to release.
    standin_exit(host);
    seen.leaked = fake_live_allocations() - live_before;
    seen.titles = fake_window_titles().size();
    return seen;
}

// The frame, and the host put back as it was loaded.
inline frame_observation process(standin_host& host, const frame_case& c, guarded_buffer& src,
                                 guarded_buffer& dst) {
    const frame_observation seen = observe_frame(host, c, src, dst);
    fake_platform_reset();  // a planned failure that the frame left unused must not hit the tables
    if (c.tables_released) GetFilterTable();
    return seen;
}

// Checks the result, the title and the record; sets the destination area
// that the frame may (and must) write.
inline std::string outcome_breach(const frame_case& c, const frame_observation& seen,
                                  const FILTER_PROC_INFO& after, int* out_w, int* out_h) {
    const clamped_sizes s = clamp_sizes(c);
    const int mode = clamped_track(c, 0);
    if (seen.leaked != 0) return "a temporary image was not released";
    const bool allocation_failed =
        c.failing_allocation != NO_FAILURE && c.failing_allocation < seen.allocations;
    const bool must_fail = allocation_failed;

    FILTER_PROC_INFO expected;
    std::memcpy(&expected, &seen.before, sizeof expected);
    *out_w = 0;
    *out_h = 0;
    if (must_fail) {
        if (seen.result != 0) return "the frame succeeded though it could not be done";
        if (seen.titles != 0) return "a failed frame wrote the title";
    } else {
        if (seen.result != 1) return "the frame failed";
        if (seen.titles != (c.saving ? 0u : 1u)) return "wrong number of titles written";
        expected.ycp_edit = seen.before.ycp_temp;
        expected.ycp_temp = seen.before.ycp_edit;
        // A value that names no mode shows the picture unchanged, with the
        // size as the host passed it.
        const int n = factor_of(mode);
        *out_w = n != 0 ? enlarged(n, s.w, s.cap_w) : s.w;
        *out_h = n != 0 ? enlarged(n, s.h, s.cap_h) : s.h;
        if (n != 0) {
            expected.w = *out_w;
            expected.h = *out_h;
        }
    }
    if (std::memcmp(&expected, &after, sizeof expected) == 0) return "";
    std::ostringstream text;
    text << "the record is not as expected: w " << after.w << " h " << after.h << " (expected "
         << expected.w << " " << expected.h << ")"
         << (after.ycp_edit == expected.ycp_edit ? "" : ", buffers not as expected");
    return text.str();
}

// Every cell of the first out_h rows' first out_w columns written, every
// other cell of the buffer's `cells` and both guards as they were.
inline std::string destination_breach(const std::vector<PIXEL_YC>& storage, const clamped_sizes& s,
                                      std::size_t cells, int out_w, int out_h,
                                      const PIXEL_YC& untouched) {
    const std::size_t first = guarded_buffer::GUARD_CELLS;
    for (std::size_t k = 0; k < storage.size(); ++k) {
        const bool written = storage[k] != untouched;
        if (k < first || k >= first + cells) {
            if (written) return "a destination guard cell was written";
            continue;
        }
        const int x = static_cast<int>((k - first) % s.cap_w);
        const int y = static_cast<int>((k - first) / s.cap_w);
        const bool inside = x < out_w && y < out_h;
        if (written != inside) {
            std::ostringstream text;
            text << "destination cell (" << x << ", " << y << ") " << (inside ? "inside" : "outside")
                 << " the enlarged " << out_w << "x" << out_h << " picture was "
                 << (written ? "written" : "not written");
            return text.str();
        }
    }
    return "";
}

// The output against the mode's plain reference, worked out from the
// picture's cells under the frame's clamped tolerances; a value that names
// no mode shows the picture unchanged.
inline std::string pixel_breach(const frame_case& c, const std::vector<PIXEL_YC>& storage,
                                const clamped_sizes& s, int out_w, int out_h) {
    if (out_w == 0 || out_h == 0) return "";
    plain::picture picture{s.w, s.h, {}};
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            picture.px.push_back(
                source_cell(c, s, static_cast<std::size_t>(y) * s.cap_w + x, false));
    const yc_tolerances t{clamped_track(c, 1), clamped_track(c, 2), clamped_track(c, 3)};
    const int mode = clamped_track(c, 0);
    const plain::picture want =
        factor_of(mode) == 0 ? picture : plain::mode_output(mode, picture, s.cap_w, s.cap_h, t);
    if (want.w != out_w || want.h != out_h) return "the plain reference has another size";
    for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x) {
            const PIXEL_YC& got =
                storage[guarded_buffer::GUARD_CELLS + static_cast<std::size_t>(y) * s.cap_w + x];
            const PIXEL_YC& expected = want.px[static_cast<std::size_t>(y) * out_w + x];
            if (got == expected) continue;
            std::ostringstream text;
            text << "pixel (" << x << ", " << y << ") is {" << got.y << ", " << got.cb << ", "
                 << got.cr << "}, the plain reference {" << expected.y << ", " << expected.cb
                 << ", " << expected.cr << "}";
            return text.str();
        }
    return "";
}

// Runs the case once and checks everything but the independence from the
// cells outside the picture.
inline frame_run run_frame(standin_host& host, const frame_case& c, bool vary_outside) {
    const clamped_sizes s = clamp_sizes(c);
    const auto cells = static_cast<std::size_t>(buffer_cells(c, s));
    const PIXEL_YC untouched = untouched_pixel(c, s, cells);
    guarded_buffer src(cells, untouched), dst(cells, untouched);
    for (std::size_t i = 0; i < cells; ++i) src.data()[i] = source_cell(c, s, i, vary_outside);
    const std::vector<PIXEL_YC> src_before = src.storage();

    const frame_observation seen = process(host, c, src, dst);

    frame_run run;
    run.destination = dst.storage();
    int out_w = 0, out_h = 0;
    if (!std::equal(src.storage().begin(), src.storage().end(), src_before.begin()))
        run.breach = "the source buffer or its guards were written";
    if (run.breach.empty()) run.breach = outcome_breach(c, seen, host.info, &out_w, &out_h);
    if (run.breach.empty())
        run.breach = destination_breach(run.destination, s, cells, out_w, out_h, untouched);
    if (run.breach.empty() && !vary_outside)
        run.breach = pixel_breach(c, run.destination, s, out_w, out_h);
    if (!run.breach.empty()) run.breach = describe(c) + run.breach;
    return run;
}

// Runs the case twice, the second time with every source cell outside the
// picture changed; returns an empty string when the contract held.
inline std::string check_frame(standin_host& host, const frame_case& c) {
    if (!fits_buffers(c)) return describe(c) + "the case's buffers would be too large to check";
    const frame_run plain = run_frame(host, c, false);
    if (!plain.breach.empty()) return plain.breach;
    const frame_run varied = run_frame(host, c, true);
    if (!varied.breach.empty()) return varied.breach;
    if (!std::equal(plain.destination.begin(), plain.destination.end(),
                    varied.destination.begin()))
        return describe(c) +
               "the output depends on source cells outside the picture";
    return "";
}

}  // namespace frame_contract
