// The video benchmarks: `dotmag video` as users run it, next to the
// cheapest possible run of the same stream (reading it and writing its
// planes replicated with row copies) and to the module alone, in one
// process; then the ratios of the run. The clip is written to a file once
// and every run reads it and writes to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/video_clip.h"
#include "tools/arguments.h"
#include "tools/module_session.h"
#include "tools/tool_error.h"
#include "tools/video_command.h"
#include "tools/y4m_planes.h"
#include "tools/y4m_stream.h"

namespace {

// A clip written to a file, and its frames.
struct clip_file {
    std::string size;  // "320x240"
    std::string path;
    long frames;
};

void count_frames(benchmark::State& state, const clip_file& clip) {
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(clip.frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reads the stream and writes its planes enlarged N times: each output row
// is the input row with each sample stored N times at once, copied N times.
template <int N>
void bench_pipe_limit(benchmark::State& state, const clip_file& clip) {
    constexpr int n = N;
    for (auto _ : state) {
        std::FILE* in = std::fopen(clip.path.c_str(), "rb");
        const int out = ::open("/dev/null", O_WRONLY);
        use_large_reads(in);
        y4m_header header;
        read_stream_header(in, &header);
        const frame_layout small = frame_layout_of(header.format);
        y4m_format big_format = header.format;
        big_format.width *= n;
        big_format.height *= n;
        const frame_layout big = frame_layout_of(big_format);
        std::vector<unsigned char> planes(big.bytes);
        y4m_frame frame;
        std::string problem;
        while (read_frame_header(in, &frame, &problem) == frame_read::frame &&
               read_frame_data(in, small.bytes, &frame, &problem) == frame_read::frame) {
            const plane_rows& from = small.frame_rows;
            const plane_rows& to = big.frame_rows;
            for (int p = 0; p < 3; ++p)
                for (int y = 0; y < small.planes[p].height; ++y) {
                    const unsigned char* row = plane_row(frame.data.data(), from, p, y);
                    unsigned char* first = plane_row(planes.data(), to, p, y * n);
                    for (int x = 0; x < small.planes[p].width; ++x)
                        std::memset(first + x * n, row[x], n);
                    for (int copy = 1; copy < n; ++copy)
                        std::memcpy(first + copy * to.step[p], first, to.step[p]);
                }
            const std::string line = frame.header_line + "\n";
            if (::write(out, line.data(), line.size()) < 0 ||
                ::write(out, planes.data(), planes.size()) < 0)
                state.SkipWithError("cannot write /dev/null");
        }
        ::close(out);
        std::fclose(in);
    }
    count_frames(state, clip);
}

// `threads` 0: the tool's default, no --threads given.
void bench_tool(benchmark::State& state, const clip_file& clip, const char* mode, int threads) {
    const std::string t = std::to_string(threads);
    std::vector<const char*> argv = {"dotmag", "video", "--quiet", "--mode", mode};
    if (threads > 0) argv.insert(argv.end(), {"--threads", t.c_str()});
    argv.insert(argv.end(), {clip.path.c_str(), "/dev/null"});
    const tool_arguments arguments = parse_arguments(static_cast<int>(argv.size()), argv.data());
    for (auto _ : state) run_video_command(arguments);
    count_frames(state, clip);
}

// func_proc alone on every frame of the clip, decoded beforehand, with the
// host's workers of the tool's run it is set against.
void bench_module(benchmark::State& state, const clip_file& clip, const char* mode, int threads) {
    const std::string t = std::to_string(threads);
    const char* argv[] = {"dotmag", "video", "--mode", mode, "--threads", t.c_str()};
    const tool_arguments arguments = parse_arguments(6, argv);
    std::FILE* in = std::fopen(clip.path.c_str(), "rb");
    y4m_header header;
    read_stream_header(in, &header);
    const frame_layout layout = frame_layout_of(header.format);
    std::vector<yc_picture> pictures;
    y4m_frame frame;
    std::string problem;
    while (read_frame_header(in, &frame, &problem) == frame_read::frame &&
           read_frame_data(in, layout.bytes, &frame, &problem) == frame_read::frame) {
        pictures.push_back(yc_picture{header.format.width, header.format.height,
                                      std::vector<PIXEL_YC>(static_cast<std::size_t>(
                                          header.format.width * header.format.height))});
        decode_picture(layout, 0, frame.data.data(), view_of(pictures.back()));
    }
    std::fclose(in);
    module_session session(arguments.settings, arguments.threads);
    const frame_capacity capacity =
        fitting_capacity(arguments.settings.mode, header.format.width, header.format.height);
    std::vector<PIXEL_YC> result;
    for (auto _ : state)
        for (const yc_picture& picture : pictures) {
            const yc_view edit = begin_frame(session, picture.width, picture.height, capacity);
            for (int y = 0; y < picture.height; ++y)
                std::memcpy(edit.pixels + y * edit.stride,
                            picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                            picture.width * sizeof(PIXEL_YC));
            yc_view enlarged{};
            if (!process_frame(session, result, &enlarged)) state.SkipWithError("func_proc failed");
        }
    count_frames(state, clip);
}

// The console report as usual, keeping each benchmark's median time per frame.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds_per_frame;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.aggregate_name == "median";
            if (!median && run.run_type == Run::RT_Aggregate) continue;
            const auto found = run.counters.find("time_per_frame");
            if (found == run.counters.end()) continue;
            const std::string name = run.run_name.function_name;
            if (median || seconds_per_frame.count(name) == 0)
                seconds_per_frame[name] = found->second.value;
        }
    }
};

void print_ratios(const std::map<std::string, double>& t, int cores) {
    const auto ms = [&](const std::string& name) { return t.count(name) ? t.at(name) * 1e3 : 0.0; };
    std::printf("\n| run | ms per frame |\n|---|---:|\n");
    for (const auto& [name, seconds] : t) std::printf("| %s | %.3f |\n", name.c_str(), seconds * 1e3);
    const double limit = ms("pipe_limit/4x"), tool_4x = ms("tool/4x/threads:1");
    const double module_hq = ms("module/hq4x/threads:1"), tool_hq = ms("tool/hq4x/threads:1");
    const double tool_hq_all = ms("tool/hq4x/threads:" + std::to_string(cores));
    if (limit > 0 && tool_4x > 0)
        std::printf("\n4x --threads 1 / pipe limit: %.2f\n", tool_4x / limit);
    if (module_hq > 0 && tool_hq > 0)
        std::printf("hq4x --threads 1: the tool's own work / the module's time: %.2f\n",
                    (tool_hq - module_hq) / module_hq);
    if (tool_hq > 0 && tool_hq_all > 0)
        std::printf("hq4x --threads %d frame rate / --threads 1: %.2f\n", cores,
                    tool_hq / tool_hq_all);
    // Each default against the fastest count of the same runs.
    const std::string tail = "/default";
    for (const auto& [name, seconds] : t) {
        if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string prefix = name.substr(0, name.size() - tail.size()) + "/threads:";
        std::string fastest;
        for (const auto& [other, other_seconds] : t)
            if (other.rfind(prefix, 0) == 0 && (fastest.empty() || other_seconds < t.at(fastest)))
                fastest = other;
        if (!fastest.empty())
            std::printf("%s / the fastest count (%s): %.2f\n", name.c_str(),
                        fastest.substr(prefix.size()).c_str(), seconds / t.at(fastest));
    }
}

// Writes the clip to a file of its own; throws tool_error.
clip_file write_clip(int width, int height, int frames) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const clip_file clip{size,
                         "/tmp/dotmag_video_bench_" + std::to_string(::getpid()) + "_" + size + ".y4m",
                         frames};
    const std::string stream = bench_clip(width, height, frames);
    std::FILE* file = std::fopen(clip.path.c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(stream.data(), 1, stream.size(), file) == stream.size();
    if (file != nullptr) std::fclose(file);
    if (!written) throw tool_error(clip.path + ": cannot write");
    return clip;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The small clip carries every run, the large one the tool's thread
    // counts: the default must be as fast as any count at both sizes.
    std::vector<clip_file> clips;
    try {
        clips.push_back(write_clip(320, 240, 300));
        clips.push_back(write_clip(640, 480, 100));
    } catch (const tool_error& e) {
        std::cerr << "dotmag_video_bench: " << e.what() << "\n";
        for (const clip_file& clip : clips) std::remove(clip.path.c_str());
        return 2;
    }
    const clip_file& small = clips[0];
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    using timed_run = void (*)(benchmark::State&, const clip_file&, const char*, int);
    auto add = [](const std::string& name, timed_run run, const clip_file& clip, const char* mode,
                  int threads) {
        benchmark::RegisterBenchmark(name.c_str(), run, clip, mode, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    benchmark::RegisterBenchmark("pipe_limit/4x", bench_pipe_limit<4>, small)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The tool at counts up to every core and at its default, so that the
    // default can be held against each count.
    std::vector<int> counts;
    for (const int threads : {1, 2, 3, 4, 6, 8, cores})
        if (threads <= cores && std::find(counts.begin(), counts.end(), threads) == counts.end())
            counts.push_back(threads);
    for (const char* mode : {"4x", "hq4x"}) {
        for (const int threads : {1, cores})
            add("module/" + std::string(mode) + "/threads:" + std::to_string(threads), bench_module,
                small, mode, threads);
        for (const clip_file& clip : clips) {
            const std::string prefix =
                "tool/" + std::string(mode) + (&clip == &small ? "" : "/" + clip.size);
            for (const int threads : counts)
                add(prefix + "/threads:" + std::to_string(threads), bench_tool, clip, mode, threads);
            add(prefix + "/default", bench_tool, clip, mode, 0);
        }
    }
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter.seconds_per_frame, cores);
    for (const clip_file& clip : clips) std::remove(clip.path.c_str());
    benchmark::Shutdown();
    return 0;
}
