#include "tools/video_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "host/frame_geometry.h"
#include "tools/progress.h"
#include "tools/tool_error.h"
#include "tools/tool_platform.h"
#include "tools/y4m_planes.h"
#include "tools/y4m_stream.h"

namespace {

using file_handle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

int keep_open(std::FILE*) { return 0; }

file_handle open_input(const std::string& path) {
    if (path == "-") return file_handle(stdin, keep_open);
    file_handle file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw tool_error(path + ": cannot open (" + std::strerror(errno) + ")");
    return file;
}

// The output file is created only once there is something to write.
struct video_output {
    std::string path;
    file_handle file{nullptr, keep_open};

    std::string name() const { return path == "-" ? "standard output" : path; }

    std::FILE* get() {
        if (file) return file.get();
        if (path == "-")
            file = file_handle(stdout, keep_open);
        else
            file = file_handle(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file) throw tool_error(path + ": cannot create (" + std::strerror(errno) + ")");
        return file.get();
    }

    void check(bool written) {
        if (!written) throw tool_error(name() + ": cannot write (" + std::strerror(errno) + ")");
    }
};

[[noreturn]] void frame_failure(const std::string& input, long frame, const std::string& problem) {
    throw tool_error(input + ": frame " + std::to_string(frame) + ": " + problem);
}

}  // namespace

void run_video_command(const tool_arguments& arguments) {
    const std::string input_name = arguments.input == "-" ? "standard input" : arguments.input;
    file_handle input = open_input(arguments.input);
    y4m_header header;
    const std::string header_problem = read_stream_header(input.get(), &header);
    if (!header_problem.empty()) throw tool_error(input_name + ": " + header_problem);

    const y4m_format& in_format = header.format;
    const int mode = arguments.settings.mode;
    const frame_capacity capacity =
        arguments.capacity.value_or(fitting_capacity(mode, in_format.width, in_format.height));
    y4m_format out_format = in_format;
    out_format.width = enlarged_extent(mode_factor(mode), in_format.width, capacity.width);
    out_format.height = enlarged_extent(mode_factor(mode), in_format.height, capacity.height);

    video_output output{arguments.output};
    module_session session(arguments.settings);
    progress_line progress(!arguments.quiet && isatty(fileno(stderr)));
    y4m_frame frame;
    yc_picture picture, enlarged;
    std::string problem;
    for (long number = 1;; ++number) {
        const frame_read got = read_frame(input.get(), in_format, &frame, &problem);
        if (got == frame_read::end) break;
        if (number == 1) {
            const std::string capacity_error =
                capacity_problem(capacity, in_format.width, in_format.height);
            if (!capacity_error.empty()) frame_failure(input_name, number, capacity_error);
        }
        if (got == frame_read::bad) frame_failure(input_name, number, problem);

        decode_frame(in_format, frame.data.data(), &picture);
        if (!enlarge_picture(session, picture, capacity, &enlarged))
            frame_failure(input_name, number, "the module did not process the frame");
        if (enlarged.width != out_format.width || enlarged.height != out_format.height)
            frame_failure(input_name, number, "the module reported a size other than the stream's");
        encode_frame(out_format, enlarged, &frame.data);
        if (number == 1)
            output.check(write_text(
                output.get(), format_y4m_header(header, out_format.width, out_format.height)));
        output.check(write_frame(output.get(), frame));
        count_frame(progress, tool_last_window_title());
    }
    if (!output.file)  // a stream without frames still gets its header
        output.check(write_text(output.get(),
                                format_y4m_header(header, out_format.width, out_format.height)));
}
