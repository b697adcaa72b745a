// The per-frame callback: parameters in, one scaler, buffers exchanged,
// frame time into the settings window's title.
#pragma once

#include "host/filter_api.h"

BOOL filter_proc(FILTER* fp, FILTER_PROC_INFO* fpip);
int scale_frame(FILTER* fp, FILTER_PROC_INFO* fpip);
