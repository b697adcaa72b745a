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
    {"2x", &replicate2x_kernel, 0, &replicate2x_rgba_kernel, false},
    {"scale2x", &scale2x_kernel, 1, &scale2x_rgba_kernel, false},
    {"hq2x", &hq2x_kernel, 1, &hq2x_rgba_kernel, true},
    {"3x", &replicate3x_kernel, 0, &replicate3x_rgba_kernel, false},
    {"scale3x", &scale3x_kernel, 1, &scale3x_rgba_kernel, false},
    {"hq3x", &hq3x_kernel, 1, &hq3x_rgba_kernel, true},
    {"4x", &replicate4x_kernel, 0, &replicate4x_rgba_kernel, false},
    {"scale4x", &scale4x_kernel, 2, &scale4x_rgba_kernel, false},
    {"hq4x", &hq4x_kernel, 1, &hq4x_rgba_kernel, true},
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
