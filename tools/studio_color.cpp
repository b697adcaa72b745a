/*
 * Builds the 8-bit code to YC tables at compile time, so that lookups need no set-up at run time.
 */
#include "tools/studio_color.h"

namespace {

constexpr studio_8bit_table make_8bit_table() {
    studio_8bit_table t{};
    const studio_code_scale luma = studio_code_scale_of(studio_channel::luma, 8);
    const studio_code_scale chroma = studio_code_scale_of(studio_channel::chroma, 8);
    for (unsigned code = 0; code < 256; ++code) {
        // Luma 17, for example, gives 69905 / 219 - 300 = 19.
        t.luma[code] = studio_code_to_yc(code, luma);
        t.chroma[code] = studio_code_to_yc(code, chroma);
    }
    return t;
}

constexpr studio_8bit_table TABLE_8BIT = make_8bit_table();

}  // namespace

const studio_8bit_table& studio_8bit_to_yc() { return TABLE_8BIT; }
