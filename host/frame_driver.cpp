#include "host/frame_driver.h"

#include <cstdio>

#include "engine/frame_engine.h"
#include "host/texts.h"
#include "host/thread_service.h"
#include "host/track_set.h"
#include "platform/platform.h"

int g_tolerance_y = 0;
int g_tolerance_cb = 0;
int g_tolerance_cr = 0;

namespace {

constexpr int TITLE_SIZE = 256;

// The kernels' working memory, kept from frame to frame until func_exit.
held_memory g_frame_memory;

// The record's sizes with the picture clamped to the capacity, read once.
frame_geometry read_geometry(const FILTER_PROC_INFO* fpip) {
    return clamped_geometry(fpip->w, fpip->h, fpip->max_w, fpip->max_h);
}

// A mode that names no kernel (a failed lookup of the mode track) leaves
// the picture as it is; otherwise the picture is enlarged and cut at the
// capacity, and the record gets the enlarged size of `picture`, the
// clamped picture that the job's geometry walks. False, with nothing
// written, when the mode's working memory could not be had.
bool render(exec_multi_thread_func_fn service, int mode_number, const frame_job& job,
            const frame_geometry& picture, FILTER_PROC_INFO* fpip) {
    const mode_entry* mode = find_mode(mode_number);
    if (mode == nullptr) {
        pass_picture_through(job.src, job.dst, job.g);
        return true;
    }
    if (!run_frame(*mode, job, host_worker_runner(&service), &g_frame_memory)) return false;
    const frame_geometry out = enlarged_geometry(picture, mode->kernel->factor);
    fpip->w = out.w;
    fpip->h = out.h;
    return true;
}

}  // namespace

int scale_frame(FILTER* fp, FILTER_PROC_INFO* fpip) {
    PIXEL_YC* const src = fpip->ycp_edit;
    PIXEL_YC* const dst = fpip->ycp_temp;
    g_tolerance_y = get_track_value(TEXT_TOLERANCE_Y, fp);
    g_tolerance_cb = get_track_value(TEXT_TOLERANCE_CB, fp);
    g_tolerance_cr = get_track_value(TEXT_TOLERANCE_CR, fp);
    const int mode = get_track_value(TEXT_MODE, fp);
    const frame_geometry picture = read_geometry(fpip);
    const frame_job job = {src, dst, kernel_geometry(picture),
                           {g_tolerance_y, g_tolerance_cb, g_tolerance_cr}};
    if (!render(find_thread_service(fp, fpip->editp), mode, job, picture, fpip)) return 0;
    fpip->ycp_edit = dst;
    fpip->ycp_temp = src;
    return 1;
}

void release_frame_memory() { release_held_memory(&g_frame_memory); }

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
