#include "tools/image_command.h"

#include <cstdio>
#include <new>

#include "tools/image_enlarge.h"
#include "tools/output_file.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"
#include "tools/tool_platform.h"

namespace {

rgb_image read_input(const tool_arguments& arguments, const std::string& path) {
    const rgb_image input = read_png(path);
    return arguments.background ? flatten(input, *arguments.background) : input;
}

}  // namespace

std::string frame_time_text(const std::string& window_title) {
    return window_title.empty() ? window_title : window_title + " ms";
}

std::string enlarge_png_file(module_session& session, const tool_arguments& arguments,
                             const std::string& input_path, const std::string& output_path) {
    const std::string input_name = stream_name(input_path, "standard input");
    file_output output;
    open_output(&output, output_path);
    const rgb_image input = read_input(arguments, input_path);
    const int mode = arguments.settings.mode;
    const frame_capacity capacity =
        arguments.capacity.value_or(fitting_capacity(mode, input.width, input.height));
    const std::string problem = capacity_problem(capacity, input.width, input.height);
    if (!problem.empty()) throw tool_error(input_name + ": " + problem);

    rgb_image enlarged;
    if (!enlarge_image(session, mode, input, capacity, &enlarged))
        throw tool_error(input_name + ": the module did not process the frame");
    const std::string title = tool_last_window_title();
    const std::string written = write_png(output.stream, enlarged);
    if (!written.empty()) fail_output(output, written);
    finish_output(&output);
    return title;
}

void run_image_command(const tool_arguments& arguments) {
    refuse_terminal(arguments.output, "a picture", "dotmag IN.png - > OUT.png");
    refuse_terminal_input(arguments.input, "dotmag - OUT.png < IN.png");
    const std::string input_name = stream_name(arguments.input, "standard input");
    try {
        module_session session(arguments.settings, arguments.threads);
        const std::string title =
            enlarge_png_file(session, arguments, arguments.input, arguments.output);
        if (arguments.verbose) std::fprintf(stderr, "%s\n", frame_time_text(title).c_str());
    } catch (const std::bad_alloc&) {
        throw tool_error(input_name + ": out of memory");
    }
}
