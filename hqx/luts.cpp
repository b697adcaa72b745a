/*
 * Computes a colour word and a packed YUV word for each RGB565 value, and publishes the two tables
 * together, so that they are either both set or both null.
 */
#include "hqx/luts.h"

#include "platform/platform.h"

std::uint32_t* LUT16to32 = nullptr;
std::uint32_t* RGBtoYUV = nullptr;

namespace {

constexpr std::size_t LUT_BYTES = LUT_ENTRIES * sizeof(std::uint32_t);

std::uint32_t lut16to32_entry(std::uint32_t i) {
    // Pure red, 0xF800, becomes 0xF80000.
    return ((i & 0xF800) << 8) | ((i & 0x07E0) << 5) | ((i & 0x001F) << 3);
}

std::uint32_t rgb_to_yuv_entry(std::uint32_t i) {
    const std::uint32_t r = ((i >> 11) & 0x1F) * 8;
    const std::uint32_t g = ((i >> 5) & 0x3F) * 4;
    const std::uint32_t b = (i & 0x1F) * 8;
    const std::uint32_t y = (r + g + b) / 4;
    // Signed, since r - b can be negative: pure blue (b = 248) gives 128 - 62 = 66. Y stays within
    // 0..187 and U and V within 66..191, so no field spills into the next byte.
    const std::uint32_t u = static_cast<std::uint32_t>(128 + (static_cast<int>(r) - static_cast<int>(b)) / 4);
    const std::uint32_t v = static_cast<std::uint32_t>(
        128 + (2 * static_cast<int>(g) - static_cast<int>(r) - static_cast<int>(b)) / 8);
    return y * 65536 + u * 256 + v;
}

}  // namespace

void release_luts() {
    platform_heap_free(LUT16to32);
    platform_heap_free(RGBtoYUV);
    // Nulled so that a repeated release cannot free the same block twice.
    LUT16to32 = nullptr;
    RGBtoYUV = nullptr;
}

void init_luts() {
    release_luts();
    auto* colours = static_cast<std::uint32_t*>(platform_heap_alloc(LUT_BYTES));
    auto* yuv = static_cast<std::uint32_t*>(platform_heap_alloc(LUT_BYTES));
    if (colours == nullptr || yuv == nullptr) {
        platform_heap_free(colours);
        platform_heap_free(yuv);
        return;
    }
    for (std::uint32_t i = 0; i < LUT_ENTRIES; ++i) {
        colours[i] = lut16to32_entry(i);
        yuv[i] = rgb_to_yuv_entry(i);
    }
    LUT16to32 = colours;
    RGBtoYUV = yuv;
}

bool luts_ready() { return LUT16to32 != nullptr && RGBtoYUV != nullptr; }
