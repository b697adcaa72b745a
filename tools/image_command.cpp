#include "tools/image_command.h"

#include <cstdio>
#include <new>

#include "tools/image_enlarge.h"
#include "tools/output_file.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"
#include "tools/thread_count.h"
#include "tools/tool_platform.h"

namespace {

rgb_image read_input(const tool_arguments& arguments) {
    const rgb_image input = read_png(arguments.input);
    return arguments.background ? flatten(input, *arguments.background) : input;
}

void run(const tool_arguments& arguments, const std::string& input_name) {
    file_output output;
    open_output(&output, arguments.output);
    const rgb_image input = read_input(arguments);
    const int mode = arguments.settings.mode;
    const frame_capacity capacity =
        arguments.capacity.value_or(fitting_capacity(mode, input.width, input.height));
    const std::string problem = capacity_problem(capacity, input.width, input.height);
    if (!problem.empty()) throw tool_error(input_name + ": " + problem);

    const int workers = arguments.threads > 0
                            ? arguments.threads
                            : default_workers(machine_cores(), 0, input.width, input.height);
    module_session session(arguments.settings, workers);
    rgb_image enlarged;
    if (!enlarge_image(session, mode, input, capacity, &enlarged))
        throw tool_error(input_name + ": the module did not process the frame");
    const std::string title = tool_last_window_title();
    const std::string written = write_png(output.stream, enlarged);
    if (!written.empty()) throw tool_error(output.name + ": cannot write " + written);
    finish_output(&output);
    if (arguments.verbose) std::fprintf(stderr, "%s\n", title.c_str());
}

}  // namespace

void run_image_command(const tool_arguments& arguments) {
    refuse_terminal(arguments.output, "a picture", "dotmag IN.png - > OUT.png");
    const std::string input_name = stream_name(arguments.input, "standard input");
    try {
        run(arguments, input_name);
    } catch (const std::bad_alloc&) {
        throw tool_error(input_name + ": out of memory");
    }
}
