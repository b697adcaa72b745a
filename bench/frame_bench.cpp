// The per-frame benchmark of the portable (64-bit) build, and the file of
// frames that the 32-bit benchmark host reads.
//   dotmag_frame_bench write FRAMES_FILE
//       writes the benchmark sources (bench/sources.h) to the file.
//   dotmag_frame_bench run FRAMES_FILE [TIMINGS_32 [MODES]]
//       times every mode (or the MODES, as "2,8") on the file's frames in
//       the stand-in host and prints the table; with the 32-bit host's
//       timings (or "-" for none), both side by side.
#include <iostream>
#include <string>
#include <vector>

#include "bench/frame_file.h"
#include "bench/frame_timing.h"
#include "bench/sources.h"
#include "host/module.h"
#include "standin/standin_host.h"
#include "tools/tool_error.h"

namespace {

int write_frames(const std::string& path) {
    std::vector<bench_source> sources;
    try {
        sources = load_sources();
    } catch (const tool_error& e) {
        std::cerr << "dotmag_frame_bench: " << e.what() << "\n";
        return 2;
    }
    if (!write_frame_file(path, sources)) {
        std::cerr << "dotmag_frame_bench: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

int run(const std::string& frames_path, const std::string& timings_32,
        const std::vector<int>& modes) {
    std::vector<bench_source> sources;
    if (!read_frame_file(frames_path, &sources)) {
        std::cerr << "dotmag_frame_bench: cannot read " << frames_path << "\n";
        return 1;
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
    const std::vector<mode_timing> ours = time_modes(&host.filter, &host, sources, modes);
    standin_exit(host);
    if (theirs.empty()) {
        print_timing_table(std::cout, {"64-bit"}, {ours});
    } else {
        print_timing_table(std::cout, {"32-bit", "64-bit"}, {theirs, ours});
    }
    for (const mode_timing& t : ours)
        if (t.failed) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 3) return write_frames(argv[2]);
    std::vector<int> modes;
    if (command == "run" && argc >= 3 && argc <= 5 && parse_modes(argc == 5 ? argv[4] : "", &modes))
        return run(argv[2], argc >= 4 && std::string(argv[3]) != "-" ? argv[3] : "", modes);
    std::cerr << "usage: dotmag_frame_bench write FRAMES_FILE\n"
                 "       dotmag_frame_bench run FRAMES_FILE [TIMINGS_32 [MODES]]\n";
    return 2;
}
