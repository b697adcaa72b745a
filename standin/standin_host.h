// A stand-in for the editor, as far as the module relies on it: it takes
// the registration table, makes the filter's FILTER record from it, owns
// the track values and two frame buffers, supplies is_saving,
// filter_window_update, get_sys_info and exec_multi_thread_func (with a
// pool of worker threads), counts their calls, and calls the callbacks.
// Every other service is null.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "host/filter_api.h"
#include "platform/worker_pool.h"

// The build that get_sys_info reports unless a test sets another: the
// host's current version, 1.10.
constexpr int STANDIN_CURRENT_BUILD = 11003;

// How often the module called each service; any thread may call.
struct standin_calls {
    std::atomic<int> is_saving{0};
    std::atomic<int> filter_window_update{0};
    std::atomic<int> get_sys_info{0};
    std::atomic<int> exec_multi_thread_func{0};
};

struct standin_host {
    FILTER filter{};
    EXFUNC exfunc{};
    std::vector<int> track;
    std::vector<int> check;
    FILTER_PROC_INFO info{};
    std::vector<PIXEL_YC> buffer_a, buffer_b;
    bool saving = false;
    int build = STANDIN_CURRENT_BUILD;  // what get_sys_info reports
    bool sys_info_fails = false;        // get_sys_info reports FALSE
    bool threads_fail = false;          // exec_multi_thread_func reports FALSE, running nothing
    int workers = machine_cores();      // exec_multi_thread_func's workers, the caller among them
    standin_calls calls;
    std::unique_ptr<worker_pool> pool;  // made at the first job, again when workers changes

    standin_host() = default;
    standin_host(const standin_host&) = delete;
    standin_host& operator=(const standin_host&) = delete;
    ~standin_host();
};

// The pool of the host's worker count, made at the first call and anew
// when the count changed; null when threads cannot be started.
worker_pool* standin_pool(standin_host& host);

// Makes the FILTER record from the table: track_name, track_s and track_e
// are the table's own arrays, track starts at the defaults, the service
// counts at zero.
void standin_load(standin_host& host, const FILTER_DLL* table);

// Allocates both buffers with the given capacity (filled with `fill`) and
// sets the picture size; ycp_edit is buffer_a.
void standin_set_frame(standin_host& host, int w, int h, int max_w, int max_h,
                       PIXEL_YC fill = PIXEL_YC{0, 0, 0});

// Pixel (x, y) of the current image.
PIXEL_YC& standin_pixel(standin_host& host, int x, int y);

// func_proc on the host's frame. exec_multi_thread_func serves the module
// only within this call (no other host callback needs workers); at any
// other time it reports FALSE.
BOOL standin_process(standin_host& host);
// The same on a record of the caller's (its own buffers and sizes; editp
// should be the host).
BOOL standin_process_record(standin_host& host, FILTER_PROC_INFO* info);
BOOL standin_update(standin_host& host, int status = 0);
BOOL standin_exit(standin_host& host);
