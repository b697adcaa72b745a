#include "scale/scale3x.h"

#include <algorithm>

#include "scale/neighbour_walk.h"
#include "scale/yc_equal.h"

scale3x_cells scale3x_block(const scale3x_cells& n) {
    const PIXEL_YC &A = n.v[0], &B = n.v[1], &C = n.v[2], &D = n.v[3], &E = n.v[4],
                   &F = n.v[5], &G = n.v[6], &H = n.v[7], &I = n.v[8];
    scale3x_cells out;
    std::fill(out.v, out.v + 9, E);
    if (yc_equal(B, H) || yc_equal(D, F)) return out;
    const bool bd = yc_equal(B, D), bf = yc_equal(B, F), dh = yc_equal(D, H),
               hf = yc_equal(H, F);
    if (bd) out.v[0] = D;
    if ((bd && !yc_equal(E, C)) || (bf && !yc_equal(E, A))) out.v[1] = B;
    if (bf) out.v[2] = F;
    if ((bd && !yc_equal(E, G)) || (dh && !yc_equal(E, A))) out.v[3] = D;
    if ((bf && !yc_equal(E, I)) || (hf && !yc_equal(E, C))) out.v[5] = F;
    if (dh) out.v[6] = D;
    if ((dh && !yc_equal(E, I)) || (hf && !yc_equal(E, G))) out.v[7] = H;
    if (hf) out.v[8] = F;
    return out;
}

void scale3x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    walk_neighbourhoods<3>(src, dst, fpip, [](const neighbours& n, PIXEL_YC* out) {
        scale3x_cells nine;
        for (int i = 0; i < 9; ++i) nine.v[i] = n.at(i / 3, i % 3);
        const scale3x_cells o = scale3x_block(nine);
        std::copy(o.v, o.v + 9, out);
    });
}
