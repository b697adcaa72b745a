/*
 * Converts between studio-range sample codes and integer luma and chroma values, and between whole
 * planar frames and pictures with one pixel per position. Decoding finds a pixel's samples by
 * index and repeats chroma; encoding writes luma pixel by pixel and averages chroma over each
 * block. Both directions share one scale table, one plane layout and a division that rounds
 * downward, so values below the zero code round by the same rule as those above it.
 */
#include "tests/tool/plain_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct plain_scale {
    // `zero` and `range` are 8-bit codes, scaled by 1 << (depth - 8) at use. A code `range` above
    // zero maps to 1 << yc_bits: luma 235 to 4096, chroma 240 to 2048.
    std::int64_t zero, range, yc_bits;
};
plain_scale plain_scale_of(studio_channel channel) {
    return channel == studio_channel::luma ? plain_scale{16, 219, 12} : plain_scale{128, 112, 11};
}

// The denominator must be positive. C++ division truncates toward zero, so a negative remainder
// means a quotient one too high: -7 / 2 leaves -3 and -1, and the result is -4.
std::int64_t floor_quotient(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t q = numerator / denominator;
    return numerator % denominator < 0 ? q - 1 : q;
}

struct plain_layout {
    int step_x, step_y, chroma_w, chroma_h, sample;
    std::size_t cb, cr;  // plane offsets in samples
};

plain_layout layout_of(const y4m_format& f) {
    const plane_size chroma = frame_layout_of(f).planes[1];
    plain_layout l{f.chroma == y4m_chroma::c444 ? 1 : 2, f.chroma == y4m_chroma::c420 ? 2 : 1,
                   chroma.width, chroma.height, f.depth > 8 ? 2 : 1, 0, 0};
    // Cb follows luma and cr follows cb. The offsets count samples; read_sample and write_sample
    // double them for two-byte samples, low byte first.
    l.cb = static_cast<std::size_t>(f.width) * f.height;
    l.cr = l.cb + static_cast<std::size_t>(l.chroma_w) * l.chroma_h;
    return l;
}

int read_sample(const std::vector<unsigned char>& bytes, std::size_t i, int sample) {
    return sample == 1 ? bytes[i] : bytes[2 * i] | bytes[2 * i + 1] << 8;
}

void write_sample(std::vector<unsigned char>& bytes, std::size_t i, int sample, int value) {
    if (sample == 1) {
        bytes[i] = static_cast<unsigned char>(value);
        return;
    }
    bytes[2 * i] = static_cast<unsigned char>(value & 0xff);
    bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

short plain_code_to_yc(int code, studio_channel channel, int depth) {
    const plain_scale c = plain_scale_of(channel);
    const std::int64_t unit = std::int64_t{1} << (depth - 8);
    const std::int64_t numerator = (code - c.zero * unit) << c.yc_bits;
    // Adding half the divisor before flooring rounds to nearest, halves upward. 8-bit luma 0 gives
    // (-131072 + 219) / 438, floored to -299.
    return static_cast<short>(floor_quotient(2 * numerator + c.range * unit, 2 * c.range * unit));
}

int plain_yc_to_code(int yc, studio_channel channel, int depth) {
    const plain_scale c = plain_scale_of(channel);
    const std::int64_t unit = std::int64_t{1} << (depth - 8);
    // 8-bit chroma -2048 gives (-229376 + 1024) / 2048 = -111.5, floored to -112, and 128 more is
    // code 16; truncation would give 17.
    const std::int64_t code =
        floor_quotient(yc * c.range * unit + (std::int64_t{1} << (c.yc_bits - 1)),
                       std::int64_t{1} << c.yc_bits) +
        c.zero * unit;
    // The clamp keeps the code within `depth` bits, which write_sample relies on when it splits
    // the value.
    return static_cast<int>(std::clamp<std::int64_t>(code, 0, (std::int64_t{1} << depth) - 1));
}

yc_picture plain_decode(const y4m_format& f, const std::vector<unsigned char>& frame) {
    const plain_layout l = layout_of(f);
    yc_picture p{f.width, f.height, {}};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * f.width + x;
            const std::size_t c = static_cast<std::size_t>(y / l.step_y) * l.chroma_w + x / l.step_x;
            const bool mono = f.chroma == y4m_chroma::mono;
            const auto chroma = [&](std::size_t plane) {
                // Mono returns before any chroma sample is read.
                return mono ? short{0}
                            : plain_code_to_yc(read_sample(frame, plane + c, l.sample),
                                               studio_channel::chroma, f.depth);
            };
            p.pixels.push_back(PIXEL_YC{
                plain_code_to_yc(read_sample(frame, i, l.sample), studio_channel::luma, f.depth),
                chroma(l.cb), chroma(l.cr)});
        }
    return p;
}

std::vector<unsigned char> plain_encode(const y4m_format& f, const yc_picture& picture) {
    const plain_layout l = layout_of(f);
    std::vector<unsigned char> bytes(frame_layout_of(f).bytes);
    for (std::size_t i = 0; i < l.cb; ++i)
        write_sample(bytes, i, l.sample,
                     plain_yc_to_code(picture.pixels[i].y, studio_channel::luma, f.depth));
    for (int cy = 0; cy < l.chroma_h; ++cy)
        for (int cx = 0; cx < l.chroma_w; ++cx) {
            long cb = 0, cr = 0, count = 0;
            // Blocks are cut at the picture's edge, so `count` may be below the full block: in
            // 4:2:0 at width 5, cx 2 covers only x 4.
            for (int y = cy * l.step_y; y < std::min((cy + 1) * l.step_y, f.height); ++y)
                for (int x = cx * l.step_x; x < std::min((cx + 1) * l.step_x, f.width); ++x) {
                    const PIXEL_YC& p = picture.pixels[static_cast<std::size_t>(y) * f.width + x];
                    cb += p.cb;
                    cr += p.cr;
                    ++count;
                }
            const auto mean = [count](long sum) {
                return static_cast<int>(std::lround(static_cast<double>(sum) / count));
            };
            const std::size_t c = static_cast<std::size_t>(cy) * l.chroma_w + cx;
            write_sample(bytes, l.cb + c, l.sample,
                         plain_yc_to_code(mean(cb), studio_channel::chroma, f.depth));
            write_sample(bytes, l.cr + c, l.sample,
                         plain_yc_to_code(mean(cr), studio_channel::chroma, f.depth));
        }
    return bytes;
}
