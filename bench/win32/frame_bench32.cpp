// The per-frame benchmark of the shipped module: a 32-bit Windows host
// (run under Wine) that loads dotmag.auf as the e2e test host does and
// times the modes that the portable benchmark wrote, on its frames, at 1
// and 8 of its worker threads.
// Usage: frame_bench32 PLUGIN_FOLDER FRAMES_FILE TIMINGS_FILE [MODES]
// (MODES as "2,8"; every mode when left out).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "bench/frame_file.h"
#include "bench/frame_timing.h"
#include "tests/e2e/winhost_support.h"

namespace {

// The editor's services as the test host offers them, with this many
// worker threads.
void offer_workers(int workers, void* context) {
    set_services(static_cast<loaded_filter*>(context),
                 service_offer{"timed", workers, CURRENT_HOST_BUILD, true, false});
}

BOOL process_in_filter(FILTER_PROC_INFO* info, void* context) {
    FILTER* fp = &static_cast<loaded_filter*>(context)->filter;
    return fp->func_proc(fp, info);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s PLUGIN_FOLDER FRAMES_FILE TIMINGS_FILE [MODES]\n", argv[0]);
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    bench_frames frames;
    if (!read_frame_file(argv[2], &frames)) {
        std::fprintf(stderr, "frame_bench32: cannot read %s\n", argv[2]);
        return 1;
    }
    const char* const mode_list = argc == 5 ? argv[4] : "";
    std::vector<frame_mode> modes;
    if (!parse_modes(mode_list, frames.modes, &modes)) {
        std::fprintf(stderr, "frame_bench32: \"%s\" names no mode of %s\n", mode_list, argv[2]);
        return 2;
    }
    static loaded_filter filter;
    if (!load_module(argv[1], &filter) || !request_table(&filter, nullptr)) {
        std::fprintf(stderr, "frame_bench32: dotmag.auf does not load from %s\n", argv[1]);
        return 1;
    }
    // The time is the frame's work alone: no title is written.
    g_host.saving = true;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    std::printf("32-bit host: %lu processors\n",
                static_cast<unsigned long>(system.dwNumberOfProcessors));
    const std::vector<mode_timing> timings =
        time_modes(&filter.filter, nullptr, frames.sources, modes,
                   {offer_workers, process_in_filter, &filter});
    filter.filter.func_exit(&filter.filter);
    unload_module(&filter);
    std::ofstream out(argv[3]);
    write_timings(out, timings);
    out.close();
    if (!out) {
        std::fprintf(stderr, "frame_bench32: cannot write %s\n", argv[3]);
        return 1;
    }
    for (const mode_timing& t : timings)
        if (t.failed) return 1;
    return 0;
}
