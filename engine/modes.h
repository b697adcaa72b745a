// The modes of the filter, numbered from 1 in the order of the table: the
// name the mode track's caption shows, the kernel (with the enlargement
// factor), how far it reads, the kernel on RGBA pictures and whether the
// mode blends colours. Every other piece of mode knowledge (the track's
// range, the tool's mode names, the benchmarks, the fuzzer, the scripts
// through `dotmag --list-modes`) is taken from here.
#pragma once

#include <span>

#include "frame/kernel.h"
#include "frame/rgba_kernel.h"

struct mode_entry {
    const char* name;
    const frame_kernel* kernel;  // kernel->factor is the mode's factor
    // The source rows above and below a row that its enlarged rows depend
    // on (beyond the picture's edge, the edge row stands in for them).
    int context_rows;
    const rgba_kernel* rgba;  // the same method on RGBA pictures
    bool blends_colours;      // mixes neighbouring colours (the hq modes) rather than
                              // only copying pixels (replication and the scale modes)
};

std::span<const mode_entry> modes();

// The mode with this number, or null when the number names none.
const mode_entry* find_mode(int number);

// The number of the mode with this name, or 0 when none has it.
int mode_number(const char* name);
