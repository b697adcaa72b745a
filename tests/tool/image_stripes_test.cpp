// Pictures enlarged in stripes, each a frame of its own with the source
// rows around it, against the same picture in one frame.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/modes.h"
#include "tools/image_enlarge.h"
#include "tools/image_stripes.h"

namespace {

// Few colours and alpha levels, so that neighbours are often alike and the
// Scale and hq rules take every turn, also across the stripes' edges.
rgb_image few_colour_picture(int width, int height, unsigned seed, bool alpha) {
    const rgb8 colours[] = {{250, 240, 10}, {20, 30, 200}, {250, 240, 10}, {0, 0, 0}};
    const std::uint8_t levels[] = {0, 255, 255, 140};
    std::mt19937 random(seed);
    rgb_image image{width, height, {}, {}};
    for (int i = 0; i < width * height; ++i) {
        image.pixels.push_back(colours[random() % 4]);
        if (alpha) image.alpha.push_back(levels[random() % 4]);
    }
    return image;
}

// The bands as the sink gets them, stacked.
struct stacked_bands {
    rgb_image image;
    int bands = 0;
};

void stack(stacked_bands* stacked, const rgb_image& band) {
    rgb_image& image = stacked->image;
    if (stacked->bands++ == 0) image.width = band.width;
    EXPECT_EQ(band.width, image.width);
    image.height += band.height;
    image.pixels.insert(image.pixels.end(), band.pixels.begin(), band.pixels.end());
    image.alpha.insert(image.alpha.end(), band.alpha.begin(), band.alpha.end());
}

bool same_pixels(const rgb_image& a, const rgb_image& b) {
    if (a.width != b.width || a.height != b.height || a.alpha != b.alpha) return false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i].r != b.pixels[i].r || a.pixels[i].g != b.pixels[i].g ||
            a.pixels[i].b != b.pixels[i].b)
            return false;
    return a.pixels.size() == b.pixels.size();
}

// Stripes of every height from one row to more than the picture's context
// reaches, at the top and bottom edges and inside, in every mode.
TEST(image_stripes, stripes_join_into_what_one_frame_gives_in_every_mode) {
    const int width = 9, height = 14;
    for (const bool alpha : {false, true}) {
        const rgb_image in = few_colour_picture(width, height, alpha ? 7 : 3, alpha);
        for (int mode = 1; mode <= static_cast<int>(modes().size()); ++mode) {
            const int n = mode_factor(mode);
            module_session session(enlarge_settings{mode, 256, 256, 256}, 3);
            rgb_image whole;
            ASSERT_TRUE(enlarge_image(session, mode, in, fitting_capacity(mode, width, height),
                                      &whole));
            for (int frame_rows = 1; frame_rows <= 8; ++frame_rows) {
                const std::int64_t pixels = std::int64_t{n} * n * width * frame_rows;
                const stripe_plan plan =
                    plan_stripes(mode, width, height, std::nullopt, stripe_limits{pixels, pixels});
                ASSERT_LT(plan.rows, height);
                stacked_bands stacked;
                ASSERT_TRUE(enlarge_in_stripes(session, mode, in, plan, [&](const rgb_image& band) {
                    stack(&stacked, band);
                }));
                const std::string what = modes()[mode - 1].name + std::string(alpha ? " RGBA" : "") +
                                         " in stripes of " + std::to_string(plan.rows) + " rows";
                EXPECT_EQ(stacked.bands, (height + plan.rows - 1) / plan.rows) << what;
                EXPECT_TRUE(same_pixels(stacked.image, whole)) << what;
            }
        }
    }
}

// The frames a plan makes stay within its limits: a whole picture within
// the frame limit goes in one frame, a larger one in stripes whose frames,
// with the rows around them, hold no more than the stripe limit.
TEST(image_stripes, plans_keep_frames_within_their_limits) {
    const int scale4x = mode_number("scale4x");
    const stripe_limits limits{16 * 10 * 20, 16 * 10 * 9};
    const stripe_plan whole = plan_stripes(scale4x, 10, 20, std::nullopt, limits);
    EXPECT_EQ(whole.rows, 20);
    EXPECT_EQ(whole.frame.width, 40);
    EXPECT_EQ(whole.frame.height, 80);
    const stripe_plan stripes = plan_stripes(scale4x, 10, 21, std::nullopt, limits);
    EXPECT_EQ(stripes.rows, 5);  // and two rows either side
    EXPECT_EQ(stripes.frame.width, 40);
    EXPECT_EQ(stripes.frame.height, 36);
    const stripe_plan cut = plan_stripes(scale4x, 10, 21, frame_capacity{30, 30}, limits);
    EXPECT_EQ(cut.rows, 21);
    EXPECT_EQ(cut.frame.width, 30);
}

}  // namespace
