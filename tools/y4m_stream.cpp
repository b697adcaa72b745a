/*
 * Reads a stream front to back without seeking: the stream header once, then for each frame its
 * header line and its data, in that order. A successful call leaves the stream where the next must
 * start. Failures come back as text.
 */
#include "tools/y4m_stream.h"

#include <cerrno>
#include <cstring>

namespace {

// Longer header lines are taken for something other than YUV4MPEG2.
constexpr std::size_t MAX_LINE = 4096;
constexpr std::size_t READ_BLOCK = std::size_t{1} << 20;

enum class line_read { line, end, truncated, too_long, failed };

// Takes one character at a time so that it stops right after the newline, where a frame's data
// begins. Input that ends after some characters but before a newline is truncated, not an end.
line_read read_line(std::FILE* in, std::string* line) {
    line->clear();
    for (;;) {
        const int c = std::getc(in);
        if (c == EOF && std::ferror(in)) return line_read::failed;
        if (c == EOF) return line->empty() ? line_read::end : line_read::truncated;
        if (c == '\n') return line_read::line;
        if (line->size() == MAX_LINE) return line_read::too_long;
        line->push_back(static_cast<char>(c));
    }
}

// A bare FRAME passes, but a sixth character must be a space, so FRAMES is refused.
bool is_frame_header(const std::string& line) {
    return line.compare(0, 5, "FRAME") == 0 && (line.size() == 5 || line[5] == ' ');
}

// Reads errno, so call it before another library call can change it.
std::string read_failure() { return std::string("cannot read (") + std::strerror(errno) + ")"; }

}  // namespace

// setvbuf has to come before any other operation on the stream.
void use_large_reads(std::FILE* in) { std::setvbuf(in, nullptr, _IOFBF, READ_BLOCK); }

std::string read_stream_header(std::FILE* in, y4m_header* header) {
    std::string line;
    const line_read got = read_line(in, &line);
    if (got == line_read::failed) return read_failure();
    if (got != line_read::line) return "not a YUV4MPEG2 stream";
    return parse_y4m_header(line, header);
}

frame_read read_frame_header(std::FILE* in, y4m_frame* frame, std::string* problem) {
    const line_read got = read_line(in, &frame->header_line);
    if (got == line_read::end) return frame_read::end;
    if (got == line_read::failed)
        *problem = read_failure();
    else if (got == line_read::truncated)
        *problem = "truncated frame header";
    else if (got == line_read::too_long || !is_frame_header(frame->header_line))
        *problem = "no FRAME header where a frame should start";
    else
        return frame_read::frame;
    return frame_read::bad;
}

frame_read read_frame_data(std::FILE* in, std::size_t bytes, y4m_frame* frame,
                           std::string* problem) {
    // Sets the size exactly, since the read and the check for a short one both go by it.
    frame->data.resize(bytes);
    const std::size_t read = std::fread(frame->data.data(), 1, frame->data.size(), in);
    if (read == frame->data.size()) return frame_read::frame;
    if (std::ferror(in))
        *problem = read_failure();
    else
        *problem = "truncated frame (" + std::to_string(read) + " of " +
                   std::to_string(frame->data.size()) + " bytes)";
    return frame_read::bad;
}
