// The range and default of each of the three tolerances of the Scale
// rules (luma, Cb, Cr), as every binding's settings offer them.
#pragma once

constexpr int TOLERANCE_MIN = 0;
constexpr int TOLERANCE_MAX = 4096;
constexpr int TOLERANCE_DEFAULT = 256;
