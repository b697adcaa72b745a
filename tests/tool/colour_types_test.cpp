// Palette and grey pictures keep their colour type in the modes that only
// copy pixels, and their pixels are those of the same picture in RGB(A).
#include <png.h>

#include <random>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

// Each test writes small PNG fixtures, runs the tool on them and reads the output back. The first
// test enlarges a picture twice in each listed mode, once as stored and once from an RGB(A) copy,
// and holds the two outputs against each other, so that it needs no enlarging rules of its own.
// The second lays a palette picture over a background.
class colour_types : public tool_test {};

png_picture read_picture(const std::string& path) {
    const png_input input = open_png_input(path);
    return read_png_picture(input.file.get(), input.name, [](int, int) {});
}

// Few distinct values, so that the Scale rules copy neighbours.
std::vector<unsigned char> random_indices(int count, int entries, unsigned seed) {
    // The standard fixes the sequence of mt19937 for a seed, but not what its distributions
    // return, so a plain remainder keeps the fixture alike on all platforms. `entries` must be
    // from 1 to 256.
    std::mt19937 random(seed);
    std::vector<unsigned char> indices;
    for (int i = 0; i < count; ++i) indices.push_back(static_cast<unsigned char>(random() % entries));
    return indices;
}

// Indices are not checked, so each must be below levels.size(); here they run from 0 to 2 and
// there are three levels.
std::vector<unsigned char> samples_of(const std::vector<unsigned char>& indices,
                                      const std::vector<unsigned char>& levels) {
    std::vector<unsigned char> samples;
    for (const unsigned char i : indices) samples.push_back(levels[i]);
    return samples;
}

TEST_F(colour_types, copying_modes_keep_palette_and_grey_and_the_hq_modes_write_rgb) {
    const int w = 7, h = 6;
    const std::vector<unsigned char> indices = random_indices(w * h, 3, 5);
    std::vector<unsigned char> grey_alpha;
    // Two bytes a pixel, grey then alpha. Index 2 gives 40 + 180 = 220, and pixels 0, 5, 10 and so
    // on are transparent.
    for (std::size_t i = 0; i < indices.size(); ++i)
        grey_alpha.insert(grey_alpha.end(), {static_cast<unsigned char>(40 + 90 * indices[i]),
                                             static_cast<unsigned char>(i % 5 == 0 ? 0 : 255)});
    write_palette_png(path("palette.png"), w, h, PNG_FORMAT_RGB_COLORMAP, indices,
                      {200, 10, 30, 5, 90, 250, 240, 240, 0});
    // A transparent entry whose colour is not black, and a half-transparent one.
    write_palette_png(path("palette-trns.png"), w, h, PNG_FORMAT_RGBA_COLORMAP, indices,
                      {255, 0, 255, 0, 5, 90, 250, 128, 240, 240, 0, 255});
    write_png_as(path("grey.png"), w, h, PNG_FORMAT_GRAY, samples_of(indices, {0, 120, 255}));
    write_png_as(path("grey-alpha.png"), w, h, PNG_FORMAT_GA, grey_alpha);
    struct row {
        const char* name;
        int type;  // as written by the modes that copy pixels
    };
    const row rows[] = {{"palette", PNG_COLOR_TYPE_PALETTE},
                        {"palette-trns", PNG_COLOR_TYPE_PALETTE},
                        {"grey", PNG_COLOR_TYPE_GRAY},
                        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA}};
    for (const row& r : rows) {
        const std::string in = path(std::string(r.name) + ".png");
        const png_picture picture = read_picture(in);
        // Only the decoded pixels are passed on, not the stored palette, which makes this the
        // reference input.
        save_png(path("as-rgb.png"), picture.image);
        const bool alpha = !picture.image.alpha.empty();
        for (const listed_mode& m : listed_modes()) {
            // Searching back from position 0 can match only at the start: "hq2x" gives 0,
            // "scale2x" gives npos.
            const bool copies = m.name.rfind("hq", 0) != 0;
            const std::string what = std::string(r.name) + " in " + m.name;
            ASSERT_EQ(run({"--mode", m.name, in, path("out.png")}).status, 0) << what;
            ASSERT_EQ(run({"--mode", m.name, path("as-rgb.png"), path("rgb-out.png")}).status, 0);
            const int rgb_type = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
            EXPECT_EQ(png_colour_type(path("out.png")), copies ? r.type : rgb_type) << what;
            const png_picture out = read_picture(path("out.png"));
            const rgb_image expected = read_png(path("rgb-out.png"));
            ASSERT_EQ(out.image.alpha, expected.alpha) << what;
            // Colours under alpha 0 differ: a palette's transparent entry keeps its own.
            for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
                // An empty alpha means an opaque picture, so it is tested before alpha[i] is read.
                const bool shows = expected.alpha.empty() || expected.alpha[i] != 0;
                ASSERT_TRUE(!shows || same(out.image.pixels[i], expected.pixels[i]))
                    << what << " at " << i;
            }
            if (!copies) continue;
            EXPECT_EQ(out.stored.palette.size(), picture.stored.palette.size()) << what;
            for (std::size_t i = 0; i < picture.stored.palette.size(); ++i)
                EXPECT_TRUE(same(out.stored.palette[i], picture.stored.palette[i])) << what;
            EXPECT_EQ(out.stored.palette_alpha, picture.stored.palette_alpha) << what;
        }
    }
}

// Laid over a background, every picture is RGB.
TEST_F(colour_types, a_background_gives_rgb) {
    // The left pixel takes entry 1, opaque blue; the right takes entry 0, magenta with alpha 0, of
    // which nothing may show through.
    write_palette_png(path("palette.png"), 2, 1, PNG_FORMAT_RGBA_COLORMAP, {1, 0},
                      {255, 0, 255, 0, 5, 90, 250, 255});
    ASSERT_EQ(run({"--background", "white", path("palette.png"), path("out.png")}).status, 0);
    EXPECT_EQ(png_colour_type(path("out.png")), PNG_COLOR_TYPE_RGB);
    const rgb_image out = read_png(path("out.png"));
    EXPECT_TRUE(same(at(out, 0, 0), rgb8{5, 90, 250}));
    // The default mode doubles 2x1 to 4x2, so this corner comes from the transparent right pixel.
    EXPECT_TRUE(same(at(out, 3, 1), rgb8{255, 255, 255}));
}

}  // namespace
