#include "tools/image_stripes.h"

#include <algorithm>

#include "engine/modes.h"
#include "tools/image_enlarge.h"

namespace {

// Rows first .. first + count - 1 of the image.
rgb_image rows_of(const rgb_image& image, int first, int count) {
    const auto from = static_cast<std::ptrdiff_t>(first) * image.width;
    const auto cells = static_cast<std::ptrdiff_t>(count) * image.width;
    rgb_image rows{image.width, count, {}, {}};
    rows.pixels.assign(image.pixels.begin() + from, image.pixels.begin() + from + cells);
    if (!image.alpha.empty())
        rows.alpha.assign(image.alpha.begin() + from, image.alpha.begin() + from + cells);
    return rows;
}

// Keeps rows first .. first + count - 1 of the image, in place.
void cut_to_rows(rgb_image* image, int first, int count) {
    const auto from = static_cast<std::ptrdiff_t>(first) * image->width;
    const auto cells = static_cast<std::size_t>(count) * image->width;
    image->pixels.erase(image->pixels.begin(), image->pixels.begin() + from);
    image->pixels.resize(cells);
    if (!image->alpha.empty()) {
        image->alpha.erase(image->alpha.begin(), image->alpha.begin() + from);
        image->alpha.resize(cells);
    }
    image->height = count;
}

int context_rows(int mode) { return find_mode(mode)->context_rows; }

// Source rows first .. last - 1, in a frame with the rows around them that
// the mode reads: real rows of the picture, none beyond its edges, where
// the module's own edge rule applies as in a whole frame.
bool enlarge_stripe(module_session& session, int mode, const rgb_image& in, int first, int last,
                    const band_sink& sink) {
    const int n = mode_factor(mode);
    const int context = context_rows(mode);
    const int above = std::min(context, first);
    const int below = std::min(context, in.height - last);
    const rgb_image frame = rows_of(in, first - above, above + (last - first) + below);
    rgb_image out;
    if (!enlarge_image(session, mode, frame, fitting_capacity(mode, frame.width, frame.height),
                       &out))
        return false;
    cut_to_rows(&out, n * above, n * (last - first));
    sink(out);
    return true;
}

}  // namespace

frame_capacity enlarged_size(int mode, int width, int height,
                             const std::optional<frame_capacity>& capacity) {
    const frame_capacity whole = fitting_capacity(mode, width, height);
    if (!capacity) return whole;
    return frame_capacity{std::min(whole.width, capacity->width),
                          std::min(whole.height, capacity->height)};
}

stripe_plan plan_stripes(int mode, int width, int height,
                         const std::optional<frame_capacity>& capacity, stripe_limits limits) {
    if (capacity) return stripe_plan{height, *capacity};
    const frame_capacity whole = fitting_capacity(mode, width, height);
    if (std::int64_t{whole.width} * whole.height <= limits.frame_pixels)
        return stripe_plan{height, whole};
    const int n = mode_factor(mode);
    const int context = context_rows(mode);
    const std::int64_t row_pixels = std::int64_t{n} * n * width;
    const auto rows = static_cast<int>(
        std::clamp<std::int64_t>(limits.stripe_pixels / row_pixels - 2 * context, 1, height));
    return stripe_plan{rows, fitting_capacity(mode, width, std::min(height, rows + 2 * context))};
}

bool enlarge_in_stripes(module_session& session, int mode, const rgb_image& in,
                        const stripe_plan& plan, const band_sink& sink) {
    if (plan.rows >= in.height) {
        rgb_image out;
        if (!enlarge_image(session, mode, in, plan.frame, &out)) return false;
        sink(out);
        return true;
    }
    for (int first = 0; first < in.height; first += plan.rows)
        if (!enlarge_stripe(session, mode, in, first, std::min(in.height, first + plan.rows), sink))
            return false;
    return true;
}
