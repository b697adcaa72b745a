/*
 * Times modes through a host's callbacks and prints the results as tables. For each frame,
 * time_mode measures a cached row copy (the limit), a bare load and store pass (the floor) and the
 * mode itself, each after a cache flush, and keeps medians. time_modes repeats this over worker
 * counts, sources and modes. The records can be written as tab-separated lines and read back, so
 * that sets from several builds share one table. The tables find records by source title and mode
 * number, which must therefore agree between the sets.
 */
#include "bench/frame_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "frame/sse2.h"

namespace {

// More than the last-level cache of the machines we measure on.
constexpr std::size_t FLUSH_BYTES = std::size_t{64} << 20;

// Volatile, so that the byte stored here counts as used and the buffer's writes are not dropped as
// dead.
volatile unsigned char g_flush_sink;

// Writes a buffer larger than the caches, which evicts what they held.
void flush_caches() {
    // Static, so the buffer is allocated once and later calls only write it.
    static std::vector<unsigned char> buffer(FLUSH_BYTES);
    static unsigned round = 0;
    ++round;
    std::memset(buffer.data(), static_cast<int>(round & 0xFF), buffer.size());
    // Reads another byte each round, 4093 and then 8186; the remainder keeps the index inside the
    // buffer.
    g_flush_sink = buffer[round * 4093 % buffer.size()];
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, since sorting must not disturb the caller's order. The list must not be empty. An
// even count gives the mean of the middle two: 1, 2, 3, 10 gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Takes the hash so far and returns it continued, so chained calls give the same value as one call
// over all the bytes joined.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// The callback's result, the picture's size and its cells.
std::uint64_t output_hash(BOOL result, const FILTER_PROC_INFO& info) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const std::int32_t header[] = {result, info.w, info.h};
    hash = fnv1a(header, sizeof header, hash);
    // Rows lie max_w cells apart but only the first w of each are hashed, so leftovers beyond the
    // picture cannot make two builds differ. Size and pointer are read from info as the callback
    // left them.
    for (int y = 0; y < info.h; ++y)
        hash = fnv1a(info.ycp_edit + static_cast<std::size_t>(y) * info.max_w,
                     sizeof(PIXEL_YC) * static_cast<std::size_t>(info.w), hash);
    return hash;
}

// The cheapest write of the enlarged frame: every output row a copy of the
// source's first row enlarged, made beforehand so that it is in the cache.
double time_limit(const bench_source& s, const std::vector<PIXEL_YC>& frame, int n,
                  std::vector<PIXEL_YC>& out) {
    const std::size_t stride = static_cast<std::size_t>(n) * s.w;
    std::vector<PIXEL_YC> row(stride);
    // Each source cell is repeated n times: for n = 2, x = 0, 1, 2, 3 takes cells 0, 0, 1, 1. This
    // is done before the clock starts.
    for (std::size_t x = 0; x < stride; ++x) row[x] = frame[x / n];
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t y = 0; y < static_cast<std::size_t>(n) * s.h; ++y)
        std::memcpy(out.data() + y * stride, row.data(), stride * sizeof(PIXEL_YC));
    return seconds_since(start);
}

volatile int g_floor_sink;

// The least any mode must do with the placed picture: read each source row
// at the host's stride and write its n output rows with 16-byte stores
// (no cell is enlarged, and a row's last bytes short of 16 are left out).
// Each row's stores hold the sum of its loads, so that no load is dropped.
double time_floor(const bench_source& s, const PIXEL_YC* edit, int n, std::vector<PIXEL_YC>& out) {
    const std::size_t stride = static_cast<std::size_t>(n) * s.w;
    const std::size_t row_bytes = sizeof(PIXEL_YC) * s.w, out_bytes = sizeof(PIXEL_YC) * stride;
    __m128i sum = _mm_setzero_si128();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t y = 0; y < static_cast<std::size_t>(s.h); ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(edit + y * stride);
        // The sum runs on from row to row, which makes the stores below depend on the loads and
        // keeps the reading in the measured time.
        for (std::size_t k = 0; k + 16 <= row_bytes; k += 16) sum = _mm_add_epi32(sum, load_unaligned(row + k));
        for (std::size_t r = 0; r < static_cast<std::size_t>(n); ++r) {
            // Source row y fills output rows y * n to y * n + n - 1: for y = 3 and n = 2, rows 6
            // and 7.
            auto* line = reinterpret_cast<unsigned char*>(out.data() + (y * n + r) * stride);
            for (std::size_t k = 0; k + 16 <= out_bytes; k += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + k), sum);
        }
    }
    // The clock is read before the sink is written, so that store is not timed.
    const double time = seconds_since(start);
    g_floor_sink = _mm_cvtsi128_si32(sum);
    return time;
}

mode_timing time_mode(FILTER* fp, void* editp, const timing_host& host, const bench_source& s,
                      const frame_mode& mode, int workers) {
    const int n = mode.factor;
    const std::size_t cells = static_cast<std::size_t>(n) * n * s.w * s.h;
    std::vector<PIXEL_YC> edit(cells), temp(cells), limit(cells);
    // A still picture is timed TIMED_FRAMES times and a short sequence starts again from its first
    // frame, while a longer one runs through once. The source needs at least one frame.
    const int count = std::max(TIMED_FRAMES, static_cast<int>(s.frames.size()));
    std::vector<double> limit_times, mode_times, ratios, floor_ratios;
    mode_timing t{source_title(s), mode.number, workers, 0, 0, 0, 0, 0, false};
    // The first track selects the mode, so it must be set before the callback runs.
    fp->track[0] = mode.number;
    for (int k = 0; k < count; ++k) {
        const std::vector<PIXEL_YC>& frame = s.frames[k % s.frames.size()];
        flush_caches();
        const double limit_time = time_limit(s, frame, n, limit);
        // The floor and the mode both start from a flush followed by a fresh placement of the
        // picture, so that they meet the caches in the same state. The placement also replaces
        // what the previous frame's call left in edit.
        flush_caches();
        place_picture(s, frame, edit.data(), n * s.w);
        // The limit's buffer serves again as output, since its content is never read.
        floor_ratios.push_back(time_floor(s, edit.data(), n, limit) / limit_time);
        flush_caches();
        place_picture(s, frame, edit.data(), n * s.w);
        // Filled anew for every frame, because the callback may exchange the two buffers and
        // enlarge w and h. The size starts as the source's, while max_w and max_h already give
        // room for the enlarged picture.
        FILTER_PROC_INFO info{};
        info.ycp_edit = edit.data();
        info.ycp_temp = temp.data();
        info.w = s.w;
        info.h = s.h;
        info.max_w = n * s.w;
        info.max_h = n * s.h;
        info.editp = editp;
        const auto start = std::chrono::steady_clock::now();
        const BOOL result = host.process(&info, host.context);
        const double mode_time = seconds_since(start);
        // Only the first frame is hashed, after the clock has been read. Builds can be compared by
        // it because each starts on the source's frame 0.
        if (k == 0) t.output_hash = output_hash(result, info);
        // One failed frame marks the whole timing as failed.
        t.failed = t.failed || result != 1;
        limit_times.push_back(limit_time);
        mode_times.push_back(mode_time);
        ratios.push_back(mode_time / limit_time);
    }
    // Per output pixel, not source pixel: a median of 0.002 s over 1000000 cells gives 2 ns.
    t.limit_ns_px = median(limit_times) * 1e9 / static_cast<double>(cells);
    t.mode_ns_px = median(mode_times) * 1e9 / static_cast<double>(cells);
    // The median of the frames' own ratios, not the ratio of the medians. Limits 1, 2, 4 with mode
    // times 3, 4, 20 give ratios 3, 2, 5 and so 3, where the medians would give 4 / 2 = 2. Pairing
    // each frame with its own limit evens out drifts in the machine's speed.
    t.ratio = median(ratios);
    t.floor_ratio = median(floor_ratios);
    return t;
}

std::string two_places(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Returns the first match, where workers = 0 accepts any count. The pointer leads into the set and
// holds only while the set is unchanged.
const mode_timing* find_timing(const std::vector<mode_timing>& set, const std::string& source,
                               int mode, int workers = 0) {
    for (const mode_timing& t : set)
        if (t.source == source && t.mode == mode && (workers == 0 || t.workers == workers))
            return &t;
    return nullptr;
}

// Keeps the order of first appearance, which becomes the order of the columns.
std::vector<std::string> sources_of(const std::vector<mode_timing>& set) {
    std::vector<std::string> sources;
    for (const mode_timing& t : set)
        if (std::find(sources.begin(), sources.end(), t.source) == sources.end())
            sources.push_back(t.source);
    return sources;
}

// The head of a table: a column per source and title.
void print_columns(std::ostream& out, const std::vector<std::string>& sources,
                   const std::vector<std::string>& titles) {
    // Rows must print their cells in this same nesting, titles within sources. The caller has
    // already written the line's first bar.
    for (const std::string& source : sources)
        for (const std::string& title : titles) out << " | " << source << " " << title;
    out << " |\n|---|";
    for (std::size_t i = 0; i < sources.size() * titles.size(); ++i) out << "---:|";
    out << "\n";
}

std::string mode_title(const frame_mode& mode) {
    return std::to_string(mode.number) + " " + mode.name;
}

// The rows of the table: a mode's, or its factor's limit or floor.
enum class table_row { mode, limit, floor };

// The cell of one set: the mode's ratio, the limit's ns per pixel or the
// floor's ratio to the limit.
std::string cell_text(const mode_timing* t, const mode_timing* first, table_row kind) {
    // The order matters: limit and floor are measured without the callback, so they are shown even
    // when the mode failed. Only a mode's own row can say "failed".
    if (t == nullptr) return "-";
    if (kind == table_row::limit) return two_places(t->limit_ns_px);
    if (kind == table_row::floor) return two_places(t->floor_ratio);
    if (t->failed) return "failed";
    // Without a timing in the first set there is nothing to compare with, so no star is given; the
    // first set never differs from itself.
    const bool differs = first != nullptr && first->output_hash != t->output_hash;
    return two_places(t->ratio) + (differs ? " *" : "");
}

}  // namespace

std::vector<mode_timing> time_modes(FILTER* fp, void* editp,
                                    const std::vector<bench_source>& sources,
                                    const std::vector<frame_mode>& modes, const timing_host& host) {
    std::vector<mode_timing> timings;
    // The first cell of a run read up to half again its value in paired
    // runs: the first mode runs once on the first source beforehand, its
    // timing dropped, so that no cell pays for the process's first frames.
    if (!sources.empty() && !modes.empty()) {
        host.offer_workers(TIMED_WORKER_COUNTS[0], host.context);
        time_mode(fp, editp, host, sources.front(), modes.front(), TIMED_WORKER_COUNTS[0]);
    }
    // The host is told the count before any timing at it, as time_mode only records the number.
    // The results are ordered by count, then source, then mode.
    for (const int count : TIMED_WORKER_COUNTS) {
        host.offer_workers(count, host.context);
        for (const bench_source& s : sources)
            for (const frame_mode& mode : modes)
                timings.push_back(time_mode(fp, editp, host, s, mode, count));
    }
    return timings;
}

std::vector<mode_timing> timings_at(const std::vector<mode_timing>& timings, int workers) {
    std::vector<mode_timing> at;
    for (const mode_timing& t : timings)
        if (t.workers == workers) at.push_back(t);
    return at;
}

bool parse_modes(const std::string& text, const std::vector<frame_mode>& all,
                 std::vector<frame_mode>* modes) {
    if (text.empty()) {
        *modes = all;
        // An empty text means every mode, which still fails when there are none.
        return !modes->empty();
    }
    modes->clear();
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, ',');) {
        const auto named = std::find_if(all.begin(), all.end(), [&](const frame_mode& m) {
            // Compared as text, so "08" or " 8" names no mode, and neither does the empty entry in
            // "2,,8". The list keeps the order given, repeats included.
            return std::to_string(m.number) == entry;
        });
        if (named == all.end()) return false;
        modes->push_back(*named);
    }
    return !modes->empty();
}

void write_timings(std::ostream& out, const std::vector<mode_timing>& timings) {
    // Fields are written in the order in which read_timings takes them. Times and ratios keep six
    // significant digits (12.345678 becomes 12.3457), but the hash is written in full, since it is
    // compared for equality. The switch back to decimal matters for the numbers that follow.
    for (const mode_timing& t : timings)
        out << t.source << '\t' << t.mode << '\t' << t.workers << '\t' << std::setprecision(6) << t.limit_ns_px << '\t'
            << t.mode_ns_px << '\t' << t.ratio << '\t' << t.floor_ratio << '\t' << std::hex << t.output_hash << std::dec
            << '\t' << (t.failed ? 1 : 0) << '\n';
}

bool read_timings(const std::string& path, std::vector<mode_timing>* timings) {
    std::ifstream in(path);
    if (!in) return false;
    timings->clear();
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        mode_timing t{};
        int failed = 0;
        // The title contains a space, so it is cut at the tab; the other fields are split at white
        // space. A blank line or a missing field makes the whole read fail, while an empty file
        // gives an empty list and true.
        if (!std::getline(fields, t.source, '\t') ||
            !(fields >> t.mode >> t.workers >> t.limit_ns_px >> t.mode_ns_px >> t.ratio >> t.floor_ratio >> std::hex >>
              t.output_hash >> std::dec >> failed))
            return false;
        t.failed = failed != 0;
        timings->push_back(t);
    }
    return true;
}

void print_timing_table(std::ostream& out, const std::vector<frame_mode>& modes,
                        const std::vector<std::string>& titles,
                        const std::vector<std::vector<mode_timing>>& sets) {
    // There must be at least one set. The first one decides which sources get columns and is the
    // reference for the stars; titles and sets go together by index.
    const std::vector<std::string> sources = sources_of(sets.front());
    out << "\nmedian of each frame's time / the limit's just before it (" << TIMED_FRAMES
        << "+ frames); limit rows: ns per output pixel; floor rows: the floor's time / the limit's\n\n|";
    print_columns(out, sources, titles);
    // The row of a mode, or of its factor's limit or floor, taken from the
    // first timing of a mode of that factor.
    auto row = [&](const std::string& heading, auto timing_of, table_row kind) {
        out << "| " << heading << " |";
        for (const std::string& source : sources) {
            const mode_timing* first = timing_of(sets.front(), source);
            for (const std::vector<mode_timing>& set : sets)
                out << " " << cell_text(timing_of(set, source), first, kind) << " |";
        }
        out << "\n";
    };
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const int factor = modes[i].factor;
        auto of_factor = [&](const std::vector<mode_timing>& set, const std::string& source) {
            const mode_timing* found = nullptr;
            // A set may hold only some of the modes, so the search goes on through the following
            // modes of the same factor: if modes 1 to 3 share a factor and only 3 was timed, its
            // limit and floor are shown.
            for (std::size_t k = i; found == nullptr && k < modes.size() && modes[k].factor == factor; ++k)
                found = find_timing(set, source, modes[k].number);
            return found;
        };
        // Limit and floor rows appear where the factor changes, so modes of one factor should
        // stand together in the list.
        if (i == 0 || modes[i - 1].factor != factor) {
            row("limit " + std::to_string(factor) + "x", of_factor, table_row::limit);
            row("floor " + std::to_string(factor) + "x", of_factor, table_row::floor);
        }
        row(mode_title(modes[i]),
            [&](const std::vector<mode_timing>& set, const std::string& source) {
                return find_timing(set, source, modes[i].number);
            },
            table_row::mode);
    }
    out << "\n* output differs from the " << titles.front() << " build's\n";
}

void print_speedup_table(std::ostream& out, const std::vector<frame_mode>& modes,
                         const std::vector<std::string>& titles,
                         const std::vector<std::vector<mode_timing>>& builds) {
    // The first and last worker counts are compared; counts between them do not enter this table.
    const int one = TIMED_WORKER_COUNTS[0], many = std::end(TIMED_WORKER_COUNTS)[-1];
    const std::vector<std::string> sources = sources_of(builds.front());
    out << "\nspeed-up: median frame time at " << one << " worker over that at " << many
        << " workers\n\n|";
    print_columns(out, sources, titles);
    for (const frame_mode& mode : modes) {
        out << "| " << mode_title(mode) << " |";
        for (const std::string& source : sources)
            for (const std::vector<mode_timing>& build : builds) {
                // Both times are per pixel of the same output size, so their quotient is that of
                // the frame times: 3.0 ns over 0.5 ns gives 6.00. A missing or failed timing on
                // either side gives "-", as does a zero divisor.
                const mode_timing* slow = find_timing(build, source, mode.number, one);
                const mode_timing* fast = find_timing(build, source, mode.number, many);
                out << " "
                    << (slow && fast && !slow->failed && !fast->failed && fast->mode_ns_px > 0
                            ? two_places(slow->mode_ns_px / fast->mode_ns_px)
                            : "-")
                    << " |";
            }
        out << "\n";
    }
}
