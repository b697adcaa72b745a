// The host's pixel, which every layer of the module reads and writes.
#pragma once

struct PIXEL_YC {
    short y;   // luma, 0..4096 from black to white
    short cb;  // colour difference, about -2048..2048
    short cr;
};
