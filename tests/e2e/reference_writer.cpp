// Writes the portable build's output for every sample frame case, the
// reference that the real module's output under Wine must match, and the
// golden frames' pictures, whose outputs the test host checks against the
// recorded hashes.
#include <cstdio>

#include "host/module.h"
#include "standin/standin_host.h"
#include "tests/e2e/frame_cases.h"
#include "tests/golden/golden_pictures.h"

namespace {

// The sprite, and the game frames when installed; without them the run
// fails when test.sh asks for them, else it goes on with a note.
bool golden_pictures(std::vector<golden_picture>* pictures) {
    pictures->push_back(golden_sprite());
    const std::vector<golden_picture> frames = golden_game_frames();
    if (frames.empty()) {
        std::fprintf(stderr, "%s: %s\n", game_data_required() ? "FAIL" : "SKIPPED golden game frames",
                     missing_game_data_message().c_str());
        return !game_data_required();
    }
    pictures->insert(pictures->end(), frames.begin(), frames.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FILE GOLDEN_PICTURES_FILE\n", argv[0]);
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
    std::vector<golden_picture> pictures;
    if (!golden_pictures(&pictures)) return 1;
    if (!write_golden_pictures(argv[2], pictures)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%d golden pictures written to %s\n", static_cast<int>(pictures.size()), argv[2]);
    return 0;
}
