// dotmag: the filter module in a stand-in host on the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/module.h"
#include "tools/arguments.h"
#include "tools/batch_command.h"
#include "tools/colour_name.h"
#include "tools/image_command.h"
#include "tools/tool_error.h"
#include "tools/video_command.h"

namespace {

constexpr int EXIT_BAD_INPUT = 2;

void run(const tool_arguments& arguments) {
    switch (arguments.command) {
    case tool_command::help:
        std::fputs(usage_text().c_str(), stdout);
        return;
    case tool_command::list_modes:
        std::fputs(mode_lines().c_str(), stdout);
        return;
    case tool_command::list_colours:
        std::fputs(colour_lines().c_str(), stdout);
        return;
    case tool_command::version:
        std::puts("dotmag " DOTMAG_VERSION);
        return;
    case tool_command::image:
        run_image_command(arguments);
        return;
    case tool_command::pictures:
        run_pictures_command(arguments);
        return;
    case tool_command::video:
        run_video_command(arguments);
        return;
    }
}

// What went to standard output must have reached it: a full disk or a
// closed standard output is a failure, not a silent loss.
void check_standard_output() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        throw tool_error(std::string("standard output: cannot write (") + std::strerror(errno) +
                         ")");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(parse_arguments(argc, argv));
        check_standard_output();
        return 0;
    } catch (const tool_error& error) {
        std::fprintf(stderr, "dotmag: %s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dotmag: failed: %s\n", error.what());
    }
    return EXIT_BAD_INPUT;
}
