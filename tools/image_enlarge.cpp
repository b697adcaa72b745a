#include "tools/image_enlarge.h"

#include <algorithm>

#include "tools/rgba_picture.h"

namespace {

constexpr int OPAQUE = 255;

// num / den rounded to nearest, halves away from zero; den > 0.
int rounded_ratio(int num, int den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

yc_picture to_yc_picture(int width, int height, const std::vector<rgb8>& pixels) {
    yc_picture picture{width, height, {}};
    picture.pixels.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), picture.pixels.begin(), rgb_to_yc);
    return picture;
}

std::vector<rgb8> to_rgb_pixels(const yc_picture& picture) {
    std::vector<rgb8> pixels(picture.pixels.size());
    std::transform(picture.pixels.begin(), picture.pixels.end(), pixels.begin(), yc_to_rgb);
    return pixels;
}

bool enlarge_pixels(module_session& session, int width, int height,
                    const std::vector<rgb8>& pixels, frame_capacity capacity, rgb_image* out) {
    yc_picture enlarged;
    if (!enlarge_picture(session, to_yc_picture(width, height, pixels), capacity, &enlarged))
        return false;
    out->width = enlarged.width;
    out->height = enlarged.height;
    out->pixels = to_rgb_pixels(enlarged);
    return true;
}

}  // namespace

rgb_image flatten(const rgb_image& image, rgb8 background) {
    rgb_image flat{image.width, image.height, image.pixels, {}};
    if (image.alpha.empty()) return flat;
    auto over = [](std::uint8_t c, std::uint8_t under, int a) {
        return static_cast<std::uint8_t>(rounded_ratio(c * a + under * (OPAQUE - a), OPAQUE));
    };
    for (std::size_t i = 0; i < flat.pixels.size(); ++i) {
        rgb8& c = flat.pixels[i];
        const int a = image.alpha[i];
        c = rgb8{over(c.r, background.r, a), over(c.g, background.g, a),
                 over(c.b, background.b, a)};
    }
    return flat;
}

bool enlarge_image(module_session& session, int mode, const rgb_image& in,
                   frame_capacity capacity, rgb_image* out) {
    if (!in.alpha.empty()) return enlarge_rgba_picture(session, mode, in, capacity, out);
    out->alpha.clear();
    return enlarge_pixels(session, in.width, in.height, in.pixels, capacity, out);
}
