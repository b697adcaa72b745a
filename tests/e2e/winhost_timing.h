// Frame times of the real module in this 32-bit process: every mode on a
// game frame at 1 and at 8 workers, beside the memory limit of its factor
// timed in the same process. Printed for the reader, never checked.
#pragma once

#include "tests/e2e/winhost_support.h"
#include "tests/golden/golden_frames.h"

// mode_names: the nine modes' names, mode 1 first.
void print_frame_times(loaded_filter* f, const golden_picture& picture,
                       const char* const* mode_names);
