// The video command, run as a program on streams that the tests make.
#include <random>

#include "tests/tool/tool_runner.h"
#include "tools/studio_color.h"
#include "tools/y4m_header.h"

namespace {

struct plane_size {
    int width, height;
};

std::vector<plane_size> planes_of(const y4m_format& f) {
    const plane_size chroma{chroma_width(f), chroma_height(f)};
    return {{f.width, f.height}, chroma, chroma};
}

// A frame of random samples; 16-bit ones are taken from the YC scale so
// that they survive the tool's conversion, as every code of fewer bits does.
std::string random_frame(const y4m_format& format, std::mt19937& random) {
    if (format.depth == 8) {
        std::string bytes(frame_bytes(format), '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        return bytes;
    }
    std::string bytes;
    const std::size_t luma_samples = static_cast<std::size_t>(format.width) * format.height;
    for (std::size_t i = 0; i < frame_bytes(format) / 2; ++i) {
        const studio_channel channel = i < luma_samples ? studio_channel::luma : studio_channel::chroma;
        const int v = static_cast<int>(random() % 4097) - (i < luma_samples ? 0 : 2048);
        const unsigned code = format.depth == 16
                                  ? studio_yc_to_code(v, studio_yc_scale_of(channel, 16))
                                  : random() % (1u << format.depth);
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
    const std::vector<plane_size> from = planes_of(in), to = planes_of(out);
    std::string bytes;
    std::size_t plane_start = 0;
    for (std::size_t p = 0; p < 3; ++p) {
        for (int y = 0; y < to[p].height; ++y)
            for (int x = 0; x < to[p].width; ++x) {
                const std::size_t i =
                    plane_start +
                    (static_cast<std::size_t>(y / n) * from[p].width + x / n) * sample;
                bytes += frame.substr(i, sample);
            }
        plane_start += static_cast<std::size_t>(from[p].width) * from[p].height * sample;
    }
    return bytes;
}

struct stream {
    std::string header_line;  // with '\n'
    std::vector<std::string> frame_lines, frames;
    std::string rest;  // bytes after the last whole frame
};

stream split_stream(const std::string& bytes, std::size_t frame_size) {
    stream s;
    std::size_t at = bytes.find('\n');
    if (at == std::string::npos) return stream{"", {}, {}, bytes};
    s.header_line = bytes.substr(0, ++at);
    for (;;) {
        const std::size_t line_end = bytes.find('\n', at);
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
    if (f.depth > 8) tag.append("p").append(std::to_string(f.depth));
    return tag;
}

class video_command : public tool_test {
protected:
    // Writes a stream of `count` random frames to in.y4m and returns the frames.
    std::vector<std::string> write_stream(const y4m_format& format, int count,
                                          const std::string& tags = "") {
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
    const y4m_format format{5, 4, y4m_chroma::c420, 8};
    std::string bytes = "YUV4MPEG2 W5 H4 F30000:1001 It A10:11 C420mpeg2 XCOLORRANGE=LIMITED\n";
    std::mt19937 random(3);
    for (const char* line : {"FRAME", "FRAME Ib", "FRAME"})
        bytes += std::string(line) + "\n" + random_frame(format, random);
    write_file(path("in.y4m"), bytes);

    const tool_run r = run({"video", "--mode", "scale3x"}, "in.y4m");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress line when standard error is not a terminal
    const stream out = split_stream(r.out, frame_bytes({15, 12, y4m_chroma::c420, 8}));
    EXPECT_EQ(out.header_line,
              "YUV4MPEG2 W15 H12 F30000:1001 It A10:11 C420mpeg2 XCOLORRANGE=LIMITED\n");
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
    };
    for (const row& r : rows) {
        const std::vector<std::string> frames = write_stream(r.format, 2);
        const tool_run result = run({"video", "--quiet", "--mode", r.mode, path("in.y4m"), "-"});
        ASSERT_EQ(result.status, 0) << result.err;
        y4m_format out_format = r.format;
        out_format.width *= r.n;
        out_format.height *= r.n;
        const stream out = split_stream(result.out, frame_bytes(out_format));
        ASSERT_EQ(out.frames.size(), 2u) << colour_tag(r.format) << " " << r.mode;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(out.frames[i] == replicated(frames[i], r.format, r.n))
                << colour_tag(r.format) << " " << r.mode << " frame " << i + 1;
    }
}

TEST_F(video_command, capacity_cuts_every_frame) {
    write_stream({5, 3, y4m_chroma::c444, 8}, 2);
    const tool_run r = run({"video", "--mode", "4x", "--capacity", "9x7"}, "in.y4m");
    ASSERT_EQ(r.status, 0) << r.err;
    const stream out = split_stream(r.out, frame_bytes({9, 7, y4m_chroma::c444, 8}));
    EXPECT_EQ(out.header_line, "YUV4MPEG2 W9 H7 C444\n");
    EXPECT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.rest, "");
}

TEST_F(video_command, truncated_last_frame_is_reported_after_the_whole_frames) {
    const y4m_format format{5, 3, y4m_chroma::c444, 8};
    const std::vector<std::string> frames = write_stream(format, 3);
    const std::string whole = read_file(path("in.y4m"));
    write_file(path("in.y4m"), whole.substr(0, whole.size() - 5));

    const tool_run r = run({"video", "--mode", "2x", path("in.y4m"), path("out.y4m")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dotmag: " + path("in.y4m") + ": frame 3: truncated frame (40 of 45 bytes)\n");
    const stream out =
        split_stream(read_file(path("out.y4m")), frame_bytes({10, 6, y4m_chroma::c444, 8}));
    EXPECT_EQ(out.header_line, "YUV4MPEG2 W10 H6 C444\n");
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_TRUE(out.frames[0] == replicated(frames[0], format, 2));
    EXPECT_TRUE(out.frames[1] == replicated(frames[1], format, 2));
    EXPECT_EQ(out.rest, "");
}

TEST_F(video_command, bad_streams_name_the_frame_and_keep_the_frames_before) {
    const y4m_format format{5, 3, y4m_chroma::c444, 8};
    write_stream(format, 2);
    const std::string good = read_file(path("in.y4m"));
    const std::string header = good.substr(0, good.find('\n') + 1);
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
    for (const row& r : rows) {
        write_file(path("bad.y4m"), r.input);
        std::vector<std::string> arguments = {"video", "--mode", "2x"};
        arguments.insert(arguments.end(), r.options.begin(), r.options.end());
        const tool_run result = run(arguments, "bad.y4m");
        EXPECT_EQ(result.status, 2) << r.message;
        EXPECT_EQ(count_lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        const stream out = split_stream(result.out, frame_bytes({10, 6, y4m_chroma::c444, 8}));
        EXPECT_EQ(out.frames.size(), r.frames_before) << r.message;
        EXPECT_EQ(out.rest, "") << r.message;
    }
}

TEST_F(video_command, no_output_file_when_nothing_could_be_written) {
    write_file(path("bad.y4m"), "not a stream\n");
    EXPECT_EQ(run({"video", path("bad.y4m"), path("out.y4m")}).status, 2);
    EXPECT_FALSE(file_exists(path("out.y4m")));
}

TEST_F(video_command, a_stream_without_frames_gives_the_enlarged_header) {
    write_file(path("in.y4m"), "YUV4MPEG2 W5 H3 F25:1 A1:1\n");
    const tool_run r = run({"video", "--mode", "hq3x"}, "in.y4m");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "YUV4MPEG2 W15 H9 F25:1 A1:1\n");
}

}  // namespace
