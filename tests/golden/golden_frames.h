// The golden frames: fixed pictures run through func_proc in every mode,
// each output pinned by a hash. The portable tests and the 32-bit module
// under Wine check the same table, so that no change of the module, and no
// speed work, can change an output bit unnoticed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/filter_api.h"

// A picture as the tool brings it to the host: 8-bit RGB through rgb_to_yc.
struct golden_picture {
    std::string name;  // "sprite", or a game frame's name
    int w = 0, h = 0;
    std::vector<PIXEL_YC> pixels;  // rows packed
};

struct golden_case {
    const char* picture;
    int mode;
    int tolerance_y, tolerance_cb, tolerance_cr;
    int max_w, max_h;
    std::uint64_t hash;
};

// FNV-1a, 64 bits, over the reported w and h (4 bytes each, little-endian)
// and the rows of the w by h picture that the host holds afterwards.
std::uint64_t frame_hash(const PIXEL_YC* image, int stride, int w, int h);

// What the host holds after one golden case: func_proc's result and the
// hash of its current image.
struct golden_result {
    BOOL result;
    std::uint64_t hash;
};

// Runs the case through the filter whose FILTER record is fp (four track
// values), the picture in the top-left corner of both buffers' capacity.
golden_result run_golden_case(FILTER* fp, void* editp, const golden_case& c,
                              const golden_picture& picture);

// Every golden case, with its hash.
const std::vector<golden_case>& golden_cases();

// The picture file that the portable build writes for the test host under
// Wine: per picture, its name (a 32-bit length and the bytes), w, h and
// its cells.
bool write_golden_pictures(const char* path, const std::vector<golden_picture>& pictures);
bool read_golden_pictures(const char* path, std::vector<golden_picture>* pictures);
