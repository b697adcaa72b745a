// A frame handed to the filter as a host hands it: the four tracks set, the
// record filled with the two buffers, the picture size and the capacity,
// and func_proc called. Shared by the test hosts, portable and under Wine.
#pragma once

#include "host/filter_api.h"

struct frame_call {
    int tracks[4];          // mode, then the Y, Cb and Cr tolerances
    PIXEL_YC* edit;         // ycp_edit: holds the picture
    PIXEL_YC* temp;         // ycp_temp: the scratch buffer
    int w, h, max_w, max_h;
    void* editp;
};

// The record after the call, and the callback's result in *result.
inline FILTER_PROC_INFO call_func_proc(FILTER* fp, const frame_call& c, BOOL* result) {
    for (int i = 0; i < 4; ++i) fp->track[i] = c.tracks[i];
    FILTER_PROC_INFO info{};
    info.ycp_edit = c.edit;
    info.ycp_temp = c.temp;
    info.w = c.w;
    info.h = c.h;
    info.max_w = c.max_w;
    info.max_h = c.max_h;
    info.editp = c.editp;
    *result = fp->func_proc(fp, &info);
    return info;
}
