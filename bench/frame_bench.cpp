// The per-frame benchmark of the portable (64-bit) build, and the file of
// frames that the 32-bit benchmark host reads.
//   dotmag_frame_bench write FRAMES_FILE
//       writes the module's modes (engine/modes.h) and the benchmark
//       sources (bench/sources.h) to the file.
//   dotmag_frame_bench run FRAMES_FILE [TIMINGS_32 [MODES]]
//       times every mode of the file (or the MODES, as "2,8") on its frames in
//       the stand-in host and prints the table; with the 32-bit host's
//       timings (or "-" for none), both side by side.
#include <iostream>
#include <string>
#include <vector>

#include "bench/frame_file.h"
#include "bench/frame_timing.h"
#include "bench/sources.h"
#include "engine/modes.h"
#include "host/module.h"
#include "standin/standin_host.h"
#include "tools/tool_error.h"

namespace {

std::vector<frame_mode> table_modes() {
    std::vector<frame_mode> list;
    for (const mode_entry& m : modes())
        list.push_back({static_cast<int>(list.size()) + 1, m.name, m.factor});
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
    const std::vector<mode_timing> ours = time_modes(&host.filter, &host, frames.sources, chosen);
    standin_exit(host);
    if (theirs.empty()) {
        print_timing_table(std::cout, frames.modes, {"64-bit"}, {ours});
    } else {
        print_timing_table(std::cout, frames.modes, {"32-bit", "64-bit"}, {theirs, ours});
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
