#include "tools/video_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "frame/geometry.h"
#include "tools/progress.h"
#include "tools/tool_error.h"
#include "tools/tool_platform.h"
#include "tools/y4m_planes.h"
#include "tools/y4m_stream.h"

namespace {

using file_handle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

int keep_open(std::FILE*) { return 0; }

std::string stream_name(const std::string& path, const char* standard_stream) {
    return path == "-" ? standard_stream : path;
}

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
};

std::FILE* output_file(video_output& output) {
    if (output.file) return output.file.get();
    output.file = output.path == "-"
                      ? file_handle(stdout, keep_open)
                      : file_handle(std::fopen(output.path.c_str(), "wb"), std::fclose);
    if (!output.file)
        throw tool_error(output.path + ": cannot create (" + std::strerror(errno) + ")");
    return output.file.get();
}

void check_written(const video_output& output, bool written) {
    if (!written)
        throw tool_error(stream_name(output.path, "standard output") + ": cannot write (" +
                         std::strerror(errno) + ")");
}

// The input stream and what every frame turns into.
struct video_stream {
    std::string name;
    file_handle file;
    y4m_header header;
    frame_capacity capacity;
    y4m_format enlarged;  // the input's format with the size the scalers report
};

video_stream open_stream(const tool_arguments& arguments) {
    video_stream s{
        stream_name(arguments.input, "standard input"), open_input(arguments.input), {}, {}, {}};
    const std::string problem = read_stream_header(s.file.get(), &s.header);
    if (!problem.empty()) throw tool_error(s.name + ": " + problem);
    const y4m_format& in = s.header.format;
    const int mode = arguments.settings.mode;
    s.capacity = arguments.capacity.value_or(fitting_capacity(mode, in.width, in.height));
    s.enlarged = in;
    s.enlarged.width = enlarged_extent(mode_factor(mode), in.width, s.capacity.width);
    s.enlarged.height = enlarged_extent(mode_factor(mode), in.height, s.capacity.height);
    return s;
}

tool_error frame_error(const video_stream& s, long number, const std::string& problem) {
    return tool_error(s.name + ": frame " + std::to_string(number) + ": " + problem);
}

// Reads frame `number` of the stream: false at its clean end.
bool read_next_frame(video_stream& s, long number, y4m_frame* frame) {
    std::string problem;
    frame_read got = read_frame_header(s.file.get(), frame, &problem);
    if (got == frame_read::end) return false;
    if (got == frame_read::frame && number == 1)  // before a frame's worth is allocated
        problem = capacity_problem(s.capacity, s.header.format.width, s.header.format.height);
    if (got == frame_read::frame && problem.empty())
        got = read_frame_data(s.file.get(), s.header.format, frame, &problem);
    if (!problem.empty()) throw frame_error(s, number, problem);
    return true;
}

// One frame on its way through, kept from frame to frame.
struct frame_work {
    y4m_frame frame;
    yc_picture picture, enlarged;
};

// The frame's planes enlarged in place; "" or what went wrong.
std::string enlarge_frame(const video_stream& s, module_session& session, frame_work* work) {
    decode_frame(s.header.format, work->frame.data.data(), &work->picture);
    if (!enlarge_picture(session, work->picture, s.capacity, &work->enlarged))
        return "the module did not process the frame";
    if (work->enlarged.width != s.enlarged.width || work->enlarged.height != s.enlarged.height)
        return "the module reported a size other than the stream's";
    encode_frame(s.enlarged, work->enlarged, &work->frame.data);
    return "";
}

}  // namespace

void run_video_command(const tool_arguments& arguments) {
    video_stream stream = open_stream(arguments);
    const std::string header =
        format_y4m_header(stream.header, stream.enlarged.width, stream.enlarged.height);
    video_output output{arguments.output};
    module_session session(arguments.settings);
    progress_line progress(!arguments.quiet && isatty(fileno(stderr)));
    frame_work work;
    long number = 1;
    for (; read_next_frame(stream, number, &work.frame); ++number) {
        const std::string problem = enlarge_frame(stream, session, &work);
        if (!problem.empty()) throw frame_error(stream, number, problem);
        if (number == 1) check_written(output, write_text(output_file(output), header));
        check_written(output, write_frame(output_file(output), work.frame));
        count_frame(progress, tool_last_window_title());
    }
    if (number == 1)  // a stream of no frames
        check_written(output, write_text(output_file(output), header));
}
