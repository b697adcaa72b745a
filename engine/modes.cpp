#include "engine/modes.h"

#include <cstring>
#include <iterator>

#include "hqx/kernels.h"
#include "scale/enlarge_nearest.h"
#include "scale/scale2x.h"
#include "scale/scale3x.h"

namespace {

// Replication reads a pixel alone, Scale2x/3x and the hq modes its eight
// neighbours; Scale4x is Scale2x twice, the second pass reading rows of the
// first that read one source row further.
const mode_entry MODES[] = {
    {"2x", 2, &replicate2x_kernel, 0, &replicate2x_rgba_kernel},
    {"scale2x", 2, &scale2x_kernel, 1, &scale2x_rgba_kernel},
    {"hq2x", 2, &hq2x_kernel, 1, &hq2x_rgba_kernel},
    {"3x", 3, &replicate3x_kernel, 0, &replicate3x_rgba_kernel},
    {"scale3x", 3, &scale3x_kernel, 1, &scale3x_rgba_kernel},
    {"hq3x", 3, &hq3x_kernel, 1, &hq3x_rgba_kernel},
    {"4x", 4, &replicate4x_kernel, 0, &replicate4x_rgba_kernel},
    {"scale4x", 4, &scale4x_kernel, 2, &scale4x_rgba_kernel},
    {"hq4x", 4, &hq4x_kernel, 1, &hq4x_rgba_kernel},
};

constexpr int MODE_COUNT = static_cast<int>(std::size(MODES));

}  // namespace

std::span<const mode_entry> modes() { return MODES; }

const mode_entry* find_mode(int number) {
    return number >= 1 && number <= MODE_COUNT ? &MODES[number - 1] : nullptr;
}

int mode_number(const char* name) {
    for (int i = 0; i < MODE_COUNT; ++i)
        if (std::strcmp(MODES[i].name, name) == 0) return i + 1;
    return 0;
}
