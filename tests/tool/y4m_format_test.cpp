// YUV4MPEG2 headers, the frames' layout and the frame planes' mapping to
// host pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/modes.h"
#include "tools/video_layout.h"
#include "tools/y4m_header.h"
#include "tools/y4m_planes.h"
#include "tests/tool/plain_conversions.h"

namespace {

TEST(y4m_header, keeps_every_tag_in_order_with_the_new_size) {
    y4m_header header;
    ASSERT_EQ(parse_y4m_header(
                  "YUV4MPEG2 W320 H240 F30000:1001 It A10:11 C420mpeg2 XYSCSS=420MPEG2", &header),
              "");
    EXPECT_EQ(header.format.width, 320);
    EXPECT_EQ(header.format.height, 240);
    EXPECT_EQ(header.format.chroma, y4m_chroma::c420);
    EXPECT_EQ(format_y4m_header(header, 960, 720),
              "YUV4MPEG2 W960 H720 F30000:1001 It A10:11 C420mpeg2 XYSCSS=420MPEG2\n");
}

TEST(y4m_header, colour_spaces) {
    struct row {
        const char* tag;
        y4m_chroma chroma;
        int depth;
    };
    const row rows[] = {
        {"", y4m_chroma::c420, 8},           {" C420jpeg", y4m_chroma::c420, 8},
        {" C420paldv", y4m_chroma::c420, 8}, {" C420", y4m_chroma::c420, 8},
        {" C422", y4m_chroma::c422, 8},      {" C444", y4m_chroma::c444, 8},
        {" Cmono", y4m_chroma::mono, 8},     {" C420p10", y4m_chroma::c420, 10},
        {" C420p12", y4m_chroma::c420, 12},  {" C420p16", y4m_chroma::c420, 16},
        {" C422p10", y4m_chroma::c422, 10},  {" C422p12", y4m_chroma::c422, 12},
        {" C422p16", y4m_chroma::c422, 16},  {" C444p10", y4m_chroma::c444, 10},
        {" C444p12", y4m_chroma::c444, 12},  {" C444p16", y4m_chroma::c444, 16},
    };
    for (const row& r : rows) {
        y4m_header header;
        ASSERT_EQ(parse_y4m_header(std::string("YUV4MPEG2 W4 H2") + r.tag, &header), "") << r.tag;
        EXPECT_EQ(header.format.chroma, r.chroma) << r.tag;
        EXPECT_EQ(header.format.depth, r.depth) << r.tag;
    }
}

TEST(y4m_header, refuses_what_it_cannot_read) {
    struct row {
        const char* line;
        const char* problem;
    };
    const row rows[] = {
        {"YUV4MPEG W4 H2", "not a YUV4MPEG2 stream"},
        {"", "not a YUV4MPEG2 stream"},
        {"YUV4MPEG2 W4 H2 C422p14", "unsupported colour space C422p14"},
        {"YUV4MPEG2 W4 H2 Cmono16", "unsupported colour space Cmono16"},
        {"YUV4MPEG2 W4 H2 W8", "two W tags (W4 and W8)"},
        {"YUV4MPEG2 W4 H2 H2", "two H tags (H2 and H2)"},
        {"YUV4MPEG2 W4 H2 C444 C420", "two C tags (C444 and C420)"},
        {"YUV4MPEG2 W4 H2 It Ip", "two I tags (It and Ip)"},
        {"YUV4MPEG2 W4 H3 It C444",
         "interlaced frames of height 3 do not split into two fields (an even height is needed)"},
        {"YUV4MPEG2 W4 H6 Ib",
         "interlaced frames of height 6 do not split into two fields of whole chroma rows "
         "(4:2:0 needs a multiple of 4)"},
        {"YUV4MPEG2 W4", "header without a frame size (W and H)"},
        {"YUV4MPEG2 W0 H2", "bad width W0"},
        {"YUV4MPEG2 W4 H-2", "bad height H-2"},
        {"YUV4MPEG2 W4x H2", "bad width W4x"},
    };
    for (const row& r : rows) {
        y4m_header header;
        EXPECT_EQ(parse_y4m_header(r.line, &header), r.problem) << r.line;
    }
}

// Chroma planes of odd sides round up; the planes follow each other, Y,
// Cb, Cr, in rows of whole samples.
TEST(y4m_layout, planes_and_bytes_of_each_layout) {
    struct row {
        y4m_format format;
        plane_size chroma;
        std::size_t bytes;
    };
    const row rows[] = {
        {{5, 3, y4m_chroma::c420, 8}, {3, 2}, 15u + 2 * 3 * 2},
        {{5, 3, y4m_chroma::c422, 8}, {3, 3}, 15u + 2 * 3 * 3},
        {{5, 3, y4m_chroma::c444, 8}, {5, 3}, 15u * 3},
        {{5, 3, y4m_chroma::c444, 16}, {5, 3}, 15u * 3 * 2},
        {{5, 3, y4m_chroma::c420, 10}, {3, 2}, (15u + 2 * 3 * 2) * 2},
        {{5, 3, y4m_chroma::mono, 8}, {0, 0}, 15u},
    };
    for (const row& r : rows) {
        const frame_layout layout = frame_layout_of(r.format);
        const std::size_t sample = r.format.depth > 8 ? 2 : 1;
        const std::size_t chroma_plane = r.chroma.width * r.chroma.height * sample;
        EXPECT_EQ(layout.bytes, r.bytes) << r.format.depth;
        EXPECT_EQ(layout.planes[0].width, 5);
        EXPECT_EQ(layout.planes[0].height, 3);
        for (int p = 1; p < 3; ++p) {
            EXPECT_EQ(layout.planes[p].width, r.chroma.width) << r.format.depth;
            EXPECT_EQ(layout.planes[p].height, r.chroma.height) << r.format.depth;
            EXPECT_EQ(layout.frame_rows.step[p], r.chroma.width * sample);
        }
        EXPECT_EQ(layout.frame_rows.first[1], 15 * sample);
        EXPECT_EQ(layout.frame_rows.first[2], 15 * sample + chroma_plane);
        EXPECT_EQ(layout.pictures, 1);
    }
}

// The pictures share the capacity's rows, a field's share cut to whole
// chroma rows, so that the enlarged frame splits into fields again.
TEST(stream_layout, pictures_share_the_capacity_in_whole_chroma_rows) {
    struct row {
        y4m_chroma chroma;
        bool interlaced;
        int picture_rows, enlarged_height;
    };
    const row rows[] = {
        {y4m_chroma::c420, true, 4, 8},  // 11 rows: 5 a field, cut to 4
        {y4m_chroma::c422, true, 5, 10},
        {y4m_chroma::mono, true, 5, 10},
        {y4m_chroma::c420, false, 11, 11},
    };
    for (const row& r : rows) {
        const stream_layout s =
            stream_layout_of({6, 8, r.chroma, 8, r.interlaced}, mode_number("4x"), {20, 11});
        const int pictures = r.interlaced ? 2 : 1;
        EXPECT_EQ(s.frame.pictures, pictures);
        EXPECT_EQ(s.picture_capacity.width, 20);
        EXPECT_EQ(s.picture_capacity.height, r.picture_rows) << static_cast<int>(r.chroma);
        EXPECT_EQ(s.enlarged.format.width, 20);
        EXPECT_EQ(s.enlarged.format.height, r.enlarged_height) << static_cast<int>(r.chroma);
        EXPECT_EQ(s.enlarged.pictures, pictures);
        EXPECT_EQ(s.enlarged.picture.height, r.enlarged_height / pictures);
    }
}

TEST(y4m_header, interlacing) {
    struct row {
        const char* tag;
        bool interlaced;
    };
    for (const row r : {row{"It", true}, row{"Ib", true}, row{"Ip", false}, row{"Im", false}}) {
        y4m_header header;
        ASSERT_EQ(parse_y4m_header(std::string("YUV4MPEG2 W4 H8 ") + r.tag, &header), "");
        EXPECT_EQ(header.format.interlaced, r.interlaced) << r.tag;
    }
}

std::vector<unsigned char> random_bytes(std::size_t count, std::mt19937& random) {
    std::vector<unsigned char> bytes(count);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// Every layout at every depth, in widths and heights around every tail of
// a row and every odd edge of a chroma block.
std::vector<y4m_format> every_layout() {
    std::vector<y4m_format> formats;
    for (const y4m_chroma chroma :
         {y4m_chroma::c420, y4m_chroma::c422, y4m_chroma::c444, y4m_chroma::mono})
        for (const int depth : {8, 10, 12, 16})
            for (const int width : {1, 2, 7, 16, 33, 70})
                for (const int height : {1, 2, 5})
                    if (chroma != y4m_chroma::mono || depth == 8)
                        formats.push_back({width, height, chroma, depth});
    return formats;
}

// A frame of random codes over the depth's whole range.
std::vector<unsigned char> random_codes(const y4m_format& format, std::mt19937& random) {
    std::vector<unsigned char> frame = random_bytes(frame_layout_of(format).bytes, random);
    if (format.depth > 8)
        for (std::size_t i = 1; i < frame.size(); i += 2) frame[i] &= (1 << (format.depth - 8)) - 1;
    return frame;
}

yc_picture decoded(const y4m_format& format, std::vector<unsigned char>& frame) {
    yc_picture picture{format.width, format.height,
                       std::vector<PIXEL_YC>(static_cast<std::size_t>(format.width) * format.height)};
    decode_picture(frame_layout_of(format), 0, frame.data(), view_of(picture));
    return picture;
}

// The decoders are held to the plain division, writing into rows of a
// wider buffer (as the host's is) and not a byte beside the picture.
TEST(y4m_planes, decoding_every_layout_as_the_plain_conversion) {
    constexpr PIXEL_YC SENTINEL{-7777, 7777, -7777};
    constexpr int MARGIN = 3;
    std::mt19937 random(7);
    for (y4m_format format : every_layout()) {
        std::vector<unsigned char> frame = random_codes(format, random);
        const int stride = format.width + MARGIN;
        std::vector<PIXEL_YC> buffer(static_cast<std::size_t>(stride) * format.height, SENTINEL);
        decode_picture(frame_layout_of(format), 0, frame.data(),
                       yc_view{buffer.data(), format.width, format.height, stride});
        const yc_picture plain = plain_decode(format, frame);
        bool same = true, margins_kept = true;
        for (int y = 0; y < format.height; ++y) {
            const PIXEL_YC* row = buffer.data() + static_cast<std::size_t>(y) * stride;
            same = same && std::memcmp(row, plain.pixels.data() + y * format.width,
                                       format.width * sizeof(PIXEL_YC)) == 0;
            for (int x = format.width; x < stride; ++x)
                margins_kept = margins_kept && std::memcmp(&row[x], &SENTINEL, sizeof SENTINEL) == 0;
        }
        EXPECT_TRUE(same && margins_kept)
            << format.width << "x" << format.height << " depth " << format.depth;
    }
}

// Pictures of any YC values: about a mid-grey, over every code of both
// signs (where the rounding of negative halves shows), and far beyond.
TEST(y4m_planes, encoding_every_layout_as_the_plain_conversion) {
    struct spread {
        int centre, width;
    };
    std::mt19937 random(8);
    for (y4m_format format : every_layout())
        for (const spread s : {spread{2048, 600}, spread{0, 4800}, spread{0, 65536}}) {
            yc_picture picture{format.width, format.height, {}};
            for (int i = 0; i < format.width * format.height; ++i) {
                const auto value = [&] {
                    return static_cast<short>(static_cast<int>(random() % s.width) - s.width / 2 +
                                              s.centre);
                };
                picture.pixels.push_back(PIXEL_YC{value(), value(), value()});
            }
            const frame_layout layout = frame_layout_of(format);
            std::vector<unsigned char> bytes(layout.bytes);
            encode_picture(layout, 0, view_of(picture), bytes.data());
            EXPECT_TRUE(bytes == plain_encode(format, picture))
                << format.width << "x" << format.height << " depth " << format.depth << " spread "
                << s.width << " about " << s.centre;
        }
}

// Every YC value as a sample and every sum a chroma block can have, each
// block of 1, 2 or 4 cells as even as its sum allows, through the 8-bit
// SSE2 rows (1024 cells wide) and held to the plain conversion.
TEST(y4m_planes, every_yc_value_and_every_block_sum_encodes_as_the_plain_conversion) {
    constexpr int WIDTH = 1024;
    for (const y4m_chroma chroma : {y4m_chroma::c444, y4m_chroma::c422, y4m_chroma::c420}) {
        const int step_x = chroma == y4m_chroma::c444 ? 1 : 2;
        const int step_y = chroma == y4m_chroma::c420 ? 2 : 1;
        const int cells = step_x * step_y;
        const int lowest = -32768 * cells, highest = 32767 * cells;
        const int blocks_a_row = WIDTH / step_x;
        const int block_rows = (highest - lowest + blocks_a_row) / blocks_a_row;
        const y4m_format format{WIDTH, block_rows * step_y, chroma, 8};
        yc_picture picture{format.width, format.height,
                           std::vector<PIXEL_YC>(static_cast<std::size_t>(WIDTH) * format.height)};
        for (int block = 0; block < blocks_a_row * block_rows; ++block) {
            const int sum = std::min(lowest + block, highest);
            const int remainder = ((sum % cells) + cells) % cells;
            const int base = (sum - remainder) / cells;
            const int x0 = block % blocks_a_row * step_x, y0 = block / blocks_a_row * step_y;
            for (int i = 0; i < cells; ++i) {
                const auto value = static_cast<short>(base + (i < remainder));
                picture.pixels[static_cast<std::size_t>(y0 + i / step_x) * WIDTH + x0 +
                               i % step_x] = PIXEL_YC{value, value, value};
            }
        }
        const frame_layout layout = frame_layout_of(format);
        std::vector<unsigned char> bytes(layout.bytes);
        encode_picture(layout, 0, view_of(picture), bytes.data());
        EXPECT_TRUE(bytes == plain_encode(format, picture)) << cells << " cells a block";
    }
}

// Decoding repeats chroma and encoding averages it, so a frame comes back
// unchanged, odd edges included, up to 12 bits; 16-bit samples come back
// as the YC scale allows.
TEST(y4m_planes, a_frame_survives_decoding_and_encoding) {
    std::mt19937 random(10);
    for (y4m_format format : every_layout()) {
        std::vector<unsigned char> frame = random_codes(format, random);
        yc_picture picture = decoded(format, frame);
        std::vector<unsigned char> again(frame.size());
        encode_picture(frame_layout_of(format), 0, view_of(picture), again.data());
        int worst = 0;
        for (std::size_t i = 0; i < frame.size(); i += format.depth > 8 ? 2 : 1) {
            const int before = format.depth > 8 ? frame[i] | frame[i + 1] << 8 : frame[i];
            const int after = format.depth > 8 ? again[i] | again[i + 1] << 8 : again[i];
            worst = std::max(worst, std::abs(after - before));
        }
        EXPECT_LE(worst, format.depth == 16 ? 7 : 0)
            << format.width << "x" << format.height << " depth " << format.depth;
    }
}

// Found by the parser fuzzer: a 10- or 12-bit sample above its depth's
// codes (two bytes hold up to 65535) wrapped in the conversion, so that
// 0x3403 in a 10-bit stream came back as 0. It is read as the largest code.
TEST(y4m_planes, a_sample_above_its_depth_is_read_as_its_largest_code) {
    for (const int depth : {10, 12}) {
        const y4m_format format{2, 1, y4m_chroma::c444, depth};
        const unsigned char high = static_cast<unsigned char>(1 << (depth - 8));
        // Luma 0x3403 and 2^depth; Cb 0xffff and 2^depth - 1; Cr 2^depth and 0.
        std::vector<unsigned char> frame = {0x03, 0x34, 0x00, high, 0xff, 0xff,
                                            0xff, static_cast<unsigned char>(high - 1),
                                            0x00, high, 0x00, 0x00};
        const yc_picture picture = decoded(format, frame);
        const short top_luma = plain_code_to_yc((1 << depth) - 1, studio_channel::luma, depth);
        const short top_chroma = plain_code_to_yc((1 << depth) - 1, studio_channel::chroma, depth);
        EXPECT_EQ(picture.pixels[0].y, top_luma) << depth;
        EXPECT_EQ(picture.pixels[1].y, top_luma) << depth;
        EXPECT_EQ(picture.pixels[0].cb, top_chroma) << depth;
        EXPECT_EQ(picture.pixels[1].cb, top_chroma) << depth;
        EXPECT_EQ(picture.pixels[0].cr, top_chroma) << depth;
        EXPECT_EQ(picture.pixels[1].cr,
                  plain_code_to_yc(0, studio_channel::chroma, depth)) << depth;
    }
}

TEST(y4m_planes, chroma_is_repeated_then_averaged) {
    const frame_layout layout = frame_layout_of({2, 2, y4m_chroma::c420, 8});
    const unsigned char frame[] = {16, 16, 16, 16, 240, 16};  // Y plane, one Cb, one Cr
    yc_picture picture{2, 2, std::vector<PIXEL_YC>(4)};
    decode_picture(layout, 0, frame, view_of(picture));
    for (const PIXEL_YC& p : picture.pixels) {
        EXPECT_EQ(p.cb, 2048);
        EXPECT_EQ(p.cr, -2048);
    }
    picture.pixels[0].cb = 0;  // mean cb of the block: 1536, code 212
    std::vector<unsigned char> bytes(6);
    encode_picture(layout, 0, view_of(picture), bytes.data());
    EXPECT_EQ(bytes[4], 212);
    EXPECT_EQ(bytes[5], 16);
}

// A field is every other row of each plane: decoded as a picture of half
// the height, and encoded back into those rows alone.
TEST(y4m_planes, fields_are_the_even_and_the_odd_rows_of_every_plane) {
    const frame_layout layout = frame_layout_of({3, 8, y4m_chroma::c420, 10, true});
    const y4m_format& field = layout.picture;
    ASSERT_EQ(layout.pictures, 2);
    ASSERT_EQ(field.height, 4);
    std::mt19937 random(9);
    std::vector<unsigned char> frame = random_bytes(layout.bytes, random);
    for (std::size_t i = 1; i < frame.size(); i += 2) frame[i] &= 3;
    const plane_rows& whole = layout.frame_rows;
    std::vector<unsigned char> again(frame.size(), 0);
    for (int f = 0; f < 2; ++f) {
        // The field's planes gathered by hand from the frame's rows.
        std::vector<unsigned char> gathered;
        const int rows[3] = {8, 4, 4};
        for (int p = 0; p < 3; ++p)
            for (int row = f; row < rows[p]; row += 2)
                gathered.insert(gathered.end(), plane_row(frame.data(), whole, p, row),
                                plane_row(frame.data(), whole, p, row + 1));
        yc_picture picture{3, 4, std::vector<PIXEL_YC>(12)};
        decode_picture(layout, f, frame.data(), view_of(picture));
        const yc_picture plain = plain_decode(field, gathered);
        EXPECT_TRUE(std::memcmp(picture.pixels.data(), plain.pixels.data(), 12 * sizeof(PIXEL_YC)) ==
                    0)
            << "field " << f;
        encode_picture(layout, f, view_of(picture), again.data());
    }
    EXPECT_TRUE(again == frame);  // 10-bit codes survive, and both fields fill every row
}

}  // namespace
