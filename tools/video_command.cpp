#include "tools/video_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "tools/handoff.h"
#include "tools/output_file.h"
#include "tools/progress.h"
#include "tools/thread_count.h"
#include "tools/tool_error.h"
#include "tools/tool_platform.h"
#include "tools/video_layout.h"
#include "tools/video_output.h"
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

// The input stream and what every frame turns into. An interlaced frame
// goes through the module as two pictures, its fields.
struct video_stream {
    std::string name;
    file_handle file;
    y4m_header header;
    frame_capacity capacity;  // of the frame
    stream_layout layout;
};

video_stream open_stream(const tool_arguments& arguments, const video_output& output) {
    video_stream s{arguments.input == "-" ? "standard input" : arguments.input,
                   open_input(arguments.input), {}, {}, {}};
    refuse_input_as_output(s.file.get(), s.name, output);
    use_large_reads(s.file.get());
    const std::string problem = read_stream_header(s.file.get(), &s.header);
    if (!problem.empty()) throw tool_error(s.name + ": " + problem);
    const y4m_format& in = s.header.format;
    s.capacity = arguments.capacity.value_or(fitting_capacity(arguments.settings.mode, in.width,
                                                              in.height));
    s.layout = stream_layout_of(in, arguments.settings.mode, s.capacity);
    return s;
}

std::string frame_problem(const video_stream& s, long number, const std::string& problem) {
    return s.name + ": frame " + std::to_string(number) + ": " + problem;
}

enum class slot_state { frame, end, failed };

// A frame read, and decoded when read ahead, on its way to the module.
struct read_slot {
    long number = 0;
    slot_state state = slot_state::frame;
    std::string problem;  // the whole message when failed
    y4m_frame frame;
    bool decoded = false;
    yc_picture pictures[2];  // the frame, or its two fields, when decoded
};

// A frame enlarged, on its way out.
struct enlarged_slot {
    long number = 0;
    slot_state state = slot_state::frame;
    std::string problem;
    std::string frame_line;
    std::vector<PIXEL_YC> results[2];  // the host's second buffer of each picture
    yc_view enlarged[2]{};
};

// Runs a step, turning what it throws into a failed slot.
template <typename Slot, typename Step>
void run_step(Slot& slot, Step step) {
    try {
        step();
    } catch (const tool_error& e) {
        slot.state = slot_state::failed;
        slot.problem = e.what();
    } catch (const std::exception& e) {
        slot.state = slot_state::failed;
        slot.problem = std::string("failed: ") + e.what();
    }
}

void read_frame(video_stream& s, long number, read_slot& slot) {
    slot.number = number;
    slot.state = slot_state::frame;
    slot.decoded = false;
    std::string problem;
    frame_read got = read_frame_header(s.file.get(), &slot.frame, &problem);
    if (got == frame_read::end) {
        slot.state = slot_state::end;
        return;
    }
    if (got == frame_read::frame && number == 1)  // before a frame's worth is allocated
        problem = capacity_problem(s.capacity, s.header.format.width, s.header.format.height);
    if (got == frame_read::frame && problem.empty())
        got = read_frame_data(s.file.get(), s.layout.frame.bytes, &slot.frame, &problem);
    if (!problem.empty()) throw tool_error(frame_problem(s, number, problem));
}

// Decodes a frame read ahead into the slot's own pictures.
void decode_frame(const video_stream& s, read_slot& slot) {
    if (slot.state != slot_state::frame) return;
    const frame_layout& layout = s.layout.frame;
    for (int i = 0; i < layout.pictures; ++i) {
        yc_picture& picture = slot.pictures[i];
        picture.width = layout.picture.width;
        picture.height = layout.picture.height;
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        decode_picture(layout, i, slot.frame.data.data(), view_of(picture));
    }
    slot.decoded = true;
}

// The one place where frames meet the module.
void enlarge_frame(const video_stream& s, module_session& session, read_slot& in,
                   enlarged_slot& out) {
    out.number = in.number;
    out.state = in.state;
    out.problem = in.problem;
    out.frame_line = in.frame.header_line;
    if (in.state != slot_state::frame) return;
    const frame_layout& layout = s.layout.frame;
    const y4m_format& enlarged = s.layout.enlarged.picture;
    for (int i = 0; i < layout.pictures; ++i) {
        const yc_view edit = begin_frame(session, layout.picture.width, layout.picture.height,
                                         s.layout.picture_capacity);
        // A frame not read ahead is decoded straight into the host's buffer.
        if (!in.decoded)
            decode_picture(layout, i, in.frame.data.data(), edit);
        else
            for (int y = 0; y < edit.height; ++y)
                std::copy_n(in.pictures[i].pixels.data() + static_cast<std::size_t>(y) * edit.width,
                            edit.width, edit.pixels + y * edit.stride);
        if (!process_frame(session, out.results[i], &out.enlarged[i]))
            throw tool_error(frame_problem(s, in.number, "the module did not process the frame"));
        if (out.enlarged[i].width != enlarged.width || out.enlarged[i].height != enlarged.height)
            throw tool_error(
                frame_problem(s, in.number, "the module reported a size other than the stream's"));
    }
}

// What the writer keeps from frame to frame.
struct frame_writer {
    video_output output;
    std::string header;  // the enlarged stream's header line
    std::string prefix;  // the header before frame 1, and a frame's FRAME line
    std::vector<unsigned char> planes;
};

// Writes the slot out; throws what failed, at the stream's end too when
// a stream without frames has a capacity that cannot hold them.
void write_frame(const video_stream& s, frame_writer& writer, const enlarged_slot& slot) {
    if (slot.state == slot_state::failed) throw tool_error(slot.problem);
    if (slot.state == slot_state::end) {
        if (slot.number != 1) return;
        const std::string problem =
            capacity_problem(s.capacity, s.header.format.width, s.header.format.height);
        if (!problem.empty()) throw tool_error(s.name + ": " + problem);
        write_block(writer.output, 0, reinterpret_cast<const unsigned char*>(writer.header.data()),
                    writer.header.size(), nullptr, 0);
        return;
    }
    const frame_layout& enlarged = s.layout.enlarged;
    writer.planes.resize(enlarged.bytes);
    for (int i = 0; i < enlarged.pictures; ++i)
        encode_picture(enlarged, i, slot.enlarged[i], writer.planes.data());
    writer.prefix = slot.number == 1 ? writer.header : std::string();
    writer.prefix += slot.frame_line;
    writer.prefix += '\n';
    write_block(writer.output, slot.number,
                reinterpret_cast<const unsigned char*>(writer.prefix.data()), writer.prefix.size(),
                writer.planes.data(), writer.planes.size());
}

void count_enlarged(progress_line& progress) { count_frame(progress, tool_last_window_title()); }

// Every step on this thread, one frame after the other.
void run_in_turn(video_stream& s, module_session& session, frame_writer& writer,
                 progress_line& progress) {
    read_slot in;
    enlarged_slot out;
    for (long number = 1;; ++number) {
        run_step(in, [&] { read_frame(s, number, in); });
        run_step(out, [&] { enlarge_frame(s, session, in, out); });
        write_frame(s, writer, out);
        if (out.state != slot_state::frame) return;
        count_enlarged(progress);
    }
}

// Frames in flight: the reader reads and decodes frames ahead into a few
// slots, this thread runs the module, the writer encodes and writes the
// frames behind, each in order; the slots go round, so memory stays flat.
constexpr int READ_SLOTS = 3;
constexpr int ENLARGED_SLOTS = 2;
// The reader and the writer.
constexpr int FLIGHT_THREADS = 2;

void run_in_flight(video_stream& s, module_session& session, frame_writer& writer,
                   progress_line& progress) {
    read_slot reads[READ_SLOTS];
    enlarged_slot outs[ENLARGED_SLOTS];
    handoff<read_slot> free_reads, ready_reads;
    handoff<enlarged_slot> free_outs, ready_outs;
    for (read_slot& r : reads) hand_over(free_reads, &r);
    for (enlarged_slot& o : outs) hand_over(free_outs, &o);

    std::thread reader([&] {
        for (long number = 1;; ++number) {
            read_slot* slot = take(free_reads);
            if (slot == nullptr) return;
            run_step(*slot, [&] {
                read_frame(s, number, *slot);
                decode_frame(s, *slot);
            });
            hand_over(ready_reads, slot);
            if (slot->state != slot_state::frame) return;
        }
    });
    std::string write_failure;
    std::thread frame_writer_thread([&] {
        for (;;) {
            enlarged_slot* slot = take(ready_outs);
            try {
                write_frame(s, writer, *slot);
            } catch (const std::exception& e) {
                write_failure = e.what();
                close_handoff(free_outs);
                return;
            }
            if (slot->state != slot_state::frame) return;
            hand_over(free_outs, slot);
        }
    });
    for (;;) {
        read_slot* in = take(ready_reads);
        enlarged_slot* out = take(free_outs);
        if (out == nullptr) break;  // the writer failed
        run_step(*out, [&] { enlarge_frame(s, session, *in, *out); });
        hand_over(free_reads, in);
        hand_over(ready_outs, out);
        if (out->state != slot_state::frame) break;
        count_enlarged(progress);
    }
    close_handoff(free_reads);
    reader.join();
    frame_writer_thread.join();
    if (!write_failure.empty()) throw tool_error(write_failure);
}

}  // namespace

void run_video_command(const tool_arguments& arguments) {
    refuse_terminal(arguments.output, "video", "dotmag video IN.y4m > OUT.y4m");
    refuse_terminal_input(arguments.input, "dotmag video < IN.y4m > OUT.y4m");
    frame_writer writer{video_output(arguments.output), {}, {}, {}};
    video_stream stream = open_stream(arguments, writer.output);
    const y4m_format& enlarged = stream.layout.enlarged.format;
    writer.header = format_y4m_header(stream.header, enlarged.width, enlarged.height);
    // Frames in flight unless one thread is asked for: the reader and the
    // writer then take a core each beside the module's workers.
    const bool in_turn = arguments.threads_given ? arguments.threads == 1 : machine_cores() == 1;
    const int workers =
        arguments.threads_given
            ? arguments.threads
            : default_workers(machine_cores(), in_turn ? 0 : FLIGHT_THREADS,
                              stream.header.format.width, stream.header.format.height);
    module_session session(arguments.settings, workers);
    progress_line progress(!arguments.quiet && isatty(fileno(stderr)));
    if (in_turn)
        run_in_turn(stream, session, writer, progress);
    else
        run_in_flight(stream, session, writer, progress);
}
