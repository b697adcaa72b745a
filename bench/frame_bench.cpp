// The per-frame benchmark of the portable (64-bit) build, and the file of
// frames that the 32-bit benchmark host reads.
//   dotmag_frame_bench write FRAMES_FILE
//       writes the module's modes (engine/modes.h) and the benchmark
//       sources (bench/sources.h) to the file.
//   dotmag_frame_bench run FRAMES_FILE [TIMINGS_32 [MODES]]
//       times every mode of the file (or the MODES, as "2,8") on its frames in
//       the stand-in host at 1 and 8 workers of its pool and prints the
//       machine's cores and load, the table and the speed-ups; with the
//       32-bit host's timings (or "-" for none), both side by side.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/art_shares.h"
#include "bench/frame_file.h"
#include "bench/frame_timing.h"
#include "bench/sources.h"
#include "engine/modes.h"
#include "host/module.h"
#include "standin/standin_host.h"
#include "platform/worker_pool.h"
#include "tools/tool_error.h"

namespace {

std::vector<frame_mode> table_modes() {
    std::vector<frame_mode> list;
    for (const mode_entry& m : modes())
        list.push_back({static_cast<int>(list.size()) + 1, m.name, m.kernel->factor});
    return list;
}

int write_frames(const std::string& path) {
    bench_frames frames{table_modes(), {}};
    try {
        frames.sources = load_sources();
    } catch (const tool_error& e) {
        std::cerr << "dotmag_frame_bench: " << e.what() << "\n";
        return 2;
    }
    if (!write_frame_file(path, frames)) {
        std::cerr << "dotmag_frame_bench: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

void offer_standin_workers(int workers, void* context) {
    static_cast<standin_host*>(context)->workers = workers;
}

BOOL process_on_standin(FILTER_PROC_INFO* info, void* context) {
    return standin_process_record(*static_cast<standin_host*>(context), info);
}

// The machine as the run found it: its cores and the load from other jobs.
void print_machine(std::ostream& out) {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    out << "64-bit host: " << machine_cores() << " cores, load average " << one << " " << five
        << " " << fifteen << "\n";
}

// The table of every build and worker count, then the speed-ups.
void print_tables(const std::vector<frame_mode>& modes, const std::vector<std::string>& builds,
                  const std::vector<std::vector<mode_timing>>& timings) {
    std::vector<std::string> titles;
    std::vector<std::vector<mode_timing>> sets;
    for (const int workers : TIMED_WORKER_COUNTS)
        for (std::size_t b = 0; b < builds.size(); ++b) {
            titles.push_back(builds[b] + " " + std::to_string(workers) + "w");
            sets.push_back(timings_at(timings[b], workers));
        }
    print_timing_table(std::cout, modes, titles, sets);
    print_speedup_table(std::cout, modes, builds, timings);
}

std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", 100 * share);
    return text;
}

// What kind of art each source is (its first frame); the headline sources
// are the detailed ones.
void print_shares(std::ostream& out, const std::vector<bench_source>& sources) {
    out << "\n| source | flat | new | detailed |\n|---|---:|---:|---|\n";
    for (const bench_source& s : sources) {
        const art_shares shares = shares_of(s.frames.front(), s.w, s.h);
        out << "| " << source_title(s) << " | " << percent(shares.flat) << " | "
            << percent(shares.fresh) << " | " << (is_detailed(shares) ? "yes" : "no") << " |\n";
    }
}

const char* const USAGE =
    "usage: dotmag_frame_bench write FRAMES_FILE\n"
    "       dotmag_frame_bench run FRAMES_FILE [TIMINGS_32 [MODES]]\n";

int run(const std::string& frames_path, const std::string& timings_32,
        const std::string& mode_list) {
    bench_frames frames;
    if (!read_frame_file(frames_path, &frames)) {
        std::cerr << "dotmag_frame_bench: cannot read " << frames_path << "\n";
        return 1;
    }
    std::vector<frame_mode> chosen;
    if (!parse_modes(mode_list, frames.modes, &chosen)) {
        std::cerr << USAGE;
        return 2;
    }
    std::vector<mode_timing> theirs;
    if (!timings_32.empty() && !read_timings(timings_32, &theirs)) {
        std::cerr << "dotmag_frame_bench: cannot read " << timings_32 << "\n";
        return 1;
    }
    standin_host host;
    standin_load(host, GetFilterTable());
    // The time is the frame's work alone: no title is written.
    host.saving = true;
    print_machine(std::cout);
    const std::vector<mode_timing> ours = time_modes(&host.filter, &host, frames.sources, chosen,
                                                     {offer_standin_workers, process_on_standin, &host});
    standin_exit(host);
    print_machine(std::cout);
    print_shares(std::cout, frames.sources);
    if (theirs.empty()) {
        print_tables(frames.modes, {"64-bit"}, {ours});
    } else {
        print_tables(frames.modes, {"32-bit", "64-bit"}, {theirs, ours});
    }
    for (const mode_timing& t : ours)
        if (t.failed) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 3) return write_frames(argv[2]);
    if (command == "run" && argc >= 3 && argc <= 5)
        return run(argv[2], argc >= 4 && std::string(argv[3]) != "-" ? argv[3] : "",
                   argc == 5 ? argv[4] : "");
    std::cerr << USAGE;
    return 2;
}
