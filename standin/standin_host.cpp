/*
 * Plays the editor's side of the filter interface. Loading copies the registration table into a
 * FILTER record and fills in the services, setting a frame provides the buffers, and processing
 * then calls the module's func_proc, which may call back into the services. A service finds its
 * host through editp, through a map keyed by the FILTER's address, or through a thread-local
 * pointer set around func_proc. Loading must come before processing, update or exit, which call
 * through the pointers it copies.
 */
#include "standin/standin_host.h"

#include <algorithm>
#include <map>

namespace {

// Which stand-in owns a FILTER record, for the services that receive only it.
// Never destroyed, so that a stand-in with static storage may still leave it.
std::map<const FILTER*, standin_host*>& owners() {
    static auto* table = new std::map<const FILTER*, standin_host*>();
    return *table;
}

// The stand-in whose func_proc runs on this thread, for the service that
// is told no host.
thread_local standin_host* t_processing = nullptr;

BOOL standin_is_saving(void* editp) {
    standin_host* host = static_cast<standin_host*>(editp);
    ++host->calls.is_saving;
    return host->saving ? 1 : 0;
}

BOOL standin_window_update(FILTER* fp) {
    // A record that no loaded host owns gives 0 and is not counted.
    const auto found = owners().find(fp);
    if (found == owners().end()) return 0;
    ++found->second->calls.filter_window_update;
    return 1;
}

BOOL standin_get_sys_info(void* editp, SYS_INFO* sip) {
    standin_host* host = static_cast<standin_host*>(editp);
    ++host->calls.get_sys_info;
    // A failing call is still counted, and leaves *sip untouched.
    if (host->sys_info_fails) return 0;
    *sip = SYS_INFO{};
    sip->info = const_cast<char*>("standin host");
    sip->filter_n = 1;
    sip->max_w = sip->vram_w = 8192;
    sip->max_h = sip->vram_h = 8192;
    sip->vram_yc_size = sizeof(PIXEL_YC);
    sip->vram_line_size = sip->vram_w * sip->vram_yc_size;
    sip->build = host->build;
    return 1;
}

BOOL standin_exec_multi_thread_func(MULTI_THREAD_FUNC func, void* param1, void* param2) {
    // The pointer is per thread, so a call from one of the pool's own threads finds null here and
    // returns 0 uncounted.
    standin_host* host = t_processing;
    if (host == nullptr) return 0;
    ++host->calls.exec_multi_thread_func;
    // The running test must precede standin_pool: after a change of workers that call would
    // destroy the pool while its job is still running.
    if (host->threads_fail || (host->pool != nullptr && host->pool->running)) return 0;
    worker_pool* pool = standin_pool(*host);
    return pool != nullptr && pool_run(*pool, func, param1, param2) ? 1 : 0;
}

}  // namespace

worker_pool* standin_pool(standin_host& host) {
    // The same clamp as in the pool's constructor; without it a count of 0 would never match the
    // pool's 1 and every call would rebuild the pool.
    const int workers = std::max(host.workers, 1);
    if (host.pool == nullptr || host.pool->workers != workers) {
        host.pool.reset();
        try {
            host.pool = std::make_unique<worker_pool>(workers);
        } catch (...) {
            return nullptr;
        }
    }
    return host.pool.get();
}

// Erasing a key that is absent does nothing, so a host that was never loaded may be destroyed too.
standin_host::~standin_host() { owners().erase(&filter); }

void standin_load(standin_host& host, const FILTER_DLL* table) {
    host.filter = FILTER{};
    host.filter.flag = table->flag;
    host.filter.name = table->name;
    host.filter.track_n = table->track_n;
    host.filter.track_name = table->track_name;
    host.filter.track_default = table->track_default;
    host.filter.track_s = table->track_s;
    host.filter.track_e = table->track_e;
    host.filter.check_n = table->check_n;
    host.filter.check_name = table->check_name;
    host.filter.check_default = table->check_default;
    host.filter.func_proc = table->func_proc;
    host.filter.func_init = table->func_init;
    host.filter.func_exit = table->func_exit;
    host.filter.func_update = table->func_update;
    host.filter.func_WndProc = table->func_WndProc;
    host.filter.information = table->information;
    // The values are copied, so changes to the host's tracks leave the table's defaults alone.
    host.track.assign(table->track_default, table->track_default + table->track_n);
    host.check.assign(std::max(table->check_n, 1), 0);
    // Taken only after both assigns, which may move the vectors' storage.
    host.filter.track = host.track.data();
    host.filter.check = host.check.data();
    host.exfunc = EXFUNC{};
    host.exfunc.is_saving = standin_is_saving;
    host.exfunc.filter_window_update = standin_window_update;
    host.exfunc.get_sys_info = standin_get_sys_info;
    host.exfunc.exec_multi_thread_func = standin_exec_multi_thread_func;
    host.filter.exfunc = &host.exfunc;
    host.calls.is_saving = 0;
    host.calls.filter_window_update = 0;
    host.calls.get_sys_info = 0;
    host.calls.exec_multi_thread_func = 0;
    host.filter.hwnd = reinterpret_cast<HWND>(&host.filter);  // a handle the fakes can tell apart
    owners()[&host.filter] = &host;
    host.info = FILTER_PROC_INFO{};
    // The services cast editp back to standin_host, so it must point to the host itself.
    host.info.editp = &host;
}

void standin_set_frame(standin_host& host, int w, int h, int max_w, int max_h, PIXEL_YC fill) {
    // The cast comes first so that the product is formed in size_t, not int; a negative capacity
    // counts as 0, and each buffer still gets one cell.
    const std::size_t cells = static_cast<std::size_t>(std::max(max_w, 0)) * std::max(max_h, 0);
    host.buffer_a.assign(std::max<std::size_t>(cells, 1), fill);
    host.buffer_b.assign(std::max<std::size_t>(cells, 1), fill);
    host.info.ycp_edit = host.buffer_a.data();
    host.info.ycp_temp = host.buffer_b.data();
    host.info.w = w;
    host.info.h = h;
    host.info.max_w = max_w;
    host.info.max_h = max_h;
}

PIXEL_YC& standin_pixel(standin_host& host, int x, int y) {
    // Rows lie max_w cells apart, not w: with max_w 10, pixel (3, 2) is cell 23.
    return host.info.ycp_edit[static_cast<std::size_t>(y) * host.info.max_w + x];
}

BOOL standin_process(standin_host& host) { return standin_process_record(host, &host.info); }

BOOL standin_process_record(standin_host& host, FILTER_PROC_INFO* info) {
    // Saved and put back, so that a nested call for another host leaves the outer one current
    // again.
    standin_host* const outer = t_processing;
    t_processing = &host;
    const BOOL result = host.filter.func_proc(&host.filter, info);
    t_processing = outer;
    return result;
}

BOOL standin_update(standin_host& host, int status) {
    return host.filter.func_update(&host.filter, status);
}

BOOL standin_exit(standin_host& host) { return host.filter.func_exit(&host.filter); }
