// The test host's system information and multi-thread service, offered as
// the editor would or as an older host would, and a trap in every other
// service slot, so that a call of any other service shows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "host/filter_api.h"

constexpr int CURRENT_HOST_BUILD = 11003;  // as 1.10 reports itself

// What the host offers the module. Its worker threads are started at the
// first call that needs them and serve every later call.
struct service_offer {
    const char* name;
    int workers;             // Windows threads that run each exec_multi_thread_func
    int build;               // what get_sys_info reports
    bool has_sys_info;       // get_sys_info in the table
    bool threads_forbidden;  // exec_multi_thread_func fails the run when called
};

// Fills the table's slots: traps everywhere, then get_sys_info and
// exec_multi_thread_func as offered. is_saving and filter_window_update are
// the caller's to set after this.
void offer_services(EXFUNC* exfunc, const service_offer& offer);

// How often the module called the services since the last forget.
struct service_calls {
    LONG get_sys_info;
    LONG exec_multi_thread_func;  // served
    LONG forbidden;               // exec_multi_thread_func on a host that must not be asked
    LONG other;                   // any other service
    LONG other_slot;              // the slot of the last other one
    LONG fewest_threads;          // the fewest distinct threads that ran one call's shares
};
service_calls service_calls_seen();
void forget_service_calls();

// While `cells` is set, every call runs its shares one after another, each
// on its own worker thread, and notes how many of the `count` cells each
// share changed; null runs them together again.
void watch_shares(const PIXEL_YC* cells, std::size_t count);

struct share_writes {
    DWORD thread_id;
    std::size_t cells_changed;
};

// The shares of the last watched call, by worker.
std::vector<share_writes> last_share_writes();
