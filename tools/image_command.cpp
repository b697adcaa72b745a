#include "tools/image_command.h"

#include <algorithm>
#include <cstdio>

#include "tools/png_io.h"
#include "tools/tool_error.h"
#include "tools/tool_platform.h"

namespace {

yc_picture to_yc_picture(const rgb_image& image) {
    yc_picture picture{image.width, image.height, {}};
    picture.pixels.resize(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), picture.pixels.begin(), rgb_to_yc);
    return picture;
}

rgb_image to_rgb_image(const yc_picture& picture) {
    rgb_image image{picture.width, picture.height, {}, false};
    image.pixels.resize(picture.pixels.size());
    std::transform(picture.pixels.begin(), picture.pixels.end(), image.pixels.begin(), yc_to_rgb);
    return image;
}

}  // namespace

void run_image_command(const tool_arguments& arguments) {
    const rgb_image input = read_png(arguments.input);
    if (input.had_alpha)
        std::fprintf(stderr, "dotmag: note: %s has an alpha channel; it is dropped\n",
                     arguments.input.c_str());
    const frame_capacity capacity = arguments.capacity.value_or(
        fitting_capacity(arguments.settings.mode, input.width, input.height));
    const std::string problem = capacity_problem(capacity, input.width, input.height);
    if (!problem.empty()) throw tool_error(arguments.input + ": " + problem);

    module_session session(arguments.settings, arguments.threads);
    yc_picture enlarged;
    if (!enlarge_picture(session, to_yc_picture(input), capacity, &enlarged))
        throw tool_error(arguments.input + ": the module did not process the frame");
    write_png(arguments.output, to_rgb_image(enlarged));
    std::printf("%s\n", tool_last_window_title().c_str());
}
