// Pictures with transparency through the picture command: the alpha
// plane kept, or laid over a background colour.
#include <sstream>
#include <utility>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

// A sprite in a transparent border two pixels wide: a black outline round
// a red and blue body with a half-transparent red corner. Under every
// transparent pixel sits green, a colour found nowhere else.
constexpr const char* SPRITE[] = {
    "..........",  //
    "..........",  //
    "...####...",  //
    "..#rrbb#..",  //
    "..#rbbr#..",  //
    "..#hrrb#..",  //
    "...####...",  //
    "..........",  //
    "..........",
};
// These must match SPRITE: `sprite` reads SPRITE_WIDTH characters of each row, and the outline
// check below indexes the rows by both sizes.
constexpr int SPRITE_WIDTH = 10, SPRITE_HEIGHT = 9;
constexpr rgb8 HIDDEN{0, 255, 0};

// Each character adds a colour and an alpha together, so the two vectors stay equally long and
// share one index. The corner 'h' has the same red as 'r' and differs in alpha alone.
rgb_image sprite() {
    rgb_image image{SPRITE_WIDTH, SPRITE_HEIGHT, {}, {}};
    for (const char* row : SPRITE)
        for (int x = 0; x < SPRITE_WIDTH; ++x) {
            switch (row[x]) {
            case '#': image.pixels.push_back({0, 0, 0}), image.alpha.push_back(255); break;
            case 'r': image.pixels.push_back({220, 30, 20}), image.alpha.push_back(255); break;
            case 'b': image.pixels.push_back({20, 40, 210}), image.alpha.push_back(255); break;
            case 'h': image.pixels.push_back({220, 30, 20}), image.alpha.push_back(128); break;
            default: image.pixels.push_back(HIDDEN), image.alpha.push_back(0); break;
            }
        }
    return image;
}

class transparency : public tool_test {};

// The modes come from the tool's own list, so a mode added there is tested without a change here.
// A fatal assertion ends the whole test, not just the current mode.
TEST_F(transparency, hidden_colour_never_shows_border_stays_transparent_outline_survives) {
    save_png(path("sprite.png"), sprite());
    for (const listed_mode& m : listed_modes()) {
        const std::string& mode = m.name;
        const tool_run r = run({"--mode", mode, path("sprite.png"), path("out.png")});
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
        EXPECT_EQ(r.err, "") << mode;
        ASSERT_EQ(png_colour_type(path("out.png")), PNG_COLOR_TYPE_RGBA) << mode;
        const rgb_image out = read_png(path("out.png"));
        const int n = m.factor;
        ASSERT_EQ(out.width, n * SPRITE_WIDTH) << mode;
        // The loops below use one index for both vectors, so their lengths are compared first.
        ASSERT_EQ(out.alpha.size(), out.pixels.size()) << mode;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // The green limit of 60 lies above the sprite's own greens, 40 at most, and below
                // what a leak would give: a quarter of the hidden 255 mixed into black is already
                // 63.
                const rgb8 c = at(out, x, y);
                const std::uint8_t a = out.alpha[pixel_index(out, x, y)];
                // The sprite's own colours have little green; hq moves them by a few levels.
                ASSERT_LT(c.g, 60) << mode << " at " << x << "," << y;
                // Colour under alpha 0 cannot be seen, so it is checked by value: the file must
                // hold black there, not the green of the source.
                if (a == 0) {
                    ASSERT_TRUE(same(c, rgb8{0, 0, 0})) << mode << " at " << x << "," << y;
                }
                // The ring is one source pixel wide, n output pixels, though the border is two.
                // The inner border pixels lie next to the outline, where a smoothing mode may
                // spread it, so they are not held to alpha 0.
                const bool outer_ring =
                    x < n || y < n || x >= out.width - n || y >= out.height - n;
                if (outer_ring) {
                    ASSERT_EQ(a, 0) << mode << " at " << x << "," << y;
                }
            }
        // Every outline pixel keeps an opaque dark pixel in its block.
        for (int sy = 0; sy < SPRITE_HEIGHT; ++sy)
            for (int sx = 0; sx < SPRITE_WIDTH; ++sx) {
                if (SPRITE[sy][sx] != '#') continue;
                bool dark = false;
                // The source pixel's block is n by n: at 4x, pixel (3, 2) covers x 12 to 15 and y
                // 8 to 11. One dark pixel in it is enough, since a smoothing mode may round off
                // the block's corners; the levels up to 8 allow for small shifts in colour.
                for (int y = sy * n; y < (sy + 1) * n; ++y)
                    for (int x = sx * n; x < (sx + 1) * n; ++x) {
                        const rgb8 c = at(out, x, y);
                        dark = dark || (out.alpha[pixel_index(out, x, y)] == 255 && c.r <= 8 &&
                                        c.g <= 8 && c.b <= 8);
                    }
                EXPECT_TRUE(dark) << mode << ": outline pixel " << sx << "," << sy;
            }
    }
}

TEST_F(transparency, replication_is_exact_in_all_four_channels) {
    // Unequal sides would show a swap of width and height. The random alpha brings in pixels of 0
    // and 255 as well as values between them.
    const rgb_image picture = random_picture(7, 5, 2, true);
    save_png(path("in.png"), picture);
    for (const auto& [mode, n] : {std::pair{"2x", 2}, {"3x", 3}, {"4x", 4}}) {
        ASSERT_EQ(run({"--mode", mode, path("in.png"), path("out.png")}).status, 0) << mode;
        const rgb_image out = read_png(path("out.png"));
        ASSERT_EQ(out.alpha.size(), out.pixels.size()) << mode;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // Integer division leads back to the source pixel: at 3x, output (20, 14) comes
                // from (6, 4).
                const std::uint8_t a = picture.alpha[pixel_index(picture, x / n, y / n)];
                // Fully transparent pixels lose their colour on the way through the tool, so black
                // is expected in place of the random one.
                const rgb8 c = a == 0 ? rgb8{0, 0, 0} : at(picture, x / n, y / n);
                ASSERT_EQ(out.alpha[pixel_index(out, x, y)], a) << mode << " at " << x << "," << y;
                ASSERT_TRUE(same(at(out, x, y), c)) << mode << " at " << x << "," << y;
            }
    }
}

// Blends each pixel over `under` and returns a picture without an alpha plane. The input must have
// an alpha for each pixel.
rgb_image flattened(const rgb_image& image, rgb8 under) {
    rgb_image flat{image.width, image.height, image.pixels, {}};
    // Adding 127 before dividing rounds to nearest; the odd divisor 255 leaves no exact halves.
    // Colour 50 over 0 at alpha 100 is 5000 / 255 = 19.6, and 5127 / 255 gives 20. Alpha 0 gives
    // `u` and alpha 255 gives `c` exactly.
    auto over = [](int c, int u, int a) {
        return static_cast<std::uint8_t>((c * a + u * (255 - a) + 127) / 255);
    };
    for (std::size_t i = 0; i < flat.pixels.size(); ++i) {
        rgb8& c = flat.pixels[i];
        const int a = image.alpha[i];
        c = rgb8{over(c.r, under.r, a), over(c.g, under.g, a), over(c.b, under.b, a)};
    }
    return flat;
}

TEST_F(transparency, background_gives_what_flattening_first_gives) {
    const rgb_image picture = random_picture(9, 6, 3, true);
    save_png(path("in.png"), picture);
    for (const auto& [colour, under] :
         {std::pair{"#ff00FF", rgb8{255, 0, 255}}, {"White", rgb8{255, 255, 255}}}) {
        // One flattened file per colour serves all the modes below. It goes through the tool
        // without --background, so it shows what enlarging an already opaque picture gives.
        save_png(path("flat.png"), flattened(picture, under));
        for (const char* mode : {"2x", "scale3x", "hq2x", "hq4x"}) {
            const tool_run r =
                run({"--mode", mode, "--background", colour, path("in.png"), path("out.png")});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(run({"--mode", mode, path("flat.png"), path("expected.png")}).status, 0);
            EXPECT_EQ(png_colour_type(path("out.png")), PNG_COLOR_TYPE_RGB);
            // Whole files are compared, so the encoding must agree as well as the pixels. Modes
            // that weigh neighbouring colours agree only if the background goes in before the
            // enlargement.
            EXPECT_EQ(read_file(path("out.png")), read_file(path("expected.png")))
                << mode << " on " << colour;
        }
    }
}

// A fully transparent pixel laid over the background is the background.
TEST_F(transparency, background_takes_css_names_and_short_hex) {
    // The 9, 9, 9 under alpha 0 would show in the result if the tool ignored the alpha.
    write_png_as(path("clear.png"), 1, 1, PNG_FORMAT_RGBA, {9, 9, 9, 0});
    // The table mixes upper and lower case in names and digits. A short form doubles each digit:
    // #AbC is AA BB CC, or 170, 187, 204.
    const std::pair<const char*, rgb8> colours[] = {
        {"lime", {0, 255, 0}},           {"Orange", {255, 165, 0}},
        {"green", {0, 128, 0}},          {"rebeccapurple", {102, 51, 153}},
        {"lightgoldenrodyellow", {250, 250, 210}}, {"yellowgreen", {154, 205, 50}},
        {"aliceblue", {240, 248, 255}},  {"#f0f", {255, 0, 255}},
        {"#AbC", {170, 187, 204}},       {"#0a0B0c", {10, 11, 12}},
    };
    for (const auto& [colour, expected] : colours) {
        const tool_run r = run({"--background", colour, path("clear.png"), path("out.png")});
        ASSERT_EQ(r.status, 0) << colour << ": " << r.err;
        // `at` returns a reference into the temporary picture, which lives until the end of this
        // statement. Pixel (1, 1) exists because the default mode enlarges the single pixel.
        EXPECT_TRUE(same(at(read_png(path("out.png")), 1, 1), expected)) << colour;
    }
}

// The list names every colour once with its value, in alphabetical order.
TEST_F(transparency, list_colours_gives_the_148_css_names) {
    const tool_run r = run({"--list-colours"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_lines(r.out), 148);
    std::istringstream lines(r.out);
    std::string previous;
    // `previous` starts empty, which sorts before any name. The strict comparison rejects a
    // repeated name as well as a wrong order.
    for (std::string name, value; lines >> name >> value; previous = name) {
        EXPECT_LT(previous, name);
        // A '#' and six digits.
        EXPECT_EQ(value.size(), 7u) << name;
    }
    // The leading newline ties the match to a whole name, so a longer name ending in "lime" would
    // not do.
    EXPECT_NE(r.out.find("\nlime #00ff00\n"), std::string::npos);
    EXPECT_NE(r.out.find("\norange #ffa500\n"), std::string::npos);
    EXPECT_NE(r.out.find("\ngrey #808080\n"), std::string::npos);
    EXPECT_EQ(r.out.rfind("aliceblue #f0f8ff\n", 0), 0u);
    // The last line is 11 + 1 + 7 + 1 = 20 characters, so this checks that nothing follows it.
    EXPECT_EQ(r.out.substr(r.out.size() - 20), "yellowgreen #9acd32\n");
}

// Grey with alpha and a palette with a transparent entry keep their
// transparency; an alpha channel of 255 only is written as RGB.
TEST_F(transparency, every_kind_of_transparency_is_read_and_opaque_alpha_is_left_out) {
    // Grey 90 has alpha 0 and grey 200 has alpha 77, so one pixel tests the clearing of colour and
    // the other the keeping of a partial alpha.
    write_png_as(path("ga.png"), 2, 1, PNG_FORMAT_GA, {90, 0, 200, 77});
    write_png_as(path("opaque.png"), 2, 1, PNG_FORMAT_RGBA, {1, 2, 3, 255, 4, 5, 6, 255});
    // The helper's indices are 1 and 0, so the opaque orange entry comes first and the transparent
    // one second, the reverse of their order in the palette.
    write_two_colour_palette_png(path("palette.png"), PNG_FORMAT_RGBA_COLORMAP,
                                 {9, 8, 7, 0, 250, 128, 0, 255});
    for (const std::string name : {"ga", "opaque", "palette"}) {
        const tool_run r = run({path(name + ".png"), path(name + "-2x.png")});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
    }
    const rgb_image ga = read_png(path("ga-2x.png"));
    // Two pixels doubled both ways make 4 by 2, or 8 values. Indices 0 and 1 of the top row come
    // from the first pixel, 2 and 3 from the second.
    ASSERT_EQ(ga.alpha.size(), 8u);
    EXPECT_EQ(ga.alpha[0], 0);
    EXPECT_TRUE(same(at(ga, 0, 0), rgb8{0, 0, 0}));
    EXPECT_EQ(ga.alpha[3], 77);
    EXPECT_TRUE(same(at(ga, 3, 1), rgb8{200, 200, 200}));

    EXPECT_EQ(png_colour_type(path("opaque-2x.png")), PNG_COLOR_TYPE_RGB);
    EXPECT_TRUE(same(at(read_png(path("opaque-2x.png")), 3, 1), rgb8{4, 5, 6}));

    const rgb_image palette = read_png(path("palette-2x.png"));
    ASSERT_EQ(palette.alpha.size(), 8u);
    EXPECT_EQ(palette.alpha[0], 255);
    EXPECT_TRUE(same(at(palette, 0, 0), rgb8{250, 128, 0}));
    EXPECT_EQ(palette.alpha[2], 0);
}

}  // namespace
