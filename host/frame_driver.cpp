#include "host/frame_driver.h"

#include <cstdio>

#include "frame/geometry.h"
#include "frame/image_size.h"
#include "host/texts.h"
#include "host/track_set.h"
#include "hqx/hqx_frame.h"
#include "platform/platform.h"
#include "scale/enlarge_nearest.h"
#include "scale/scale2x.h"
#include "scale/scale3x.h"
#include "scale/yc_equal.h"

namespace {

constexpr int TITLE_SIZE = 256;

// Scale2x twice through an intermediate frame of the host's capacity (a
// negative capacity counts as 0, as in the scalers).
int scale4x_frame(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    const frame_geometry g = read_geometry(fpip);
    std::size_t bytes = 0;
    if (!image_bytes(g.max_w, g.max_h, sizeof(PIXEL_YC), &bytes)) return 0;
    auto* middle = static_cast<PIXEL_YC*>(platform_malloc(bytes));
    if (middle == nullptr) return 0;
    scale2x_frame(src, middle, fpip);
    scale2x_frame(middle, dst, fpip);
    platform_free(middle);
    return 1;
}

int run_scaler(int mode, const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip) {
    switch (mode) {
        case 1: enlarge_nearest(src, dst, fpip, 2); return 1;
        case 2: scale2x_frame(src, dst, fpip); return 1;
        case 3: return hqx_frame(src, dst, fpip, 2);
        case 4: enlarge_nearest(src, dst, fpip, 3); return 1;
        case 5: scale3x_frame(src, dst, fpip); return 1;
        case 6: return hqx_frame(src, dst, fpip, 3);
        case 7: enlarge_nearest(src, dst, fpip, 4); return 1;
        case 8: return scale4x_frame(src, dst, fpip);
        case 9: return hqx_frame(src, dst, fpip, 4);
        default: return 1;  // a failed mode lookup: the frame passes through unscaled
    }
}

}  // namespace

int scale_frame(FILTER* fp, FILTER_PROC_INFO* fpip) {
    PIXEL_YC* const src = fpip->ycp_edit;
    PIXEL_YC* const dst = fpip->ycp_temp;
    g_tolerance_y = get_track_value(TEXT_TOLERANCE_Y, fp);
    g_tolerance_cb = get_track_value(TEXT_TOLERANCE_CB, fp);
    g_tolerance_cr = get_track_value(TEXT_TOLERANCE_CR, fp);
    const int mode = get_track_value(TEXT_MODE, fp);
    if (run_scaler(mode, src, dst, fpip) != 1) return 0;
    fpip->ycp_edit = dst;
    fpip->ycp_temp = src;
    return 1;
}

BOOL filter_proc(FILTER* fp, FILTER_PROC_INFO* fpip) {
    try {
        const std::uint32_t t0 = platform_tick_count();
        if (scale_frame(fp, fpip) != 1) return 0;
        const std::uint32_t elapsed = platform_tick_count() - t0;
        if (fp->exfunc->is_saving(fpip->editp)) return 1;
        char title[TITLE_SIZE];
        std::snprintf(title, TITLE_SIZE - 1, TEXT_TITLE_FORMAT, static_cast<int>(elapsed));
        platform_set_window_text(fp->hwnd, title);
        return 1;
    } catch (...) {
        // Only the registry lookups can throw (out of memory), before any
        // buffer is written or exchanged: the frame is reported as failed.
        return 0;
    }
}
