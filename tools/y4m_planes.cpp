#include "tools/y4m_planes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tools/studio_color.h"

namespace {

int step_x_of(const y4m_format& format) { return format.chroma == y4m_chroma::c444 ? 1 : 2; }
int step_y_of(const y4m_format& format) { return format.chroma == y4m_chroma::c420 ? 2 : 1; }

template <int Bytes>
unsigned load_sample(const unsigned char* row, int x) {
    if constexpr (Bytes == 1) {
        return row[x];
    } else {
        const unsigned char* p = row + 2 * x;
        return static_cast<unsigned>(p[0] | p[1] << 8);
    }
}

template <int Bytes>
void store_sample(unsigned char* row, int x, std::uint16_t value) {
    if constexpr (Bytes == 1) {
        row[x] = static_cast<unsigned char>(value);
    } else {
        row[2 * x] = static_cast<unsigned char>(value & 0xff);
        row[2 * x + 1] = static_cast<unsigned char>(value >> 8);
    }
}

// A sample's YC value: through the table at 8 bits, by the exact
// reciprocal deeper. Two bytes can hold more than the depth's codes: such a
// sample is read as the largest code, since the conversion's terms hold
// for codes of the depth alone.
template <int Bytes>
struct code_decoder {
    const short* table;
    studio_code_scale scale;
    unsigned largest;

    short operator()(unsigned code) const {
        if constexpr (Bytes == 1)
            return table[code];
        else
            return studio_code_to_yc(std::min(code, largest), scale);
    }
};

template <int Bytes>
code_decoder<Bytes> decoder_of(studio_channel channel, int depth) {
    const studio_8bit_table& t = studio_8bit_to_yc();
    return code_decoder<Bytes>{channel == studio_channel::luma ? t.luma.data() : t.chroma.data(),
                               studio_code_scale_of(channel, depth), (1u << depth) - 1};
}

template <int Bytes>
void decode_luma_row(const unsigned char* __restrict codes, PIXEL_YC* __restrict out, int width,
                     const code_decoder<Bytes> luma) {
    for (int x = 0; x < width; ++x) out[x].y = luma(load_sample<Bytes>(codes, x));
}

// Each chroma sample repeated over the StepX pixels it covers.
template <int Bytes, int StepX>
void decode_chroma_row(const unsigned char* __restrict cb_codes,
                       const unsigned char* __restrict cr_codes, PIXEL_YC* __restrict out,
                       int width, const code_decoder<Bytes> chroma) {
    for (int x = 0; x < width; ++x) {
        out[x].cb = chroma(load_sample<Bytes>(cb_codes, x / StepX));
        out[x].cr = chroma(load_sample<Bytes>(cr_codes, x / StepX));
    }
}

template <int Bytes, int StepX>
void decode_rows(const y4m_format& format, const plane_rows& planes, const yc_view& picture) {
    const code_decoder<Bytes> luma = decoder_of<Bytes>(studio_channel::luma, format.depth);
    const code_decoder<Bytes> chroma = decoder_of<Bytes>(studio_channel::chroma, format.depth);
    const int step_y = step_y_of(format);
    for (int y = 0; y < picture.height; ++y) {
        PIXEL_YC* out = picture.pixels + y * picture.stride;
        decode_luma_row(planes.first[0] + y * planes.step[0], out, picture.width, luma);
        if (format.chroma == y4m_chroma::mono) {
            for (int x = 0; x < picture.width; ++x) out[x].cb = out[x].cr = 0;
            continue;
        }
        const std::size_t chroma_row = static_cast<std::size_t>(y / step_y);
        decode_chroma_row<Bytes, StepX>(planes.first[1] + chroma_row * planes.step[1],
                                        planes.first[2] + chroma_row * planes.step[2], out,
                                        picture.width, chroma);
    }
}

// A mean of 1, 2 or 4 values (count = 2^shift) rounded to nearest, halves
// away from zero.
int mean_of(int sum, int shift) {
    const int sign = sum >> 31;  // 0 or -1
    const int magnitude = (((sum ^ sign) - sign) + ((1 << shift) >> 1)) >> shift;
    return (magnitude ^ sign) - sign;
}

// The scales come by value and the rows restricted: a store through
// unsigned char could otherwise alias anything and keep the loops scalar.
template <int Bytes>
void encode_luma_row(const PIXEL_YC* __restrict in, unsigned char* __restrict codes, int width,
                     const studio_yc_scale luma) {
    for (int x = 0; x < width; ++x) store_sample<Bytes>(codes, x, studio_yc_to_code(in[x].y, luma));
}

// One chroma row from the Rows picture rows it covers (1 or 2), StepX
// pixels a sample; the last sample of an odd width covers one column.
// Column sums go through a small array a chunk at a time, which keeps
// both loops free of the pixels' interleaving, so that they vectorise.
template <int Bytes, int StepX, int Rows>
void encode_chroma_row(const PIXEL_YC* __restrict in, std::ptrdiff_t stride,
                       unsigned char* __restrict cb_codes, unsigned char* __restrict cr_codes,
                       int width, const studio_yc_scale chroma) {
    constexpr int SHIFT = (StepX == 2) + (Rows == 2);
    constexpr int EDGE_SHIFT = Rows == 2 ? 1 : 0;
    constexpr int CHUNK = 512;  // pixels, a multiple of StepX
    int cb_sums[CHUNK], cr_sums[CHUNK];
    for (int start = 0; start < width; start += CHUNK) {
        const int count = std::min(CHUNK, width - start);
        const PIXEL_YC* row = in + start;
        for (int i = 0; i < count; ++i) {
            cb_sums[i] = Rows == 2 ? row[i].cb + row[i + stride].cb : row[i].cb;
            cr_sums[i] = Rows == 2 ? row[i].cr + row[i + stride].cr : row[i].cr;
        }
        const int whole = count / StepX, first = start / StepX;
        for (int c = 0; c < whole; ++c) {
            const int cb = StepX == 2 ? cb_sums[2 * c] + cb_sums[2 * c + 1] : cb_sums[c];
            const int cr = StepX == 2 ? cr_sums[2 * c] + cr_sums[2 * c + 1] : cr_sums[c];
            store_sample<Bytes>(cb_codes, first + c, studio_yc_to_code(mean_of(cb, SHIFT), chroma));
            store_sample<Bytes>(cr_codes, first + c, studio_yc_to_code(mean_of(cr, SHIFT), chroma));
        }
        if (whole * StepX == count) continue;
        const int last = whole * StepX;
        store_sample<Bytes>(cb_codes, first + whole,
                            studio_yc_to_code(mean_of(cb_sums[last], EDGE_SHIFT), chroma));
        store_sample<Bytes>(cr_codes, first + whole,
                            studio_yc_to_code(mean_of(cr_sums[last], EDGE_SHIFT), chroma));
    }
}

// Chroma row by chroma row, with the luma of the rows it covers, so that
// each picture row is read from memory once.
template <int Bytes, int StepX>
void encode_rows(const y4m_format& format, const yc_view& picture, const plane_rows& planes) {
    const studio_yc_scale luma = studio_yc_scale_of(studio_channel::luma, format.depth);
    const studio_yc_scale chroma = studio_yc_scale_of(studio_channel::chroma, format.depth);
    const bool mono = format.chroma == y4m_chroma::mono;
    const int step_y = step_y_of(format);
    for (int y0 = 0; y0 < picture.height; y0 += step_y) {
        const int rows = std::min(step_y, picture.height - y0);
        for (int y = y0; y < y0 + rows; ++y)
            encode_luma_row<Bytes>(picture.pixels + y * picture.stride,
                                   planes.first[0] + y * planes.step[0], picture.width, luma);
        if (mono) continue;
        const PIXEL_YC* in = picture.pixels + y0 * picture.stride;
        const std::size_t cy = static_cast<std::size_t>(y0 / step_y);
        unsigned char* cb = planes.first[1] + cy * planes.step[1];
        unsigned char* cr = planes.first[2] + cy * planes.step[2];
        if (rows == 2)
            encode_chroma_row<Bytes, StepX, 2>(in, picture.stride, cb, cr, picture.width, chroma);
        else
            encode_chroma_row<Bytes, StepX, 1>(in, picture.stride, cb, cr, picture.width, chroma);
    }
}

template <typename Run1, typename Run2>
void by_layout(const y4m_format& format, Run1 one_byte, Run2 two_bytes) {
    if (bytes_per_sample(format) == 1)
        one_byte();
    else
        two_bytes();
}

}  // namespace

plane_rows frame_planes(const y4m_format& format, unsigned char* bytes) {
    const std::size_t sample = static_cast<std::size_t>(bytes_per_sample(format));
    const std::size_t luma_row = static_cast<std::size_t>(format.width) * sample;
    const std::size_t chroma_row = static_cast<std::size_t>(chroma_width(format)) * sample;
    unsigned char* cb = bytes + luma_row * format.height;
    unsigned char* cr = cb + chroma_row * chroma_height(format);
    return plane_rows{{bytes, cb, cr}, {luma_row, chroma_row, chroma_row}};
}

plane_rows field_planes(const y4m_format& format, unsigned char* bytes, int field) {
    plane_rows planes = frame_planes(format, bytes);
    for (int p = 0; p < 3; ++p) {
        planes.first[p] += field * planes.step[p];
        planes.step[p] *= 2;
    }
    return planes;
}

void decode_picture(const y4m_format& format, const plane_rows& planes, const yc_view& picture) {
    if (step_x_of(format) == 1)
        by_layout(format, [&] { decode_rows<1, 1>(format, planes, picture); },
                  [&] { decode_rows<2, 1>(format, planes, picture); });
    else
        by_layout(format, [&] { decode_rows<1, 2>(format, planes, picture); },
                  [&] { decode_rows<2, 2>(format, planes, picture); });
}

void encode_picture(const y4m_format& format, const yc_view& picture, const plane_rows& planes) {
    if (step_x_of(format) == 1)
        by_layout(format, [&] { encode_rows<1, 1>(format, picture, planes); },
                  [&] { encode_rows<2, 1>(format, picture, planes); });
    else
        by_layout(format, [&] { encode_rows<1, 2>(format, picture, planes); },
                  [&] { encode_rows<2, 2>(format, picture, planes); });
}
