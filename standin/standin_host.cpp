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

BOOL standin_is_saving(void* editp) { return static_cast<standin_host*>(editp)->saving ? 1 : 0; }

BOOL standin_window_update(FILTER* fp) {
    const auto found = owners().find(fp);
    if (found == owners().end()) return 0;
    ++found->second->window_updates;
    return 1;
}

}  // namespace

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
    host.track.assign(table->track_default, table->track_default + table->track_n);
    host.check.assign(std::max(table->check_n, 1), 0);
    host.filter.track = host.track.data();
    host.filter.check = host.check.data();
    host.exfunc = EXFUNC{};
    host.exfunc.is_saving = standin_is_saving;
    host.exfunc.filter_window_update = standin_window_update;
    host.filter.exfunc = &host.exfunc;
    host.filter.hwnd = reinterpret_cast<HWND>(&host.filter);  // a handle the fakes can tell apart
    owners()[&host.filter] = &host;
    host.info = FILTER_PROC_INFO{};
    host.info.editp = &host;
}

void standin_set_frame(standin_host& host, int w, int h, int max_w, int max_h, PIXEL_YC fill) {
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
    return host.info.ycp_edit[static_cast<std::size_t>(y) * host.info.max_w + x];
}

BOOL standin_process(standin_host& host) { return host.filter.func_proc(&host.filter, &host.info); }

BOOL standin_update(standin_host& host, int status) {
    return host.filter.func_update(&host.filter, status);
}

BOOL standin_exit(standin_host& host) { return host.filter.func_exit(&host.filter); }
