/*
 * Turns a stream's header line into a frame format and a list of tags, and turns that list back
 * into a line for another size. Parsing goes word by word: each tag is checked against the earlier
 * ones, applied to the format, then stored as read. Checks that need the whole format wait until
 * the last tag. Problems come back as text, with "" for success.
 */
#include "tools/y4m_header.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace {

constexpr char MAGIC[] = "YUV4MPEG2";
// Bounds each side so that width times height is at most 2^40, well within 64 bits.
constexpr int MAX_SIDE = 1 << 20;

struct colour_space {
    const char* name;
    y4m_chroma chroma;
    int depth;
};

// Several names share a chroma and depth; the exact name still reaches the output, because the tag
// itself is stored.
constexpr colour_space COLOUR_SPACES[] = {
    {"420jpeg", y4m_chroma::c420, 8},  {"420paldv", y4m_chroma::c420, 8},
    {"420mpeg2", y4m_chroma::c420, 8}, {"420", y4m_chroma::c420, 8},
    {"422", y4m_chroma::c422, 8},      {"444", y4m_chroma::c444, 8},
    {"mono", y4m_chroma::mono, 8},     {"420p10", y4m_chroma::c420, 10},
    {"420p12", y4m_chroma::c420, 12},  {"420p16", y4m_chroma::c420, 16},
    {"422p10", y4m_chroma::c422, 10},  {"422p12", y4m_chroma::c422, 12},
    {"422p16", y4m_chroma::c422, 16},  {"444p10", y4m_chroma::c444, 10},
    {"444p12", y4m_chroma::c444, 12},  {"444p16", y4m_chroma::c444, 16},
};

// Tags that say one thing about the frames, so that a second one is a contradiction.
constexpr char SINGLE_TAGS[] = "WHCI";

// The whole text must be a number: "320x" stops early and is refused, as are an empty value, "0"
// and "-5".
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

// The tag must not be empty; words taken from the stream with >> never are.
std::string apply_tag(const std::string& tag, y4m_format* format) {
    const std::string value = tag.substr(1);
    switch (tag[0]) {
    case 'W':
        return parse_side(value, &format->width) ? "" : "bad width " + tag;
    case 'H':
        return parse_side(value, &format->height) ? "" : "bad height " + tag;
    case 'C':
        return apply_colour_space(value, format);
    case 'I':
        // Any value other than t or b leaves the frame as one picture.
        format->interlaced = value == "t" || value == "b";
        return "";
    default:
        return "";  // frame rate, interlacing, aspect and X tags are passed on as read
    }
}

// Compares first letters only, so "W320 W640" is refused while repeated X tags pass.
std::string repeated_tag(const std::vector<std::string>& tags, const std::string& tag) {
    for (const std::string& earlier : tags)
        if (earlier[0] == tag[0] && std::strchr(SINGLE_TAGS, tag[0]) != nullptr)
            return std::string("two ") + tag[0] + " tags (" + earlier + " and " + tag + ")";
    return "";
}

// Each field of an interlaced frame takes every other row of every plane,
// so every plane needs an even number of rows.
std::string field_problem(const y4m_format& format) {
    // In 4:2:0 a height of 6 has 3 chroma rows and is refused if interlaced; 8 has 4 and splits.
    const frame_layout layout = frame_layout_of(format);
    const bool even_rows = layout.planes[0].height % 2 == 0 && layout.planes[1].height % 2 == 0;
    if (!format.interlaced || even_rows) return "";
    return "interlaced frames of height " + std::to_string(format.height) +
           " do not split into two fields" +
           (format.chroma == y4m_chroma::c420 ? " of whole chroma rows (4:2:0 needs a multiple of 4)"
                                              : " (an even height is needed)");
}

}  // namespace

std::string parse_y4m_header(const std::string& line, y4m_header* header) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != MAGIC) return "not a YUV4MPEG2 stream";
    // Sets the format used when C is missing. The zero sides mark W and H as not seen, since
    // parse_side accepts nothing below 1.
    header->format = y4m_format{0, 0, y4m_chroma::c420, 8};
    header->tags.clear();
    while (words >> word) {
        // Runs before the tag is stored, or it would be found to repeat itself.
        std::string problem = repeated_tag(header->tags, word);
        if (problem.empty()) problem = apply_tag(word, &header->format);
        if (!problem.empty()) return problem;
        header->tags.push_back(word);
    }
    if (header->format.width == 0 || header->format.height == 0)
        return "header without a frame size (W and H)";
    // Comes after the size check, so the layout is worked out from real sides.
    return field_problem(header->format);
}

// For 640 by 480, tags W320 H240 F30:1 give "YUV4MPEG2 W640 H480 F30:1", in the order read.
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
