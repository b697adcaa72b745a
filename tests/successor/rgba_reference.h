// What the portable build tells the successor's test host under Wine: the
// mode table, the tolerances' range and default, the RGBA frame cases with
// the engine's output for each, and the benchmark pictures. The file is
// written by one x86-64 build and read by another: numbers are 32-bit,
// in the machines' own (little-endian) order.
#pragma once

#include <string>
#include <vector>

#include "frame/pixel_rgba.h"

struct rgba_picture {
    std::string name;  // what a case or a benchmark picture is called
    int w = 0, h = 0;
    std::vector<pixel_rgba> pixels;  // rows packed
};

struct reference_mode {
    int number, factor;
    std::string name;
};

struct rgba_case {
    int mode;
    int tolerance_y, tolerance_cb, tolerance_cr;
    rgba_picture in, out;
};

struct rgba_reference {
    std::vector<reference_mode> modes;
    int tolerance_min = 0, tolerance_max = 0, tolerance_default = 0;
    std::vector<rgba_case> cases;
    std::vector<rgba_picture> bench_pictures;
};

bool write_reference(const char* path, const rgba_reference& reference);
// False when the file cannot be read whole or holds sizes beyond what a
// test picture has.
bool read_reference(const char* path, rgba_reference* reference);
