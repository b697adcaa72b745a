// Pictures beyond the host's buffers, and sizes refused from the header.
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <span>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

class picture_sizes : public tool_test {};

// 2900x725 at 4x is 11600x2900, 33,640,000 pixels: more than the buffers'
// 33,554,432, so the picture goes in stripes.
TEST_F(picture_sizes, a_picture_beyond_the_buffers_goes_in_stripes_without_a_capacity) {
    const int w = 2900, h = 725, n = 4;
    std::mt19937 random(11);
    std::vector<unsigned char> indices;
    for (int i = 0; i < w * h; ++i) indices.push_back(static_cast<unsigned char>(random() % 3));
    write_palette_png(path("sheet.png"), w, h, PNG_FORMAT_RGBA_COLORMAP, indices,
                      {255, 0, 255, 0, 5, 90, 250, 128, 240, 240, 0, 255});
    const tool_run r = run({"--mode", "4x", path("sheet.png"), path("out.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(png_colour_type(path("out.png")), PNG_COLOR_TYPE_PALETTE);
    const rgb_image in = read_png(path("sheet.png"));
    const rgb_image out = read_png(path("out.png"));
    ASSERT_EQ(out.width, n * w);
    ASSERT_EQ(out.height, n * h);
    ASSERT_EQ(out.alpha.size(), out.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::size_t o = pixel_index(out, x, y), i = pixel_index(in, x / n, y / n);
            ASSERT_TRUE(same(out.pixels[o], in.pixels[i]) && out.alpha[o] == in.alpha[i])
                << x << "," << y;
        }
}

// The header and the start of IDAT of a picture whose rows cannot be
// decoded: what is refused here is refused from the header alone.
std::string undecodable_png(std::uint32_t width, std::uint32_t height) {
    return png_signature_and_header(width, height) + png_chunk("IDAT", "not zlib");
}

TEST_F(picture_sizes, sizes_that_cannot_be_enlarged_are_refused_from_the_header) {
    write_file(path("small.png"), undecodable_png(4, 4));
    write_file(path("wide.png"), undecodable_png(500001, 1));
    write_file(path("tall.png"), undecodable_png(1, 333334));
    write_file(path("large.png"), undecodable_png(8192, 8192));
    struct row {
        std::vector<std::string> arguments;
        const char* message;
    };
    const row rows[] = {
        {{path("small.png"), path("out.png")}, "small.png: not a readable PNG (libpng:"},
        {{path("wide.png"), path("out.png")},
         "wide.png: the enlarged picture, 1000002x2, exceeds libpng's limit of 1000000 pixels a "
         "row"},
        {{"--mode", "3x", path("tall.png"), path("out.png")},
         "tall.png: the enlarged picture, 3x1000002, exceeds libpng's limit of 1000000 rows"},
        {{"--capacity", "8000x4000", path("large.png"), path("out.png")},
         "large.png: capacity 8000x4000 cannot hold the 8192x8192 picture"},
        {{"--capacity", "9000x9000", path("large.png"), path("out.png")},
         "large.png: capacity 9000x9000 exceeds the limit of 33554432 pixels"},
        // Cut at the capacity, the enlarged side is within libpng's limit.
        {{"--capacity", "1000000x2", path("wide.png"), path("out.png")},
         "wide.png: not a readable PNG (libpng:"},
    };
    const std::vector<std::string> before = files();
    for (const row& r : rows) {
        expect_one_line_failure(run(r.arguments), r.message);
        EXPECT_EQ(files(), before) << r.message;
    }
}

TEST_F(picture_sizes, a_closed_standard_input_is_a_read_error) {
    const tool_run r = run_after("", {"-", path("out.png")}, "", "<&-");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dotmag: standard input: cannot read (Bad file descriptor)\n");
    EXPECT_FALSE(file_exists(path("out.png")));
}

// A pass of the picture's rows: every x_step-th pixel from x0 of every
// y_step-th row from y0; the whole picture is one pass.
struct row_pass {
    int x0, y0, x_step, y_step;
};
constexpr row_pass WHOLE[] = {{0, 0, 1, 1}};
constexpr row_pass ADAM7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The picture's rows as the compressed stream holds them, unfiltered.
std::string raw_rows(const rgb_image& picture, bool interlaced) {
    std::string raw;
    for (const row_pass& p : interlaced ? std::span<const row_pass>(ADAM7) : WHOLE)
        for (int y = p.y0; y < picture.height; y += p.y_step) {
            if (p.x0 >= picture.width) break;
            raw += '\0';  // no filter
            for (int x = p.x0; x < picture.width; x += p.x_step) {
                const rgb8 c = at(picture, x, y);
                raw.append({static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)});
            }
        }
    return raw;
}

// The picture, whose compressed stream goes on after the rows with a GiB
// of zeros, in a file of about a megabyte, in small IDAT chunks, so that
// libpng reads more of the file within each pass and the last row.
std::string png_with_compressed_tail(const rgb_image& picture, bool interlaced) {
    const std::string raw = raw_rows(picture, interlaced);
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    // Each part ends on a full flush: byte-aligned, referring to nothing
    // before it, so that the zeros' part can be repeated.
    const auto deflated = [&](const std::string& in) {
        std::string out(deflateBound(&z, in.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    const std::string zeros(1 << 20, '\0');
    const std::string image_part = deflated(raw), zeros_part = deflated(zeros);
    deflateEnd(&z);
    const int repeats = 1024;
    uLong checksum = adler32(1, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size()));
    const uLong zeros_checksum =
        adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    std::string stream = image_part;  // with the zlib header
    for (int i = 0; i < repeats; ++i) {
        stream += zeros_part;
        checksum = adler32_combine(checksum, zeros_checksum, static_cast<z_off_t>(zeros.size()));
    }
    stream += std::string("\x03\x00", 2);  // an empty last block
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>(checksum >> shift);
    std::string png = png_signature_and_header(static_cast<std::uint32_t>(picture.width),
                                               static_cast<std::uint32_t>(picture.height), interlaced);
    for (std::size_t at = 0; at < stream.size(); at += 256)
        png += png_chunk("IDAT", stream.substr(at, 256));
    return png + png_chunk("IEND", "");
}

TEST_F(picture_sizes, the_reader_stops_once_the_rows_are_read) {
    const rgb_image picture = random_picture(64, 64, 4);
    for (const bool interlaced : {false, true}) {
        const std::string png = png_with_compressed_tail(picture, interlaced);
        ASSERT_GT(png.size(), 1000000u);
        write_file(path("tail.png"), png);
        std::FILE* file = std::fopen(path("tail.png").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const rgb_image read = read_png_from(file, "tail.png");
        const long bytes_read = std::ftell(file);
        std::fclose(file);
        ASSERT_EQ(read.width, 64);
        ASSERT_EQ(read.height, 64);
        for (std::size_t i = 0; i < read.pixels.size(); ++i)
            ASSERT_TRUE(same(read.pixels[i], picture.pixels[i])) << interlaced << " at " << i;
        // The rows take some 12 KB; a few of libpng's reads beyond.
        EXPECT_LT(bytes_read, 1 << 17) << interlaced;
    }
}

}  // namespace
