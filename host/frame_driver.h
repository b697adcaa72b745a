// The per-frame callback: parameters in, the mode's kernel over the frame,
// buffers exchanged, frame time into the settings window's title.
#pragma once

#include "host/filter_api.h"

// The frame's tolerances as read from the tracks: written at the start of
// every frame, in every mode, and handed to the kernel.
extern int g_tolerance_y;
extern int g_tolerance_cb;
extern int g_tolerance_cr;

BOOL filter_proc(FILTER* fp, FILTER_PROC_INFO* fpip);
// Releases the working memory that frames keep for the next one.
void release_frame_memory();
int scale_frame(FILTER* fp, FILTER_PROC_INFO* fpip);
