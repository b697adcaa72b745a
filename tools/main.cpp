// dotmag: the filter module in a stand-in host on the command line.
#include <cstdio>
#include <exception>

#include "tools/arguments.h"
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
    case tool_command::image:
        run_image_command(arguments);
        return;
    case tool_command::video:
        run_video_command(arguments);
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(parse_arguments(argc, argv));
        return 0;
    } catch (const tool_error& error) {
        std::fprintf(stderr, "dotmag: %s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dotmag: failed: %s\n", error.what());
    }
    return EXIT_BAD_INPUT;
}
