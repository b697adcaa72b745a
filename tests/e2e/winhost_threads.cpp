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

// The host's worker threads, started as a host starts them, once: each
// waits for its go event, runs its share of the current job and sets its
// done event.
struct worker_thread {
    HANDLE go, done;
    DWORD thread_id;  // of the thread that ran its last share
};

worker_thread g_threads[MAXIMUM_WAIT_OBJECTS];
int g_started = 0;

struct current_job {
    MULTI_THREAD_FUNC func;
    int workers;
    void* param1;
    void* param2;
} g_job{};

const PIXEL_YC* g_watched = nullptr;
std::size_t g_watched_cells = 0;
std::vector<share_writes> g_last_writes;

DWORD WINAPI serve(void* data) {
    worker_thread& self = *static_cast<worker_thread*>(data);
    const int id = static_cast<int>(&self - g_threads);
    for (;;) {
        WaitForSingleObject(self.go, INFINITE);
        self.thread_id = GetCurrentThreadId();
        g_job.func(id, g_job.workers, g_job.param1, g_job.param2);
        SetEvent(self.done);
    }
}

bool start_threads(int workers) {
    while (g_started < workers) {
        worker_thread& t = g_threads[g_started];
        if (t.go == nullptr) t.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (t.done == nullptr) t.done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (t.go == nullptr || t.done == nullptr) return false;
        HANDLE thread = CreateThread(nullptr, 0, serve, &t, 0, nullptr);
        if (thread == nullptr) return false;
        CloseHandle(thread);
        ++g_started;
    }
    return true;
}

// All shares at once; the caller only waits.
void run_together(int workers) {
    HANDLE done[MAXIMUM_WAIT_OBJECTS];
    for (int id = 0; id < workers; ++id) {
        done[id] = g_threads[id].done;
        SetEvent(g_threads[id].go);
    }
    WaitForMultipleObjects(static_cast<DWORD>(workers), done, TRUE, INFINITE);
}

std::size_t cells_changed(const std::vector<PIXEL_YC>& before) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += std::memcmp(&before[i], &g_watched[i], sizeof(PIXEL_YC)) == 0 ? 0 : 1;
    return changed;
}

// One share after another, each on its own thread, noting what each wrote.
void run_in_turn(int workers) {
    g_last_writes.clear();
    for (int id = 0; id < workers; ++id) {
        const std::vector<PIXEL_YC> before(g_watched, g_watched + g_watched_cells);
        SetEvent(g_threads[id].go);
        WaitForSingleObject(g_threads[id].done, INFINITE);
        g_last_writes.push_back({g_threads[id].thread_id, cells_changed(before)});
    }
}

LONG distinct_threads(int workers) {
    LONG distinct = 0;
    for (int id = 0; id < workers; ++id) {
        bool seen = false;
        for (int other = 0; other < id; ++other)
            seen = seen || g_threads[other].thread_id == g_threads[id].thread_id;
        distinct += seen ? 0 : 1;
    }
    return distinct;
}

BOOL host_exec_multi_thread_func(MULTI_THREAD_FUNC func, void* param1, void* param2) {
    InterlockedIncrement(&g_calls.exec_multi_thread_func);
    int workers = g_offer.workers;
    if (workers < 1) workers = 1;
    if (workers > MAXIMUM_WAIT_OBJECTS) workers = MAXIMUM_WAIT_OBJECTS;
    if (!start_threads(workers)) return FALSE;
    g_job = current_job{func, workers, param1, param2};
    if (g_watched != nullptr)
        run_in_turn(workers);
    else
        run_together(workers);
    const LONG distinct = distinct_threads(workers);
    if (g_calls.fewest_threads == 0 || distinct < g_calls.fewest_threads)
        g_calls.fewest_threads = distinct;
    return TRUE;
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
    InterlockedExchange(&g_calls.fewest_threads, 0);
}

void watch_shares(const PIXEL_YC* cells, std::size_t count) {
    g_watched = cells;
    g_watched_cells = count;
    g_last_writes.clear();
}

std::vector<share_writes> last_share_writes() { return g_last_writes; }
