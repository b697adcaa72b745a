#include "tools/y4m_planes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/studio_color.h"

namespace {

// Where the three planes lie in a frame and how chroma is subsampled.
struct plane_layout {
    int step_x, step_y;  // picture pixels a chroma sample covers
    int chroma_w, chroma_h;
    std::size_t cb_offset, cr_offset;  // in samples
    int bytes_per_sample;
};

plane_layout layout_of(const y4m_format& format) {
    plane_layout l;
    l.step_x = format.chroma == y4m_chroma::c444 ? 1 : 2;
    l.step_y = format.chroma == y4m_chroma::c420 ? 2 : 1;
    l.chroma_w = chroma_width(format);
    l.chroma_h = chroma_height(format);
    l.cb_offset = static_cast<std::size_t>(format.width) * format.height;
    l.cr_offset = l.cb_offset + static_cast<std::size_t>(l.chroma_w) * l.chroma_h;
    l.bytes_per_sample = format.depth / 8;
    return l;
}

std::uint16_t read_sample(const unsigned char* bytes, std::size_t index, int bytes_per_sample) {
    if (bytes_per_sample == 1) return bytes[index];
    const unsigned char* p = bytes + 2 * index;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void write_sample(unsigned char* bytes, std::size_t index, int bytes_per_sample,
                  std::uint16_t value) {
    if (bytes_per_sample == 1) {
        bytes[index] = static_cast<unsigned char>(value);
        return;
    }
    bytes[2 * index] = static_cast<unsigned char>(value & 0xff);
    bytes[2 * index + 1] = static_cast<unsigned char>(value >> 8);
}

std::size_t chroma_index(const plane_layout& l, int x, int y) {
    return static_cast<std::size_t>(y / l.step_y) * l.chroma_w + x / l.step_x;
}

// The mean chroma of the picture pixels that chroma sample (cx, cy) covers.
PIXEL_YC mean_chroma(const yc_picture& picture, const plane_layout& l, int cx, int cy) {
    const int x_end = std::min((cx + 1) * l.step_x, picture.width);
    const int y_end = std::min((cy + 1) * l.step_y, picture.height);
    long cb = 0, cr = 0, count = 0;
    for (int y = cy * l.step_y; y < y_end; ++y)
        for (int x = cx * l.step_x; x < x_end; ++x) {
            const PIXEL_YC& p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            cb += p.cb;
            cr += p.cr;
            ++count;
        }
    const auto mean = [count](long sum) {
        return static_cast<short>(std::lround(static_cast<double>(sum) / count));
    };
    return PIXEL_YC{0, mean(cb), mean(cr)};
}

}  // namespace

void decode_frame(const y4m_format& format, const unsigned char* bytes, yc_picture* picture) {
    const plane_layout l = layout_of(format);
    picture->width = format.width;
    picture->height = format.height;
    picture->pixels.resize(l.cb_offset);
    for (int y = 0; y < format.height; ++y)
        for (int x = 0; x < format.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * format.width + x;
            const std::size_t c = chroma_index(l, x, y);
            const studio_sample s{read_sample(bytes, i, l.bytes_per_sample),
                                  read_sample(bytes, l.cb_offset + c, l.bytes_per_sample),
                                  read_sample(bytes, l.cr_offset + c, l.bytes_per_sample)};
            picture->pixels[i] = studio_to_yc(s, format.depth);
        }
}

void encode_frame(const y4m_format& format, const yc_picture& picture,
                  std::vector<unsigned char>* bytes) {
    const plane_layout l = layout_of(format);
    bytes->resize(frame_bytes(format));
    unsigned char* out = bytes->data();
    for (std::size_t i = 0; i < l.cb_offset; ++i)
        write_sample(out, i, l.bytes_per_sample, yc_to_studio(picture.pixels[i], format.depth).y);
    for (int cy = 0; cy < l.chroma_h; ++cy)
        for (int cx = 0; cx < l.chroma_w; ++cx) {
            const studio_sample s = yc_to_studio(mean_chroma(picture, l, cx, cy), format.depth);
            const std::size_t c = static_cast<std::size_t>(cy) * l.chroma_w + cx;
            write_sample(out, l.cb_offset + c, l.bytes_per_sample, s.cb);
            write_sample(out, l.cr_offset + c, l.bytes_per_sample, s.cr);
        }
}
