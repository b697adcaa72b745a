#include "tests/e2e/winhost_threads.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int SLOTS = offsetof(EXFUNC, reserve) / sizeof(void*);

service_calls g_calls{};
service_offer g_offer{};

typedef void (*trap_fn)();

template <int SLOT>
void trap_service() {
    InterlockedIncrement(&g_calls.other);
    InterlockedExchange(&g_calls.other_slot, SLOT);
}

template <int... S>
constexpr std::array<trap_fn, sizeof...(S)> make_traps(std::integer_sequence<int, S...>) {
    return {trap_service<S>...};
}

constexpr std::array<trap_fn, SLOTS> TRAPS = make_traps(std::make_integer_sequence<int, SLOTS>());

BOOL host_get_sys_info(void* /*editp*/, SYS_INFO* sip) {
    InterlockedIncrement(&g_calls.get_sys_info);
    *sip = SYS_INFO{};
    sip->info = const_cast<char*>("dotmag test host");
    sip->filter_n = 1;
    sip->min_w = sip->min_h = 1;
    sip->max_w = sip->vram_w = 8200;
    sip->max_h = sip->vram_h = 8200;
    sip->max_frame = 1000000;
    sip->vram_yc_size = sizeof(PIXEL_YC);
    sip->vram_line_size = sip->vram_w * sip->vram_yc_size;
    sip->build = g_offer.build;
    return TRUE;
}

struct share {
    MULTI_THREAD_FUNC func;
    int thread_id, thread_num;
    void* param1;
    void* param2;
};

DWORD WINAPI run_share(void* data) {
    const share* s = static_cast<const share*>(data);
    s->func(s->thread_id, s->thread_num, s->param1, s->param2);
    return 0;
}

void wait_and_close(const std::vector<HANDLE>& threads) {
    if (threads.empty()) return;
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads) CloseHandle(thread);
}

// One Windows thread per worker; the caller only waits.
BOOL host_exec_multi_thread_func(MULTI_THREAD_FUNC func, void* param1, void* param2) {
    InterlockedIncrement(&g_calls.exec_multi_thread_func);
    int workers = g_offer.workers;
    if (workers < 1) workers = 1;
    if (workers > MAXIMUM_WAIT_OBJECTS) workers = MAXIMUM_WAIT_OBJECTS;
    std::vector<share> shares(static_cast<std::size_t>(workers));
    std::vector<HANDLE> threads;
    for (int id = 0; id < workers; ++id) {
        shares[id] = share{func, id, workers, param1, param2};
        HANDLE thread = CreateThread(nullptr, 0, run_share, &shares[id], 0, nullptr);
        if (thread == nullptr) break;
        threads.push_back(thread);
    }
    const bool all_started = static_cast<int>(threads.size()) == workers;
    wait_and_close(threads);
    return all_started ? TRUE : FALSE;
}

BOOL forbidden_exec_multi_thread_func(MULTI_THREAD_FUNC, void*, void*) {
    InterlockedIncrement(&g_calls.forbidden);
    return FALSE;
}

}  // namespace

void offer_services(EXFUNC* exfunc, const service_offer& offer) {
    g_offer = offer;
    static_assert(sizeof(trap_fn) == sizeof(void*), "one slot a pointer");
    std::memcpy(exfunc, TRAPS.data(), sizeof TRAPS);
    exfunc->get_sys_info = offer.has_sys_info ? host_get_sys_info : nullptr;
    exfunc->exec_multi_thread_func =
        offer.threads_forbidden ? forbidden_exec_multi_thread_func : host_exec_multi_thread_func;
}

service_calls service_calls_seen() {
    MemoryBarrier();
    return g_calls;
}

void forget_service_calls() {
    InterlockedExchange(&g_calls.get_sys_info, 0);
    InterlockedExchange(&g_calls.exec_multi_thread_func, 0);
    InterlockedExchange(&g_calls.forbidden, 0);
    InterlockedExchange(&g_calls.other, 0);
    InterlockedExchange(&g_calls.other_slot, 0);
}
