// YUV4MPEG2 headers and the frame planes' mapping to host pictures.
#include <gtest/gtest.h>

#include <random>

#include "tools/y4m_header.h"
#include "tools/y4m_planes.h"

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
        {" C444p16", y4m_chroma::c444, 16},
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
        {"YUV4MPEG2 W4 H2 C422p10", "unsupported colour space C422p10"},
        {"YUV4MPEG2 W4 H2 Cmono", "unsupported colour space Cmono"},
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

TEST(y4m_header, frame_bytes_of_each_layout) {
    EXPECT_EQ(frame_bytes({5, 3, y4m_chroma::c420, 8}), 15u + 2 * 3 * 2);
    EXPECT_EQ(frame_bytes({5, 3, y4m_chroma::c422, 8}), 15u + 2 * 3 * 3);
    EXPECT_EQ(frame_bytes({5, 3, y4m_chroma::c444, 8}), 15u * 3);
    EXPECT_EQ(frame_bytes({5, 3, y4m_chroma::c444, 16}), 15u * 3 * 2);
}

std::vector<unsigned char> random_bytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// Decoding repeats chroma and encoding averages it, so a frame comes back
// unchanged, odd edges included; 16-bit samples come back as the YC scale
// allows.
TEST(y4m_planes, a_frame_survives_decoding_and_encoding) {
    const y4m_format formats[] = {
        {5, 3, y4m_chroma::c420, 8}, {5, 3, y4m_chroma::c422, 8},  {7, 4, y4m_chroma::c444, 8},
        {1, 1, y4m_chroma::c420, 8}, {4, 2, y4m_chroma::c444, 16},
    };
    for (const y4m_format& format : formats) {
        const std::vector<unsigned char> frame = random_bytes(frame_bytes(format), 7);
        yc_picture picture;
        decode_frame(format, frame.data(), &picture);
        ASSERT_EQ(picture.width, format.width);
        ASSERT_EQ(picture.height, format.height);
        std::vector<unsigned char> again;
        encode_frame(format, picture, &again);
        ASSERT_EQ(again.size(), frame.size());
        for (std::size_t i = 0; i < frame.size(); i += format.depth / 8) {
            const int before = format.depth == 8 ? frame[i] : frame[i] | frame[i + 1] << 8;
            const int after = format.depth == 8 ? again[i] : again[i] | again[i + 1] << 8;
            EXPECT_NEAR(after, before, format.depth == 8 ? 0 : 7)
                << format.width << "x" << format.height << " depth " << format.depth << " byte "
                << i;
        }
    }
}

TEST(y4m_planes, chroma_is_repeated_then_averaged) {
    const y4m_format format{2, 2, y4m_chroma::c420, 8};
    const unsigned char frame[] = {16, 16, 16, 16, 240, 16};  // Y plane, one Cb, one Cr
    yc_picture picture;
    decode_frame(format, frame, &picture);
    for (const PIXEL_YC& p : picture.pixels) {
        EXPECT_EQ(p.cb, 2048);
        EXPECT_EQ(p.cr, -2048);
    }
    picture.pixels[0].cb = 0;  // mean cb of the block: 1536, code 212
    std::vector<unsigned char> bytes;
    encode_frame(format, picture, &bytes);
    EXPECT_EQ(bytes[4], 212);
    EXPECT_EQ(bytes[5], 16);
}

}  // namespace
