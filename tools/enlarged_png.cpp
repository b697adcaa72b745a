#include "tools/enlarged_png.h"

#include "tools/image_stripes.h"
#include "tools/tool_error.h"

namespace {

// A picture whose enlargement the host's buffers hold goes in one frame,
// as in the editor; a larger one in stripes of a few million pixels, so
// that the memory it takes beside the source stays that of a small frame.
constexpr stripe_limits LIMITS{MAX_CAPACITY_PIXELS, std::int64_t{1} << 22};

stripe_plan plan_for(int mode, int width, int height,
                     const std::optional<frame_capacity>& capacity) {
    return plan_stripes(mode, width, height, capacity, LIMITS);
}

std::string size_text(frame_capacity size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void check_written(const std::string& problem, const file_output& output) {
    if (!problem.empty()) fail_output(output, problem);
}

}  // namespace

std::string enlargement_problem(int mode, int width, int height,
                                const std::optional<frame_capacity>& capacity) {
    const frame_capacity size = enlarged_size(mode, width, height, capacity);
    const std::string png_problem = png_size_problem(size.width, size.height);
    if (!png_problem.empty()) return "the enlarged picture, " + size_text(size) + ", " + png_problem;
    const stripe_plan plan = plan_for(mode, width, height, capacity);
    return capacity_problem(plan.frame, width, plan.rows);
}

png_layout enlarged_layout(int mode, const png_picture& picture) {
    return mode_blends_colours(mode) ? rgb_layout(picture.image) : picture.stored;
}

void write_enlarged_png(module_session& session, int mode, const png_picture& picture,
                        const std::optional<frame_capacity>& capacity,
                        const std::string& input_name, const file_output& output) {
    const rgb_image& in = picture.image;
    const frame_capacity size = enlarged_size(mode, in.width, in.height, capacity);
    png_writer writer;
    check_written(
        start_png(&writer, output.stream, size.width, size.height, enlarged_layout(mode, picture)),
        output);
    const band_sink write_band = [&](const rgb_image& band) {
        check_written(write_png_rows(&writer, band), output);
    };
    if (!enlarge_in_stripes(session, mode, in, plan_for(mode, in.width, in.height, capacity),
                            write_band))
        throw tool_error(input_name + ": the module did not process the frame");
    check_written(finish_png(&writer), output);
}
