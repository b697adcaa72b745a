// A stand-in for the editor, as far as the module relies on it: it takes
// the registration table, makes the filter's FILTER record from it, owns
// the track values and two frame buffers, supplies is_saving and
// filter_window_update, and calls the callbacks.
#pragma once

#include <vector>

#include "host/filter_api.h"

struct standin_host {
    FILTER filter{};
    EXFUNC exfunc{};
    std::vector<int> track;
    std::vector<int> check;
    FILTER_PROC_INFO info{};
    std::vector<PIXEL_YC> buffer_a, buffer_b;
    bool saving = false;
    int window_updates = 0;

    standin_host() = default;
    standin_host(const standin_host&) = delete;
    standin_host& operator=(const standin_host&) = delete;
    ~standin_host();
};

// Makes the FILTER record from the table: track_name, track_s and track_e
// are the table's own arrays, track starts at the defaults.
void standin_load(standin_host& host, const FILTER_DLL* table);

// Allocates both buffers with the given capacity (filled with `fill`) and
// sets the picture size; ycp_edit is buffer_a.
void standin_set_frame(standin_host& host, int w, int h, int max_w, int max_h,
                       PIXEL_YC fill = PIXEL_YC{0, 0, 0});

// Pixel (x, y) of the current image.
PIXEL_YC& standin_pixel(standin_host& host, int x, int y);

BOOL standin_process(standin_host& host);
BOOL standin_update(standin_host& host, int status = 0);
BOOL standin_exit(standin_host& host);
