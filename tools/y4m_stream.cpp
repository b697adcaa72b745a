#include "tools/y4m_stream.h"

namespace {

// Longer header lines are taken for something other than YUV4MPEG2.
constexpr std::size_t MAX_LINE = 4096;

enum class line_read { line, end, truncated, too_long };

line_read read_line(std::FILE* in, std::string* line) {
    line->clear();
    for (;;) {
        const int c = std::fgetc(in);
        if (c == EOF) return line->empty() ? line_read::end : line_read::truncated;
        if (c == '\n') return line_read::line;
        if (line->size() == MAX_LINE) return line_read::too_long;
        line->push_back(static_cast<char>(c));
    }
}

bool is_frame_header(const std::string& line) {
    return line.compare(0, 5, "FRAME") == 0 && (line.size() == 5 || line[5] == ' ');
}

}  // namespace

std::string read_stream_header(std::FILE* in, y4m_header* header) {
    std::string line;
    if (read_line(in, &line) != line_read::line) return "not a YUV4MPEG2 stream";
    return parse_y4m_header(line, header);
}

frame_read read_frame_header(std::FILE* in, y4m_frame* frame, std::string* problem) {
    const line_read got = read_line(in, &frame->header_line);
    if (got == line_read::end) return frame_read::end;
    if (got == line_read::truncated) {
        *problem = "truncated frame header";
        return frame_read::bad;
    }
    if (got == line_read::too_long || !is_frame_header(frame->header_line)) {
        *problem = "no FRAME header where a frame should start";
        return frame_read::bad;
    }
    return frame_read::frame;
}

frame_read read_frame_data(std::FILE* in, const y4m_format& format, y4m_frame* frame,
                           std::string* problem) {
    frame->data.resize(frame_bytes(format));
    const std::size_t read = std::fread(frame->data.data(), 1, frame->data.size(), in);
    if (read == frame->data.size()) return frame_read::frame;
    *problem = "truncated frame (" + std::to_string(read) + " of " +
               std::to_string(frame->data.size()) + " bytes)";
    return frame_read::bad;
}

bool write_text(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

bool write_frame(std::FILE* out, const y4m_frame& frame) {
    return std::fwrite(frame.header_line.data(), 1, frame.header_line.size(), out) ==
               frame.header_line.size() &&
           std::fputc('\n', out) != EOF &&
           std::fwrite(frame.data.data(), 1, frame.data.size(), out) == frame.data.size() &&
           std::fflush(out) == 0;
}
