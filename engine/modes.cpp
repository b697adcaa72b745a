#include "engine/modes.h"

#include <cstring>
#include <iterator>

#include "hqx/kernels.h"
#include "scale/enlarge_nearest.h"
#include "scale/scale2x.h"
#include "scale/scale3x.h"

namespace {

const mode_entry MODES[] = {
    {"2x", &replicate2x_kernel, false},
    {"scale2x", &scale2x_kernel, false},
    {"hq2x", &hq2x_kernel, true},
    {"3x", &replicate3x_kernel, false},
    {"scale3x", &scale3x_kernel, false},
    {"hq3x", &hq3x_kernel, true},
    {"4x", &replicate4x_kernel, false},
    {"scale4x", &scale4x_kernel, false},
    {"hq4x", &hq4x_kernel, true},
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
