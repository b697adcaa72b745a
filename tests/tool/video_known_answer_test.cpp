// Known answers for the video command in an hq mode: flat colours whose
// expected codes are worked out here from the documented conversions, so
// that a fault the round trip cancels (Cb and Cr exchanged both on the way
// in and on the way out) still shows.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/tool/plain_conversions.h"
#include "tests/tool/tool_runner.h"

namespace {

struct codes {
    int y, cb, cr;
};
bool operator==(const codes& a, const codes& b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

codes exchanged(const codes& c) { return {c.y, c.cr, c.cb}; }

constexpr int DEPTH = 10;

// One channel of the module's colour in 8.12 fixed point to its top `bits` bits.
int top_bits(int fixed, int bits) { return std::clamp(fixed, 0, 0xFFFFF) >> (20 - bits); }

// A flat colour through `video --mode hq2x`: the studio-swing codes to the
// host's YC, YC to RGB565 (each colour-difference product shifted right by
// 16 before it is scaled), the kernel's colour for a flat area (each
// channel's low bits 0), then back to YC with the offsets 4, 2 and 4, and
// to codes.
codes through_hq(const codes& in) {
    const int y = plain_code_to_yc(in.y, studio_channel::luma, DEPTH);
    const int cb = plain_code_to_yc(in.cb, studio_channel::chroma, DEPTH);
    const int cr = plain_code_to_yc(in.cr, studio_channel::chroma, DEPTH);
    const int base = 255 * y + 3072;
    const int r5 = top_bits(base + ((22881 * cr) >> 16) * 1024, 5);
    const int g6 = top_bits(base + ((-11655 * cr) >> 16) * 1024 + ((-5616 * cb) >> 16) * 1024, 6);
    const int b5 = top_bits(base + ((28919 * cb) >> 16) * 1024, 5);
    const int r = 8 * r5 + 4, g = 4 * g6 + 2, b = 8 * b5 + 4;
    const int y_out = ((4918 * r + 354) >> 10) + ((9655 * g + 585) >> 10) + ((1875 * b + 523) >> 10);
    const int cb_out = ((240 - 2775 * r) >> 10) + ((515 - 5449 * g) >> 10) + ((8224 * b + 256) >> 10);
    const int cr_out = ((8224 * r + 256) >> 10) + ((110 - 6887 * g) >> 10) + ((646 - 1337 * b) >> 10);
    return {plain_yc_to_code(y_out, studio_channel::luma, DEPTH),
            plain_yc_to_code(cb_out, studio_channel::chroma, DEPTH),
            plain_yc_to_code(cr_out, studio_channel::chroma, DEPTH)};
}

void append_sample(std::string& bytes, int code) {
    bytes += static_cast<char>(code & 0xff);
    bytes += static_cast<char>(code >> 8);
}

int sample_at(const std::string& bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[2 * index]) |
           static_cast<unsigned char>(bytes[2 * index + 1]) << 8;
}

class video_known_answer : public tool_test {};

// Stripes four pixels wide of three colours, two rows of 4:2:2 10-bit: the
// middle two pixels of a stripe, and their chroma samples, are flat around.
TEST_F(video_known_answer, flat_colours_in_hq2x_hold_the_worked_out_codes) {
    const codes stripes[] = {{300, 700, 400}, {600, 350, 650}, {820, 560, 300}};
    for (const codes& c : stripes)
        ASSERT_FALSE(through_hq(c) == exchanged(through_hq(exchanged(c))))
            << "the colour " << c.y << " " << c.cb << " " << c.cr << " would hide an exchange";
    constexpr int WIDTH = 12, HEIGHT = 2, STRIPE = 4;
    std::string frame;
    for (int plane = 0; plane < 3; ++plane) {
        const int step = plane == 0 ? 1 : 2;
        for (int row = 0; row < HEIGHT; ++row)
            for (int x = 0; x < WIDTH; x += step) {
                const codes& c = stripes[x / STRIPE];
                append_sample(frame, plane == 0 ? c.y : plane == 1 ? c.cb : c.cr);
            }
    }
    write_file(path("in.y4m"), "YUV4MPEG2 W12 H2 C422p10\nFRAME\n" + frame);

    const tool_run r = run({"video", "--mode", "hq2x"}, "in.y4m");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = "YUV4MPEG2 W24 H4 C422p10\nFRAME\n";
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    const std::string planes = r.out.substr(header.size());
    constexpr int OUT_W = 2 * WIDTH, OUT_H = 2 * HEIGHT, CHROMA_W = OUT_W / 2;
    ASSERT_EQ(planes.size(), 2u * (OUT_W * OUT_H + 2 * CHROMA_W * OUT_H));
    const std::size_t cb_plane = OUT_W * OUT_H, cr_plane = cb_plane + CHROMA_W * OUT_H;
    for (int row = 0; row < OUT_H; ++row)
        for (int x = 0; x < WIDTH; ++x) {
            if (x % STRIPE == 0 || x % STRIPE == STRIPE - 1) continue;  // beside another stripe
            const codes want = through_hq(stripes[x / STRIPE]);
            // Source pixel x gives output pixels 2x and 2x + 1, and so chroma sample x.
            const std::size_t luma = static_cast<std::size_t>(row) * OUT_W + 2 * x;
            const std::size_t chroma = static_cast<std::size_t>(row) * CHROMA_W + x;
            EXPECT_EQ(sample_at(planes, luma), want.y) << "row " << row << " pixel " << x;
            EXPECT_EQ(sample_at(planes, luma + 1), want.y) << "row " << row << " pixel " << x;
            EXPECT_EQ(sample_at(planes, cb_plane + chroma), want.cb) << "row " << row << " pixel " << x;
            EXPECT_EQ(sample_at(planes, cr_plane + chroma), want.cr) << "row " << row << " pixel " << x;
        }
}

}  // namespace
