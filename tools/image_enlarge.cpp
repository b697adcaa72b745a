#include "tools/image_enlarge.h"

#include <algorithm>

namespace {

constexpr int OPAQUE = 255;

// num / den rounded to nearest, halves away from zero; den > 0.
int rounded_ratio(int num, int den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

std::uint8_t clamped_byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

std::uint8_t premultiplied(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>(rounded_ratio(c * a, OPAQUE));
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

// What the mode makes of flat black and of flat white, the ends of the
// alpha scale: the hq modes, working in 16-bit colour, move them.
struct mode_levels {
    rgb8 black, white;
};

bool measure_level(module_session& session, int mode, rgb8 colour, rgb8* level) {
    rgb_image out;
    if (!enlarge_pixels(session, 1, 1, {colour}, fitting_capacity(mode, 1, 1), &out)) return false;
    *level = out.pixels[0];
    return true;
}

// The value on the mode's scale from black to white, back on 0..255.
int stretched(int value, int black, int white) {
    if (white <= black) return value;
    return std::clamp(rounded_ratio((value - black) * OPAQUE, white - black), 0, OPAQUE);
}

std::uint8_t enlarged_alpha(rgb8 grey, const mode_levels& levels) {
    const int sum = stretched(grey.r, levels.black.r, levels.white.r) +
                    stretched(grey.g, levels.black.g, levels.white.g) +
                    stretched(grey.b, levels.black.b, levels.white.b);
    return static_cast<std::uint8_t>(rounded_ratio(sum, 3));
}

// Divided by alpha on the mode's scale, whose zero is its black, so that
// a colour comes out as the mode makes it of the colour when opaque.
std::uint8_t unpremultiplied(int value, int black, int alpha) {
    return clamped_byte(black + rounded_ratio((value - black) * OPAQUE, alpha));
}

std::vector<rgb8> colour_for_mode(const rgb_image& in, bool blends) {
    std::vector<rgb8> colour(in.pixels.size());
    for (std::size_t i = 0; i < colour.size(); ++i) {
        const rgb8 c = in.pixels[i];
        const std::uint8_t a = in.alpha[i];
        if (blends)
            colour[i] = rgb8{premultiplied(c.r, a), premultiplied(c.g, a), premultiplied(c.b, a)};
        else
            colour[i] = a == 0 ? rgb8{0, 0, 0} : c;
    }
    return colour;
}

std::vector<rgb8> alpha_as_grey(const rgb_image& in) {
    std::vector<rgb8> grey(in.alpha.size());
    std::transform(in.alpha.begin(), in.alpha.end(), grey.begin(),
                   [](std::uint8_t a) { return rgb8{a, a, a}; });
    return grey;
}

void combine(const rgb_image& alpha, const mode_levels& levels, bool blends, rgb_image* out) {
    out->alpha.resize(out->pixels.size());
    for (std::size_t i = 0; i < out->pixels.size(); ++i) {
        const std::uint8_t a = enlarged_alpha(alpha.pixels[i], levels);
        rgb8& c = out->pixels[i];
        out->alpha[i] = a;
        if (a == 0)
            c = rgb8{0, 0, 0};
        else if (blends)
            c = rgb8{unpremultiplied(c.r, levels.black.r, a),
                     unpremultiplied(c.g, levels.black.g, a),
                     unpremultiplied(c.b, levels.black.b, a)};
    }
}

bool enlarge_transparent(module_session& session, int mode, const rgb_image& in,
                         frame_capacity capacity, rgb_image* out) {
    const bool blends = mode_blends_colours(mode);
    mode_levels levels{};
    rgb_image alpha;
    if (!measure_level(session, mode, rgb8{0, 0, 0}, &levels.black) ||
        !measure_level(session, mode, rgb8{255, 255, 255}, &levels.white) ||
        !enlarge_pixels(session, in.width, in.height, alpha_as_grey(in), capacity, &alpha) ||
        !enlarge_pixels(session, in.width, in.height, colour_for_mode(in, blends), capacity, out))
        return false;
    combine(alpha, levels, blends, out);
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
    if (!in.alpha.empty()) return enlarge_transparent(session, mode, in, capacity, out);
    out->alpha.clear();
    return enlarge_pixels(session, in.width, in.height, in.pixels, capacity, out);
}
