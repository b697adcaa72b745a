// The video command, run as a program on streams that the tests make.
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <random>

#include "tests/tool/tool_runner.h"
#include "tools/studio_color.h"
#include "tools/y4m_header.h"

namespace {

std::size_t frame_size(const y4m_format& f) { return frame_layout_of(f).bytes; }

std::vector<plane_size> planes_of(const y4m_format& f) {
    const frame_layout layout = frame_layout_of(f);
    return {std::begin(layout.planes), std::end(layout.planes)};
}

// A frame of random samples; 16-bit ones are taken from the YC scale so
// that they survive the tool's conversion, as every code of fewer bits does.
std::string random_frame(const y4m_format& format, std::mt19937& random) {
    // Any byte is a valid 8-bit sample, so the frame is filled without regard to planes.
    if (format.depth == 8) {
        std::string bytes(frame_size(format), '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        return bytes;
    }
    std::string bytes;
    const std::size_t luma_samples = static_cast<std::size_t>(format.width) * format.height;
    // Samples take two bytes here, so the frame size is halved. Luma comes first, and all samples
    // after it are chroma.
    for (std::size_t i = 0; i < frame_size(format) / 2; ++i) {
        const studio_channel channel = i < luma_samples ? studio_channel::luma : studio_channel::chroma;
        // Luma runs from 0 to 4096 and chroma from -2048 to 2048, the full YC scale of each.
        const int v = static_cast<int>(random() % 4097) - (i < luma_samples ? 0 : 2048);
        // At 16 bits luma has 219 * 256 = 56064 codes for 4096 YC steps, so most codes could not
        // come back unchanged. At 12 bits it has 219 * 16 = 3504, fewer than the steps, and any
        // code will do.
        const unsigned code = format.depth == 16
                                  ? studio_yc_to_code(v, studio_yc_scale_of(channel, 16))
                                  : random() % (1u << format.depth);
        // Low byte first, as the stream stores samples wider than 8 bits.
        bytes += static_cast<char>(code & 0xff);
        bytes += static_cast<char>(code >> 8);
    }
    return bytes;
}

// Every plane enlarged n times by repetition: what the replication modes
// give when n keeps the chroma blocks whole.
std::string replicated(const std::string& frame, const y4m_format& in, int n) {
    y4m_format out = in;
    out.width *= n;
    out.height *= n;
    const std::size_t sample = static_cast<std::size_t>(bytes_per_sample(in));
    // The loops run to the output format's own plane sizes, which need not be n times the input's
    // when a side is odd and chroma is halved.
    const std::vector<plane_size> from = planes_of(in), to = planes_of(out);
    std::string bytes;
    std::size_t plane_start = 0;
    for (std::size_t p = 0; p < 3; ++p) {
        for (int y = 0; y < to[p].height; ++y)
            for (int x = 0; x < to[p].width; ++x) {
                // Output column 7 at 3x reads input column 2. The offset is in bytes, so the
                // sample index is multiplied by the sample size before `plane_start` is added.
                const std::size_t i =
                    plane_start +
                    (static_cast<std::size_t>(y / n) * from[p].width + x / n) * sample;
                bytes += frame.substr(i, sample);
            }
        // Only the input needs an offset for the next plane; the output grows by appending in
        // plane order.
        plane_start += static_cast<std::size_t>(from[p].width) * from[p].height * sample;
    }
    return bytes;
}

struct stream {
    std::string header_line;  // with '\n'
    std::vector<std::string> frame_lines, frames;
    std::string rest;  // bytes after the last whole frame
};

// Cuts a stream by size, not by searching for the next "FRAME", because frame data may itself
// contain newlines or that word. `frame_size` must be that of the stream being cut, so for the
// tool's output it is the enlarged size.
stream split_stream(const std::string& bytes, std::size_t frame_size) {
    stream s;
    std::size_t at = bytes.find('\n');
    // Without a newline there is no header, and everything goes to `rest`.
    if (at == std::string::npos) return stream{"", {}, {}, bytes};
    s.header_line = bytes.substr(0, ++at);
    for (;;) {
        const std::size_t line_end = bytes.find('\n', at);
        // Stops at a frame line without its newline or with too few bytes after it. `rest` then
        // begins at that frame line, so an empty `rest` shows that the stream ends on a frame
        // boundary.
        if (line_end == std::string::npos || line_end + 1 + frame_size > bytes.size()) break;
        s.frame_lines.push_back(bytes.substr(at, line_end - at));
        s.frames.push_back(bytes.substr(line_end + 1, frame_size));
        at = line_end + 1 + frame_size;
    }
    s.rest = bytes.substr(at);
    return s;
}

std::string colour_tag(const y4m_format& f) {
    const char* layout = f.chroma == y4m_chroma::mono   ? "Cmono"
                         : f.chroma == y4m_chroma::c444 ? "C444"
                         : f.chroma == y4m_chroma::c422 ? "C422"
                         : f.depth == 8                 ? "C420jpeg"
                                                        : "C420";
    std::string tag = layout;  // appended, since GCC 12 misreads `"x" + std::string` (-Wrestrict)
    // 10-bit 4:2:0 becomes C420p10; 8-bit tags get no suffix.
    if (f.depth > 8) tag.append("p").append(std::to_string(f.depth));
    return tag;
}

class video_command : public tool_test {
protected:
    // Writes a stream of `count` random frames to in.y4m and returns the frames.
    std::vector<std::string> write_stream(const y4m_format& format, int count,
                                          const std::string& tags = "") {
        // The fixed seed makes the frames repeatable, so two calls with the same format and count
        // write the same stream. `tags` goes straight after the height and must bring its own
        // leading space.
        std::mt19937 random(11);
        std::string bytes = "YUV4MPEG2 W" + std::to_string(format.width) + " H" +
                            std::to_string(format.height) + tags + " " + colour_tag(format) + "\n";
        std::vector<std::string> frames;
        for (int i = 0; i < count; ++i) {
            frames.push_back(random_frame(format, random));
            bytes += "FRAME\n" + frames.back();
        }
        write_file(path("in.y4m"), bytes);
        return frames;
    }
};

TEST_F(video_command, header_tags_frame_count_and_sizes) {
    // This describes only the size of the frame data. The header below is written by hand, with
    // tags that the tool must pass on unchanged.
    const y4m_format format{5, 4, y4m_chroma::c420, 8};
    std::string bytes = "YUV4MPEG2 W5 H4 F30000:1001 It A10:11 C420mpeg2 XCOLORRANGE=LIMITED\n";
    std::mt19937 random(3);
    for (const char* line : {"FRAME", "FRAME Ib", "FRAME"})
        bytes += std::string(line) + "\n" + random_frame(format, random);
    write_file(path("in.y4m"), bytes);

    const tool_run r = run({"video", "--mode", "scale3x"}, "in.y4m");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress line when standard error is not a terminal
    // 5 by 4 at 3x is 15 by 12. Cutting by that size also checks the frames: one of any other
    // length would upset the frame lines or leave bytes over.
    const stream out = split_stream(r.out, frame_size({15, 12, y4m_chroma::c420, 8}));
    EXPECT_EQ(out.header_line,
              "YUV4MPEG2 W15 H12 F30000:1001 It A10:11 C420mpeg2 XCOLORRANGE=LIMITED\n");
    // Parameters on a frame line stay with their own frame, so "Ib" must appear on the second line
    // alone.
    EXPECT_EQ(out.frame_lines, (std::vector<std::string>{"FRAME", "FRAME Ib", "FRAME"}));
    EXPECT_EQ(out.rest, "");
}

TEST_F(video_command, replication_is_exact) {
    struct row {
        y4m_format format;
        const char* mode;
        int n;
    };
    const row rows[] = {
        {{5, 3, y4m_chroma::c444, 8}, "2x", 2}, {{5, 3, y4m_chroma::c444, 8}, "3x", 3},
        {{5, 3, y4m_chroma::c444, 8}, "4x", 4}, {{4, 3, y4m_chroma::c444, 16}, "3x", 3},
        {{5, 3, y4m_chroma::c420, 8}, "2x", 2}, {{5, 3, y4m_chroma::c422, 8}, "4x", 4},
        {{5, 3, y4m_chroma::c420, 10}, "2x", 2}, {{5, 3, y4m_chroma::c420, 12}, "4x", 4},
        {{5, 3, y4m_chroma::c420, 16}, "2x", 2}, {{5, 3, y4m_chroma::c422, 10}, "4x", 4},
        {{5, 3, y4m_chroma::c422, 12}, "2x", 2}, {{5, 3, y4m_chroma::c422, 16}, "4x", 4},
        {{5, 3, y4m_chroma::c444, 10}, "3x", 3}, {{5, 3, y4m_chroma::c444, 12}, "3x", 3},
        {{5, 3, y4m_chroma::mono, 8}, "3x", 3},
    };
    // Two frames per row show that the second is read from the right place and that nothing
    // carries over from the first.
    for (const row& r : rows) {
        const std::vector<std::string> frames = write_stream(r.format, 2);
        // The output "-" sends the stream to standard output, where `run` captures it.
        const tool_run result = run({"video", "--quiet", "--mode", r.mode, path("in.y4m"), "-"});
        ASSERT_EQ(result.status, 0) << result.err;
        y4m_format out_format = r.format;
        out_format.width *= r.n;
        out_format.height *= r.n;
        const stream out = split_stream(result.out, frame_size(out_format));
        // Fatal, because the loop below indexes both frames. The frames themselves are compared
        // through EXPECT_TRUE, which keeps a failure from printing their raw bytes.
        ASSERT_EQ(out.frames.size(), 2u) << colour_tag(r.format) << " " << r.mode;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(out.frames[i] == replicated(frames[i], r.format, r.n))
                << colour_tag(r.format) << " " << r.mode << " frame " << i + 1;
    }
}

TEST_F(video_command, every_thread_count_gives_the_same_stream) {
    write_stream({7, 5, y4m_chroma::c420, 8}, 3);
    for (const char* mode : {"scale4x", "hq3x"}) {
        // One thread gives the reference for the others. The value is a separate argument here and
        // joined by '=' below, so both spellings are used.
        const tool_run one = run({"video", "--mode", mode, "--threads", "1"}, "in.y4m");
        ASSERT_EQ(one.status, 0) << one.err;
        for (const char* threads : {"2", "5"}) {
            const tool_run r =
                run({"video", "--mode", mode, "--threads=" + std::string(threads)}, "in.y4m");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.out == one.out) << mode << " at " << threads << " threads";
        }
    }
    const tool_run bad = run({"video", "--threads", "0"}, "in.y4m");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--threads wants a whole number from 1 to 256, not '0'"),
              std::string::npos)
        << bad.err;
}

TEST_F(video_command, capacity_cuts_every_frame) {
    // At 4x the picture would be 20 by 12. The capacity of 9 by 7 is no multiple of 4 in either
    // direction, so the cut falls inside a source pixel's block.
    write_stream({5, 3, y4m_chroma::c444, 8}, 2);
    const tool_run r = run({"video", "--mode", "4x", "--capacity", "9x7"}, "in.y4m");
    ASSERT_EQ(r.status, 0) << r.err;
    const stream out = split_stream(r.out, frame_size({9, 7, y4m_chroma::c444, 8}));
    // The header must carry the cut size, or a reader would look for the next frame in the wrong
    // place.
    EXPECT_EQ(out.header_line, "YUV4MPEG2 W9 H7 C444\n");
    EXPECT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.rest, "");
}

TEST_F(video_command, truncated_last_frame_is_reported_after_the_whole_frames) {
    const y4m_format format{5, 3, y4m_chroma::c444, 8};
    const std::vector<std::string> frames = write_stream(format, 3);
    const std::string whole = read_file(path("in.y4m"));
    // A 4:4:4 frame of 5 by 3 has 45 bytes, so dropping 5 leaves 40 of the third frame.
    write_file(path("in.y4m"), whole.substr(0, whole.size() - 5));

    const tool_run r = run({"video", "--mode", "2x", path("in.y4m"), path("out.y4m")});
    EXPECT_EQ(r.status, 2);
    // The whole text is compared, so the third frame must give this one line and no other.
    EXPECT_EQ(r.err, "dotmag: " + path("in.y4m") + ": frame 3: truncated frame (40 of 45 bytes)\n");
    const stream out =
        split_stream(read_file(path("out.y4m")), frame_size({10, 6, y4m_chroma::c444, 8}));
    EXPECT_EQ(out.header_line, "YUV4MPEG2 W10 H6 C444\n");
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_TRUE(out.frames[0] == replicated(frames[0], format, 2));
    EXPECT_TRUE(out.frames[1] == replicated(frames[1], format, 2));
    // Nothing of the third frame may follow the two whole ones, not even its frame line.
    EXPECT_EQ(out.rest, "");
}

TEST_F(video_command, bad_streams_name_the_frame_and_keep_the_frames_before) {
    const y4m_format format{5, 3, y4m_chroma::c444, 8};
    write_stream(format, 2);
    const std::string good = read_file(path("in.y4m"));
    const std::string header = good.substr(0, good.find('\n') + 1);
    // One whole frame is the "FRAME" line of 6 bytes and 45 bytes of samples.
    const std::string first_frame = good.substr(0, header.size() + 6 + 45);
    struct row {
        std::string input;
        std::vector<std::string> options;
        const char* message;
        std::size_t frames_before;
    };
    const row rows[] = {
        {"hello\n", {}, "standard input: not a YUV4MPEG2 stream", 0},
        {"", {}, "standard input: not a YUV4MPEG2 stream", 0},
        {"YUV4MPEG2 W5 H3 C420p14\nFRAME\n", {}, "unsupported colour space C420p14", 0},
        {good, {"--capacity", "4x8"}, "frame 1: capacity 4x8 cannot hold the 5x3 picture", 0},
        {first_frame + "FRAMX\n", {}, "frame 2: no FRAME header where a frame should start", 1},
        {first_frame + "FRA", {}, "frame 2: truncated frame header", 1},
        {header + "FRAME\n", {}, "frame 1: truncated frame (0 of 45 bytes)", 0},
    };
    // The input comes through standard input, so the messages name that and not a file. Only part
    // of the message is searched for, as the table leaves out the prefix.
    for (const row& r : rows) {
        write_file(path("bad.y4m"), r.input);
        std::vector<std::string> arguments = {"video", "--mode", "2x"};
        arguments.insert(arguments.end(), r.options.begin(), r.options.end());
        const tool_run result = run(arguments, "bad.y4m");
        EXPECT_EQ(result.status, 2) << r.message;
        EXPECT_EQ(count_lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        // The size is that of 5 by 3 at 2x. A row that fails before its first frame leaves at most
        // a header, so both checks hold for it too.
        const stream out = split_stream(result.out, frame_size({10, 6, y4m_chroma::c444, 8}));
        EXPECT_EQ(out.frames.size(), r.frames_before) << r.message;
        EXPECT_EQ(out.rest, "") << r.message;
    }
}

TEST_F(video_command, no_output_file_when_nothing_could_be_written) {
    write_file(path("bad.y4m"), "not a stream\n");
    // The output file may be created only after the input's header has been accepted; opening it
    // earlier would leave an empty file behind.
    EXPECT_EQ(run({"video", path("bad.y4m"), path("out.y4m")}).status, 2);
    EXPECT_FALSE(file_exists(path("out.y4m")));
}

TEST_F(video_command, a_stream_without_frames_gives_the_enlarged_header) {
    write_file(path("in.y4m"), "YUV4MPEG2 W5 H3 F25:1 A1:1\n");
    const tool_run r = run({"video", "--mode", "hq3x"}, "in.y4m");
    // Ending right after the header is a valid stream, not a truncated one. No colour tag is added
    // where the input had none.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "YUV4MPEG2 W15 H9 F25:1 A1:1\n");
}

// Fields that differ: the top field's rows and the bottom field's rows.
std::string striped_frame(const y4m_format& format, std::mt19937& random) {
    // The whole frame is drawn first and the odd rows are overwritten afterwards, so the even rows
    // keep their random samples.
    std::string bytes = random_frame(format, random);
    const std::size_t sample = static_cast<std::size_t>(bytes_per_sample(format));
    std::size_t start = 0;
    for (const plane_size& p : planes_of(format)) {
        for (int y = 1; y < p.height; y += 2)  // the bottom field dark, its chroma neutral
            for (std::size_t i = 0; i < p.width * sample; ++i)
                bytes[start + y * p.width * sample + i] = static_cast<char>(start == 0 ? 16 : 128);
        start += p.width * p.height * sample;
    }
    return bytes;
}

// Rows `field`, field + 2, ... of every plane: one field as a frame of its own.
std::string field_of(const std::string& frame, const y4m_format& format, int field) {
    const std::size_t sample = static_cast<std::size_t>(bytes_per_sample(format));
    std::string bytes;
    std::size_t start = 0;
    for (const plane_size& p : planes_of(format)) {
        const std::size_t row = p.width * sample;
        for (int y = field; y < p.height; y += 2) bytes += frame.substr(start + y * row, row);
        start += row * p.height;
    }
    return bytes;
}

TEST_F(video_command, interlaced_fields_are_enlarged_each_on_its_own_and_woven_back) {
    // Height 8 divides evenly twice: into fields of 4 luma rows, and into 4 chroma rows with 2 for
    // each field.
    const y4m_format format{6, 8, y4m_chroma::c420, 8, true};
    std::mt19937 random(5);
    // The same frame serves all modes and both field orders, so only the header tag differs
    // between the two orders.
    const std::string frame = striped_frame(format, random);
    for (const char* mode : {"hq2x", "scale3x", "4x"})
        for (const char* order : {"It", "Ib"}) {
            write_file(path("in.y4m"),
                       "YUV4MPEG2 W6 H8 " + std::string(order) + " C420jpeg\nFRAME\n" + frame);
            const tool_run woven = run({"video", "--mode", mode}, "in.y4m");
            ASSERT_EQ(woven.status, 0) << woven.err;
            // The mode names map to factors by hand; any name other than "hq2x" and "4x" counts as
            // 3.
            const int n = std::string(mode) == "hq2x" ? 2 : std::string(mode) == "4x" ? 4 : 3;
            y4m_format out = format;
            out.width *= n;
            out.height *= n;
            const stream got = split_stream(woven.out, frame_size(out));
            ASSERT_EQ(got.frames.size(), 1u) << mode;
            EXPECT_EQ(got.header_line, "YUV4MPEG2 W" + std::to_string(6 * n) + " H" +
                                           std::to_string(8 * n) + " " + order + " C420jpeg\n");
            // Each field is also enlarged as a progressive stream of its own. Field f of the woven
            // result must match it exactly, which fails if rows of one field influence the other.
            // The rows belong to the same field whichever comes first in time, so `f` does not
            // depend on `order`.
            for (int f = 0; f < 2; ++f) {
                write_file(path("field.y4m"),
                           "YUV4MPEG2 W6 H4 Ip C420jpeg\nFRAME\n" + field_of(frame, format, f));
                const tool_run alone = run({"video", "--mode", mode}, "field.y4m");
                y4m_format field_out = out;
                field_out.height /= 2;
                const stream expected = split_stream(alone.out, frame_size(field_out));
                // This also catches a failed run on the field, whose output would hold no whole
                // frame.
                ASSERT_EQ(expected.frames.size(), 1u);
                EXPECT_TRUE(field_of(got.frames[0], out, f) == expected.frames[0])
                    << mode << " " << order << " field " << f;
            }
        }
}

TEST_F(video_command, every_thread_count_writes_the_same_bytes_and_the_same_failure) {
    const y4m_format format{9, 7, y4m_chroma::c420, 8};
    // Twelve frames are more than the largest thread count below, so the workers have to take up
    // further frames after their first.
    write_stream(format, 12);
    const std::string whole = read_file(path("in.y4m"));
    // Three bytes short, the last frame fails while earlier ones may still be in work. All eleven
    // before it must still come out, in order, and the message must stay the same.
    write_file(path("in.y4m"), whole.substr(0, whole.size() - 3));
    for (const char* mode : {"2x", "hq3x"}) {
        const tool_run one = run({"video", "--threads", "1", "--mode", mode}, "in.y4m");
        EXPECT_EQ(one.status, 2);
        EXPECT_NE(one.err.find("frame 12: truncated frame"), std::string::npos) << one.err;
        for (const char* threads : {"2", "3", "8"}) {
            const tool_run many = run({"video", "--threads", threads, "--mode", mode}, "in.y4m");
            EXPECT_EQ(many.status, one.status);
            // The message is compared as a whole, so a second report from another thread would
            // fail here.
            EXPECT_EQ(many.err, one.err);
            EXPECT_TRUE(many.out == one.out) << mode << " threads " << threads;
        }
    }
}

TEST_F(video_command, the_input_is_never_its_own_output) {
    write_stream({5, 3, y4m_chroma::c444, 8}, 2);
    const std::string before = read_file(path("in.y4m"));
    // The link makes two different paths lead to one file, so comparing the names would not find
    // the clash.
    ASSERT_EQ(symlink(path("in.y4m").c_str(), path("link.y4m").c_str()), 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"video", path("in.y4m"), path("in.y4m")},
          std::vector<std::string>{"video", path("in.y4m"), path("link.y4m")},
          std::vector<std::string>{"video", path("link.y4m"), path("in.y4m")}}) {
        const tool_run r = run(arguments);
        EXPECT_EQ(r.status, 2);
        // arguments[1] is the input as it was given, so the message must repeat that spelling and
        // not the resolved path.
        EXPECT_NE(r.err.find("is the input " + arguments[1] + " itself"), std::string::npos)
            << r.err;
        // Checked after each run, since opening the output for writing would empty the input
        // before it was read.
        EXPECT_TRUE(read_file(path("in.y4m")) == before);
    }
    // Standard input and output on the one file, opened for appending.
    const tool_run r = run_after("", {"video", "-", "-"}, "in.y4m", ">>" + path("in.y4m"));
    // ">>" is needed for this case: the shell would empty the file on ">" before the tool started.
    // It stands after the redirections that `run_after` and `run_shell` add, so standard output
    // goes to the file and not to the capture.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(read_file(path("in.y4m")) == before);
}

TEST_F(video_command, a_failed_write_names_the_frame_and_keeps_the_whole_frames) {
    const y4m_format format{8, 8, y4m_chroma::c444, 8};
    write_stream(format, 40);
    // Linux's /dev/full opens normally and refuses each write for lack of space, so the error
    // arises in writing and not in opening.
    const tool_run full = run({"video", path("in.y4m"), "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "dotmag: /dev/full: frame 1: cannot write (No space left on device)\n");

    // A file-size limit of 16 KiB stops the writes within frame 6 (3 KiB a
    // frame after the enlargement at 4x).
    for (const char* threads : {"1", "4"}) {
        // An output frame is 32 * 32 * 3 = 3072 bytes and 6 for its line, after a header of 23.
        // Five frames end at 15413, within the 16384 allowed; the sixth would end at 18491.
        // Passing the limit also raises SIGXFSZ, which ends a process by default, so the tool must
        // outlive it to report the error.
        const tool_run r = run_after("ulimit -f 32;", {"video", "--mode", "4x", "--threads",
                                                        threads, path("in.y4m"), path("out.y4m")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("out.y4m: frame 6: cannot write (File too large); the output keeps "
                             "the 5 whole frames before it"),
                  std::string::npos)
            << r.err;
        const stream out =
            split_stream(read_file(path("out.y4m")), frame_size({32, 32, y4m_chroma::c444, 8}));
        EXPECT_EQ(out.frames.size(), 5u);
        // Part of the sixth frame may have reached the file before the limit, so an empty `rest`
        // means that it was taken back out.
        EXPECT_EQ(out.rest, "");
    }
}

TEST_F(video_command, read_failures_empty_streams_and_duplicate_sizes_have_their_own_lines) {
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    // This stream has a header and no frames. The capacity is still checked against the header's
    // size, and the message names no frame.
    write_file(path("empty.y4m"), "YUV4MPEG2 W5 H3\n");
    write_file(path("twice.y4m"), "YUV4MPEG2 W5 H3 W6\nFRAME\n");
    struct row {
        std::string redirections;
        std::vector<std::string> arguments;
        std::string message;
    };
    // A folder can be opened for reading but not read, so the first row fails at the read. In the
    // second, "<&-" closes standard input after the usual redirection has opened it.
    const row rows[] = {
        {"", {"video", path("folder")}, path("folder") + ": cannot read (Is a directory)"},
        {"<&-", {"video"}, "standard input: cannot read (Bad file descriptor)"},
        {"", {"video", "--capacity", "4x4", path("empty.y4m")},
         path("empty.y4m") + ": capacity 4x4 cannot hold the 5x3 picture"},
        {"", {"video", path("twice.y4m")}, path("twice.y4m") + ": two W tags (W5 and W6)"},
    };
    for (const row& r : rows) {
        const tool_run result = run_after("", r.arguments, "", r.redirections);
        EXPECT_EQ(result.status, 2) << r.message;
        // Exact comparison, unlike the partial matches above: each failure has its one line, with
        // the source named in front.
        EXPECT_EQ(result.err, "dotmag: " + r.message + "\n");
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
