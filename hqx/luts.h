// The two module-wide lookup tables of the hq kernels, indexed by RGB565.
#pragma once

#include <cstdint>

constexpr int LUT_ENTRIES = 65536;

// RGB565 -> 0x00RRGGBB with the low bits of each channel zero.
extern std::uint32_t* LUT16to32;
// RGB565 -> Y in byte 2, U in byte 1, V in byte 0.
extern std::uint32_t* RGBtoYUV;

// Builds both tables on the process heap, first releasing any earlier ones.
// If either allocation fails both pointers are left null and the hq modes
// fail their frames.
void init_luts();
// Releases both tables; the hq modes then fail their frames.
void release_luts();
bool luts_ready();
