#include "tools/y4m_header.h"

#include <charconv>
#include <sstream>

namespace {

constexpr char MAGIC[] = "YUV4MPEG2";
constexpr int MAX_SIDE = 1 << 20;

struct colour_space {
    const char* name;
    y4m_chroma chroma;
    int depth;
};

constexpr colour_space COLOUR_SPACES[] = {
    {"420jpeg", y4m_chroma::c420, 8},  {"420paldv", y4m_chroma::c420, 8},
    {"420mpeg2", y4m_chroma::c420, 8}, {"420", y4m_chroma::c420, 8},
    {"422", y4m_chroma::c422, 8},      {"444", y4m_chroma::c444, 8},
    {"444p16", y4m_chroma::c444, 16},
};

bool parse_side(const std::string& text, int* side) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *side);
    return error == std::errc() && stop == end && *side >= 1 && *side <= MAX_SIDE;
}

std::string apply_colour_space(const std::string& name, y4m_format* format) {
    for (const colour_space& c : COLOUR_SPACES)
        if (name == c.name) {
            format->chroma = c.chroma;
            format->depth = c.depth;
            return "";
        }
    return "unsupported colour space C" + name;
}

std::string apply_tag(const std::string& tag, y4m_format* format) {
    const std::string value = tag.substr(1);
    switch (tag[0]) {
    case 'W':
        return parse_side(value, &format->width) ? "" : "bad width " + tag;
    case 'H':
        return parse_side(value, &format->height) ? "" : "bad height " + tag;
    case 'C':
        return apply_colour_space(value, format);
    default:
        return "";  // frame rate, interlacing, aspect and X tags are passed on as read
    }
}

int subsampled(int side, int step) { return (side + step - 1) / step; }

}  // namespace

std::string parse_y4m_header(const std::string& line, y4m_header* header) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != MAGIC) return "not a YUV4MPEG2 stream";
    header->format = y4m_format{0, 0, y4m_chroma::c420, 8};
    header->tags.clear();
    while (words >> word) {
        const std::string problem = apply_tag(word, &header->format);
        if (!problem.empty()) return problem;
        header->tags.push_back(word);
    }
    if (header->format.width == 0 || header->format.height == 0)
        return "header without a frame size (W and H)";
    return "";
}

std::string format_y4m_header(const y4m_header& header, int width, int height) {
    std::string line = MAGIC;
    for (const std::string& tag : header.tags) {
        line += ' ';
        if (tag[0] == 'W')
            line += 'W' + std::to_string(width);
        else if (tag[0] == 'H')
            line += 'H' + std::to_string(height);
        else
            line += tag;
    }
    return line + '\n';
}

int chroma_width(const y4m_format& format) {
    return subsampled(format.width, format.chroma == y4m_chroma::c444 ? 1 : 2);
}

int chroma_height(const y4m_format& format) {
    return subsampled(format.height, format.chroma == y4m_chroma::c420 ? 2 : 1);
}

std::size_t frame_bytes(const y4m_format& format) {
    const std::size_t luma = static_cast<std::size_t>(format.width) * format.height;
    const std::size_t chroma =
        static_cast<std::size_t>(chroma_width(format)) * chroma_height(format);
    return (luma + 2 * chroma) * static_cast<std::size_t>(format.depth / 8);
}
