#include "tools/y4m_planes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>


#include "frame/sse2.h"
#include "tools/studio_color.h"

namespace {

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

// Samples of 10 to 16 bits: each converted by the exact reciprocal. Two
// bytes can hold more than the depth's codes: such a sample is read as the
// largest code, since the conversion's terms hold for codes of the depth
// alone.
struct deep_decoder {
    studio_code_scale scale;
    unsigned largest;

    short operator()(const unsigned char* codes, int at) const {
        return studio_code_to_yc(std::min(load_sample<2>(codes, at), largest), scale);
    }
};

deep_decoder deep_decoder_of(studio_channel channel, int depth) {
    return {studio_code_scale_of(channel, depth), (1u << depth) - 1};
}

void decode_deep_luma_row(const unsigned char* __restrict codes, PIXEL_YC* __restrict out,
                          int width, const deep_decoder luma) {
    for (int x = 0; x < width; ++x) out[x].y = luma(codes, x);
}

// Each chroma sample repeated over the StepX pixels it covers.
template <int StepX>
void decode_deep_chroma_row(const unsigned char* __restrict cb_codes,
                            const unsigned char* __restrict cr_codes, PIXEL_YC* __restrict out,
                            int width, const deep_decoder chroma) {
    for (int x = 0; x < width; ++x) {
        out[x].cb = chroma(cb_codes, x / StepX);
        out[x].cr = chroma(cr_codes, x / StepX);
    }
}

template <int StepX>
void decode_deep_rows(const frame_layout& layout, const plane_rows& rows,
                      const unsigned char* frame, const yc_view& picture) {
    const deep_decoder luma = deep_decoder_of(studio_channel::luma, layout.format.depth);
    const deep_decoder chroma = deep_decoder_of(studio_channel::chroma, layout.format.depth);
    const int step_y = layout.step_y;
    for (int y = 0; y < picture.height; ++y) {
        PIXEL_YC* out = picture.pixels + y * picture.stride;
        decode_deep_luma_row(plane_row(frame, rows, 0, y), out, picture.width, luma);
        if (layout.format.chroma == y4m_chroma::mono) {
            for (int x = 0; x < picture.width; ++x) out[x].cb = out[x].cr = 0;
            continue;
        }
        const std::size_t chroma_row = static_cast<std::size_t>(y / step_y);
        decode_deep_chroma_row<StepX>(plane_row(frame, rows, 1, chroma_row),
                                      plane_row(frame, rows, 2, chroma_row), out, picture.width,
                                      chroma);
    }
}

// 8-bit samples: every code's YC value in its place in a cell's 8-byte
// word (luma in bytes 0-1, cb in 2-3, cr in 4-5), so that a cell is one
// OR of table words.
struct cell_words {
    std::array<std::uint64_t, 256> luma, cb, cr;
};

constexpr cell_words make_cell_words() {
    const studio_code_scale luma = studio_code_scale_of(studio_channel::luma, 8);
    const studio_code_scale chroma = studio_code_scale_of(studio_channel::chroma, 8);
    cell_words w{};
    for (unsigned code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint16_t>(studio_code_to_yc(code, chroma));
        w.luma[code] = static_cast<std::uint16_t>(studio_code_to_yc(code, luma));
        w.cb[code] = std::uint64_t{c} << 16;
        w.cr[code] = std::uint64_t{c} << 32;
    }
    return w;
}

constexpr cell_words CELL_WORDS = make_cell_words();

// One 8-bit row of cells, each stored as its word: the two bytes a word
// spills into the next cell are overwritten by that cell, and the last
// cell is stored exactly, so that nothing beyond the row is touched.
template <int StepX, bool Mono>
void decode_8bit_row(const unsigned char* __restrict luma, const unsigned char* __restrict cb,
                     const unsigned char* __restrict cr, PIXEL_YC* __restrict out, int width) {
    const auto chroma = [&](int sample) {
        if constexpr (Mono)
            return std::uint64_t{0};
        else
            return CELL_WORDS.cb[cb[sample]] | CELL_WORDS.cr[cr[sample]];
    };
    const auto store = [&](int x, std::uint64_t word, std::size_t size) {
        word |= CELL_WORDS.luma[luma[x]];
        std::memcpy(out + x, &word, size);
    };
    // Cells before the last, StepX a chroma sample.
    int x = 0;
    for (; x + StepX < width; x += StepX) {
        const std::uint64_t c = chroma(x / StepX);
        for (int i = 0; i < StepX; ++i) store(x + i, c, sizeof c);
    }
    for (; x < width - 1; ++x) store(x, chroma(x / StepX), sizeof(std::uint64_t));
    store(width - 1, chroma((width - 1) / StepX), sizeof(PIXEL_YC));
}

template <int StepX>
void decode_8bit_rows(const frame_layout& layout, const plane_rows& rows,
                      const unsigned char* frame, const yc_view& picture) {
    const int step_y = layout.step_y;
    for (int y = 0; y < picture.height; ++y) {
        PIXEL_YC* out = picture.pixels + y * picture.stride;
        const unsigned char* luma = plane_row(frame, rows, 0, y);
        if (layout.format.chroma == y4m_chroma::mono) {
            decode_8bit_row<StepX, true>(luma, nullptr, nullptr, out, picture.width);
            continue;
        }
        const std::size_t chroma_row = static_cast<std::size_t>(y / step_y);
        decode_8bit_row<StepX, false>(luma, plane_row(frame, rows, 1, chroma_row),
                                      plane_row(frame, rows, 2, chroma_row), out, picture.width);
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

// Sixteen cells' channels, each in pixel order. Their 48 values are
// riffled four times (the first half of the sequence interleaved with the
// second), which takes the value at 3 p + c to 16 c + p.
struct sixteen_cells {
    __m128i y[2], cb[2], cr[2];
};

[[gnu::always_inline]] inline sixteen_cells split_sixteen(const PIXEL_YC* cells) {
    __m128i v[6];
    for (int i = 0; i < 6; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells) + i);
    for (int layer = 0; layer < 4; ++layer) {
        const __m128i w[6] = {_mm_unpacklo_epi16(v[0], v[3]), _mm_unpackhi_epi16(v[0], v[3]),
                              _mm_unpacklo_epi16(v[1], v[4]), _mm_unpackhi_epi16(v[1], v[4]),
                              _mm_unpacklo_epi16(v[2], v[5]), _mm_unpackhi_epi16(v[2], v[5])};
        std::copy(w, w + 6, v);
    }
    return sixteen_cells{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}};
}

// Eight YC values' 8-bit codes in 16-bit lanes, before the clamping pack.
__m128i lane_codes(__m128i yc, studio_lane_scale scale) {
    const __m128i high = _mm_mulhi_epi16(yc, _mm_set1_epi16(static_cast<short>(scale.multiplier)));
    return _mm_srai_epi16(_mm_add_epi16(high, _mm_set1_epi16(static_cast<short>(scale.add))), 1);
}

// Sixteen values' codes, clamped to 0..255.
__m128i sixteen_codes(const __m128i (&yc)[2], studio_lane_scale scale) {
    return _mm_packus_epi16(lane_codes(yc[0], scale), lane_codes(yc[1], scale));
}

// One picture row's sums over pairs of columns, in 32-bit lanes, added
// into the sums of the chroma row's 2 x Rows blocks.
void add_pair_sums(const __m128i (&values)[2], __m128i (&sums)[2]) {
    const __m128i ones = _mm_set1_epi16(1);
    for (int i = 0; i < 2; ++i) sums[i] = _mm_add_epi32(sums[i], _mm_madd_epi16(values[i], ones));
}

// Eight block means of 2^Shift values, rounded as mean_of does:
// (sum + half, less one when negative) >> shift; packed to 16 bits, which
// holds any mean of shorts.
template <int Shift>
__m128i block_means(const __m128i (&sums)[2]) {
    const __m128i half = _mm_set1_epi32(1 << (Shift - 1));
    __m128i means[2];
    for (int i = 0; i < 2; ++i)
        means[i] = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(sums[i], half), _mm_srai_epi32(sums[i], 31)), Shift);
    return _mm_packs_epi32(means[0], means[1]);
}

// The 8-bit codes of the Rows picture rows that one chroma row covers,
// sixteen cells a step, each cell read once: their luma rows and, with
// Chroma, the chroma row (sixteen samples at 4:4:4, eight block means at
// 4:2:2 and 4:2:0). Gives the cells done, a multiple of sixteen.
template <int StepX, int Rows, bool Chroma>
int encode_8bit_sixteens(const PIXEL_YC* in, std::ptrdiff_t stride, unsigned char* luma,
                         std::size_t luma_step, unsigned char* cb, unsigned char* cr, int width) {
    static_assert(StepX == 2 || Rows == 1);
    const studio_lane_scale luma_scale = studio_lane_scale_of(studio_channel::luma);
    const studio_lane_scale chroma_scale = studio_lane_scale_of(studio_channel::chroma);
    const int whole = width / 16 * 16;
    for (int x = 0; x < whole; x += 16) {
        __m128i cb_sums[2] = {}, cr_sums[2] = {};
        for (int r = 0; r < Rows; ++r) {
            const sixteen_cells cells = split_sixteen(in + r * stride + x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + r * luma_step + x),
                             sixteen_codes(cells.y, luma_scale));
            if constexpr (Chroma && StepX == 1) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x),
                                 sixteen_codes(cells.cb, chroma_scale));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x),
                                 sixteen_codes(cells.cr, chroma_scale));
            } else if constexpr (Chroma) {
                add_pair_sums(cells.cb, cb_sums);
                add_pair_sums(cells.cr, cr_sums);
            }
        }
        if constexpr (Chroma && StepX == 2) {
            constexpr int SHIFT = Rows;  // 2 or 4 values a block
            const __m128i codes =
                _mm_packus_epi16(lane_codes(block_means<SHIFT>(cb_sums), chroma_scale),
                                 lane_codes(block_means<SHIFT>(cr_sums), chroma_scale));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2), codes);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2), _mm_unpackhi_epi64(codes, codes));
        }
    }
    return whole;
}

// The Rows picture rows (1 or 2) that one chroma row covers: their luma
// rows and, unless mono, the chroma row. 8-bit samples go sixteen cells a
// step in SSE2; the cells left over, and deeper
// samples, go one by one.
template <int Bytes, int StepX, int Rows>
void encode_row_group(const PIXEL_YC* in, std::ptrdiff_t stride, unsigned char* luma,
                      std::size_t luma_step, unsigned char* cb, unsigned char* cr, int width,
                      bool mono, const studio_yc_scale luma_scale,
                      const studio_yc_scale chroma_scale) {
    int done = 0;
    if constexpr (Bytes == 1)
        done = mono ? encode_8bit_sixteens<StepX, Rows, false>(in, stride, luma, luma_step, cb, cr,
                                                               width)
                    : encode_8bit_sixteens<StepX, Rows, true>(in, stride, luma, luma_step, cb, cr,
                                                              width);
    for (int r = 0; r < Rows; ++r)
        encode_luma_row<Bytes>(in + r * stride + done, luma + r * luma_step + done * Bytes,
                               width - done, luma_scale);
    if (mono) return;
    const int chroma_done = done / StepX * Bytes;
    encode_chroma_row<Bytes, StepX, Rows>(in + done, stride, cb + chroma_done, cr + chroma_done,
                                          width - done, chroma_scale);
}

// Chroma row by chroma row, with the luma of the rows it covers, so that
// each picture row is read from memory once.
template <int Bytes, int StepX>
void encode_rows(const frame_layout& layout, const yc_view& picture, const plane_rows& rows,
                 unsigned char* frame) {
    const studio_yc_scale luma = studio_yc_scale_of(studio_channel::luma, layout.format.depth);
    const studio_yc_scale chroma = studio_yc_scale_of(studio_channel::chroma, layout.format.depth);
    const bool mono = layout.format.chroma == y4m_chroma::mono;
    const int step_y = layout.step_y;
    for (int y0 = 0; y0 < picture.height; y0 += step_y) {
        const PIXEL_YC* in = picture.pixels + y0 * picture.stride;
        unsigned char* luma_row = plane_row(frame, rows, 0, y0);
        const std::size_t cy = static_cast<std::size_t>(y0 / step_y);
        unsigned char* cb = mono ? nullptr : plane_row(frame, rows, 1, cy);
        unsigned char* cr = mono ? nullptr : plane_row(frame, rows, 2, cy);
        // Two rows a chroma row only in 4:2:0, whose chroma is halved across too.
        if constexpr (StepX == 2)
            if (std::min(step_y, picture.height - y0) == 2) {
                encode_row_group<Bytes, 2, 2>(in, picture.stride, luma_row, rows.step[0], cb, cr,
                                              picture.width, mono, luma, chroma);
                continue;
            }
        encode_row_group<Bytes, StepX, 1>(in, picture.stride, luma_row, rows.step[0], cb, cr,
                                          picture.width, mono, luma, chroma);
    }
}

template <typename Run1, typename Run2>
void by_layout(const frame_layout& layout, Run1 one_byte, Run2 two_bytes) {
    if (bytes_per_sample(layout.format) == 1)
        one_byte();
    else
        two_bytes();
}

}  // namespace

void decode_picture(const frame_layout& layout, int picture, const unsigned char* frame,
                    const yc_view& out) {
    if (out.width <= 0) return;
    const plane_rows& rows = layout.picture_rows[picture];
    if (layout.step_x == 1)
        by_layout(layout, [&] { decode_8bit_rows<1>(layout, rows, frame, out); },
                  [&] { decode_deep_rows<1>(layout, rows, frame, out); });
    else
        by_layout(layout, [&] { decode_8bit_rows<2>(layout, rows, frame, out); },
                  [&] { decode_deep_rows<2>(layout, rows, frame, out); });
}

void encode_picture(const frame_layout& layout, int picture, const yc_view& in,
                    unsigned char* frame) {
    const plane_rows& rows = layout.picture_rows[picture];
    if (layout.step_x == 1)
        by_layout(layout, [&] { encode_rows<1, 1>(layout, in, rows, frame); },
                  [&] { encode_rows<2, 1>(layout, in, rows, frame); });
    else
        by_layout(layout, [&] { encode_rows<1, 2>(layout, in, rows, frame); },
                  [&] { encode_rows<2, 2>(layout, in, rows, frame); });
}
