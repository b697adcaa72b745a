/*
 * Defines the three per-channel tolerance globals, each 0 at the start.
 */
#include "scale/yc_equal.h"

int g_tolerance_y = 0;
int g_tolerance_cb = 0;
int g_tolerance_cr = 0;
