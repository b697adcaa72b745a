// libFuzzer target of the tool's YUV4MPEG2 reader: the header, then frame
// after frame as the video command reads them, each decoded into host
// pictures (two fields when interlaced) and encoded back. A header the
// reader takes is written again by the tool's header writer and reads back
// as the same format, its W and H written plainly and every other tag as
// read; a frame comes back code for code (within 7 at 16 bits, where
// the host's scale is the coarser one), each code first clamped to its
// depth's range.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/memory_stream.h"
#include "tools/y4m_header.h"
#include "tools/y4m_layout.h"
#include "tools/y4m_planes.h"
#include "tools/y4m_stream.h"

namespace {

// The video command refuses frames beyond its capacity before reading
// them; here frames above this size are not read, which keeps runs fast.
constexpr std::size_t MAX_FRAME_BYTES = std::size_t{1} << 20;
constexpr int MAX_FRAMES = 8;

[[noreturn]] void broken(const std::string& what, const y4m_format& format) {
    std::fprintf(stderr, "YUV4MPEG2 reader contract broken: %s (%dx%d, depth %d, chroma %d%s)\n",
                 what.c_str(), format.width, format.height, format.depth,
                 static_cast<int>(format.chroma), format.interlaced ? ", interlaced" : "");
    std::abort();
}

bool same_format(const y4m_format& a, const y4m_format& b) {
    return a.width == b.width && a.height == b.height && a.chroma == b.chroma &&
           a.depth == b.depth && a.interlaced == b.interlaced;
}

void check_header_rewrites(const y4m_header& header) {
    std::string line = format_y4m_header(header, header.format.width, header.format.height);
    if (line.empty() || line.back() != '\n') broken("a header line without its end", header.format);
    line.pop_back();
    y4m_header again;
    const std::string problem = parse_y4m_header(line, &again);
    if (!problem.empty()) broken("the rewritten header is refused: " + problem, header.format);
    const std::string rewritten_again =
        format_y4m_header(again, again.format.width, again.format.height);
    if (!same_format(again.format, header.format) || rewritten_again != line + '\n')
        broken("the rewritten header reads differently", header.format);
}

unsigned sample_at(const std::vector<unsigned char>& bytes, std::size_t i, int sample_bytes) {
    if (sample_bytes == 1) return bytes[i];
    return static_cast<unsigned>(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

void check_frame_round_trip(const frame_layout& layout, const std::vector<unsigned char>& data) {
    const y4m_format& format = layout.format;
    std::vector<unsigned char> again(data.size(), 0xA5);
    for (int p = 0; p < layout.pictures; ++p) {
        yc_picture picture;
        picture.width = layout.picture.width;
        picture.height = layout.picture.height;
        picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height,
                              PIXEL_YC{0, 0, 0});
        decode_picture(layout, p, data.data(), view_of(picture));
        encode_picture(layout, p, view_of(picture), again.data());
    }
    const int sample_bytes = bytes_per_sample(format);
    const unsigned largest = (1u << format.depth) - 1;
    const unsigned slack = format.depth == 16 ? 7 : 0;
    for (std::size_t i = 0; i < data.size() / sample_bytes; ++i) {
        const unsigned want = std::min(sample_at(data, i, sample_bytes), largest);
        const unsigned got = sample_at(again, i, sample_bytes);
        if (std::max(want, got) - std::min(want, got) > slack)
            broken("sample " + std::to_string(i) + " " + std::to_string(want) + " came back as " +
                       std::to_string(got),
                   format);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    memory_input in(data, size);
    y4m_header header;
    if (!read_stream_header(in.file(), &header).empty()) return 0;
    check_header_rewrites(header);
    const frame_layout layout = frame_layout_of(header.format);
    if (layout.bytes > MAX_FRAME_BYTES) return 0;
    y4m_frame frame;
    for (int i = 0; i < MAX_FRAMES; ++i) {
        std::string problem;
        frame_read got = read_frame_header(in.file(), &frame, &problem);
        if (got == frame_read::frame) got = read_frame_data(in.file(), layout.bytes, &frame, &problem);
        if (got == frame_read::end) break;
        if (got == frame_read::bad) {
            if (problem.empty()) broken("a bad frame without a problem", header.format);
            break;
        }
        check_frame_round_trip(layout, frame.data);
    }
    return 0;
}
