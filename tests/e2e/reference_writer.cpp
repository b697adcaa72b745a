// Writes the portable build's output for every sample frame case, the
// reference that the real module's output under Wine must match.
#include <cstdio>

#include "host/module.h"
#include "standin/standin_host.h"
#include "tests/e2e/frame_cases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    standin_host host;
    standin_load(host, GetFilterTable());
    std::vector<std::vector<unsigned char>> outputs;
    for (const frame_case& c : frame_cases()) outputs.push_back(run_frame_case(&host.filter, &host, c));
    standin_exit(host);
    if (!write_outputs(argv[1], outputs)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%d reference frames written to %s\n", static_cast<int>(outputs.size()), argv[1]);
    return 0;
}
