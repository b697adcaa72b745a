// Sample frames that the portable build and the real module both process:
// their outputs must agree byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/filter_api.h"

struct frame_case {
    int mode;
    int w, h, max_w, max_h;
    int tolerance_y, tolerance_cb, tolerance_cr;
    std::uint32_t seed;
};

// Every mode on each sample frame.
std::vector<frame_case> frame_cases();

std::string describe(const frame_case& c);

// Runs the case through the filter whose FILTER record is fp (with room for
// four track values) and returns what the host then holds: the callback's
// result, w, h, and every cell of the current buffer.
std::vector<unsigned char> run_frame_case(FILTER* fp, void* editp, const frame_case& c);

// The reference file holds one output per case: a 32-bit byte count, then
// the bytes.
bool write_outputs(const char* path, const std::vector<std::vector<unsigned char>>& outputs);
bool read_outputs(const char* path, std::vector<std::vector<unsigned char>>* outputs);

// Empty when two outputs of the case agree; otherwise where they first differ.
std::string output_difference(const frame_case& c, const std::vector<unsigned char>& expected,
                              const std::vector<unsigned char>& actual);
