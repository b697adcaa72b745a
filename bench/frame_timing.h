// Per-frame timing of the module's func_proc in each mode, beside the
// memory limit timed just before each frame in the same process: the
// method both the portable (64-bit) and the 32-bit Windows benchmark hosts
// use, so that their tables compare.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bench/frame_file.h"
#include "host/filter_api.h"

// Frames timed per source and mode, at least; a sequence with more frames
// is timed on each of them.
constexpr int TIMED_FRAMES = 21;

// The worker counts every mode is timed at: one, and the many of the
// threads' targets.
constexpr int TIMED_WORKER_COUNTS[] = {1, 8};

// One mode on one source at a worker count: medians over the timed frames of the limit's and
// the frame's time per output pixel, of each frame's time divided by the
// limit's just before it and of the floor's time divided by that limit,
// and a hash of the first frame's output.
struct mode_timing {
    std::string source;
    int mode;
    int workers;
    double limit_ns_px, mode_ns_px, ratio, floor_ratio;
    std::uint64_t output_hash;
    bool failed;
};

// What the timing asks of the host: to offer the module this many
// workers, and to run fp->func_proc on a frame's record as it would;
// `context` is the host's own.
struct timing_host {
    void (*offer_workers)(int workers, void* context);
    BOOL (*process)(FILTER_PROC_INFO* info, void* context);
    void* context;
};

// At each of TIMED_WORKER_COUNTS, each of `modes` on every source, after
// one untimed pass of the first mode on the first source,
// through the host's func_proc (track 0 of fp is the mode; the other tracks
// stay as they are). For each frame: the caches are
// flushed, the limit writes the enlarged frame (every row a copy of one
// enlarged row that stays in the cache) into a buffer of its own and is
// timed; the caches are flushed again, the picture is placed in the host's
// edit buffer, as a host places a decoded frame, and the floor is timed:
// each row of the placed picture read and its output rows written with
// plain vector stores, nothing enlarged. Then, flushed and placed once
// more, func_proc is timed.
// The buffers fit the enlarged picture; editp is handed to the callback.
std::vector<mode_timing> time_modes(FILTER* fp, void* editp,
                                    const std::vector<bench_source>& sources,
                                    const std::vector<frame_mode>& modes, const timing_host& host);

// The timings at one worker count, in their order.
std::vector<mode_timing> timings_at(const std::vector<mode_timing>& timings, int workers);

// The modes of `all` that a list of numbers such as "2,8" names; all of
// them for an empty text; false when an entry names none.
bool parse_modes(const std::string& text, const std::vector<frame_mode>& all,
                 std::vector<frame_mode>* modes);

// One line per timing, tab-separated.
void write_timings(std::ostream& out, const std::vector<mode_timing>& timings);
// False when a line does not parse.
bool read_timings(const std::string& path, std::vector<mode_timing>* timings);

// The table of ratios: a row per mode of `modes`, after the modes of each
// factor a row of its limit and one of its floor; per source the ratio of
// each set of timings (titled by `titles`), the limit's ns per pixel and
// the floor's ratio to the limit; cells whose outputs differ from the
// first set's are marked "*".
void print_timing_table(std::ostream& out, const std::vector<frame_mode>& modes,
                        const std::vector<std::string>& titles,
                        const std::vector<std::vector<mode_timing>>& sets);

// Per build (titled by `titles`), the speed-up of its many workers over
// one: the median frame time at 1 worker over that at the most workers.
void print_speedup_table(std::ostream& out, const std::vector<frame_mode>& modes,
                         const std::vector<std::string>& titles,
                         const std::vector<std::vector<mode_timing>>& builds);
