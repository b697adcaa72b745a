#include "tools/image_command.h"

#include <cstdio>
#include <new>

#include "tools/enlarged_png.h"
#include "tools/image_enlarge.h"
#include "tools/output_file.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"
#include "tools/tool_platform.h"

namespace {

// The picture, refused from its header when it cannot be enlarged, laid
// over the background when one is given.
png_picture read_input(const png_input& input, const tool_arguments& arguments) {
    const auto refuse = [&](int width, int height) {
        const std::string problem =
            enlargement_problem(arguments.settings.mode, width, height, arguments.capacity);
        if (!problem.empty()) throw tool_error(input.name + ": " + problem);
    };
    png_picture picture = read_png_picture(input.file.get(), input.name, refuse);
    if (arguments.background) {
        picture.image = flatten(picture.image, *arguments.background);
        picture.stored = rgb_layout(picture.image);
    }
    return picture;
}

}  // namespace

std::string frame_time_text(const std::string& window_title) {
    return window_title.empty() ? window_title : window_title + " ms";
}

std::string enlarge_png_file(module_session& session, const tool_arguments& arguments,
                             const std::string& input_path, const std::string& output_path,
                             existing_file existing) {
    const png_input input = open_png_input(input_path);
    file_output output;
    open_output(&output, output_path, existing);
    const png_picture picture = read_input(input, arguments);
    write_enlarged_png(session, arguments.settings.mode, picture, arguments.capacity, input.name,
                       output);
    const std::string title = tool_last_window_title();
    finish_output(&output);
    return title;
}

void run_image_command(const tool_arguments& arguments) {
    refuse_terminal(arguments.output, "a picture", "dotmag IN.png - > OUT.png");
    refuse_terminal_input(arguments.input, "dotmag - OUT.png < IN.png");
    const std::string input_name = stream_name(arguments.input, "standard input");
    try {
        module_session session(arguments.settings, arguments.threads);
        const std::string title = enlarge_png_file(session, arguments, arguments.input,
                                                   arguments.output, existing_file::replaced);
        if (arguments.verbose) std::fprintf(stderr, "%s\n", frame_time_text(title).c_str());
    } catch (const std::bad_alloc&) {
        throw tool_error(input_name + ": out of memory");
    }
}
