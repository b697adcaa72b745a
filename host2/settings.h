// The effect's setting items: a choice list of the modes of the mode
// table and the three tolerances as track bars, and the values of one
// call read from them.
#pragma once

#include "frame/kernel.h"

// The null-terminated array of items that the plug-in table hands the host.
extern void* setting_items[];

// What a call runs with: the chosen mode's number (which may name no mode)
// and the tolerances, each a whole number within the tracks' range.
struct frame_settings {
    int mode;
    yc_tolerances tolerance;
};

// The values the host has written into the items.
frame_settings read_settings();
