// Pixel replication: every source pixel becomes an n by n block.
#pragma once

#include "host/filter_api.h"

void enlarge_nearest(const PIXEL_YC* src, PIXEL_YC* dst, FILTER_PROC_INFO* fpip, int n);
