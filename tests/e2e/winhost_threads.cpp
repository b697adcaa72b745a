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

// The host's worker threads, started as a host starts them, once, and the
// calling thread, which takes the last share of every job as the stand-in
// host's does. A job is published under a generation count (odd while it
// is being written); each thread runs its share of every job that counts
// it and watches a short while for the next one before it sleeps, as a
// host's threads would, so that calls in close succession are not each
// slowed by waking threads. Threads sleep with WaitOnAddress,
// which Wine serves within the process, as Windows does: an event's every
// set and wait would go through the Wine server instead.
struct worker_thread {
    DWORD thread_id;  // of the thread that ran its last share
};

worker_thread g_threads[MAXIMUM_WAIT_OBJECTS];
int g_started = 0;  // threads serving shares 0 .. g_started - 1

struct current_job {
    MULTI_THREAD_FUNC func;
    int workers;
    int only;  // the one share to run, or -1 for all
    void* param1;
    void* param2;
} g_job{};

volatile LONG g_generation = 0;
volatile LONG g_pending = 0;  // shares of the current job still running on the threads

const PIXEL_YC* g_watched = nullptr;
std::size_t g_watched_cells = 0;
std::vector<share_writes> g_last_writes;

constexpr double WATCH_SECONDS = 200e-6;

// Returns *value once it is no longer `old`: it is watched for
// WATCH_SECONDS, then slept on.
LONG wait_for_change(volatile LONG* value, LONG old) {
    LARGE_INTEGER frequency, now, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&end);
    end.QuadPart += static_cast<LONGLONG>(static_cast<double>(frequency.QuadPart) * WATCH_SECONDS);
    for (;;) {
        const LONG current = *value;
        if (current != old) return current;
        QueryPerformanceCounter(&now);
        if (now.QuadPart < end.QuadPart)
            SwitchToThread();
        else
            WaitOnAddress(value, &old, sizeof old, INFINITE);
    }
}

// A consistent copy of the published job, and its generation.
LONG read_job(current_job* job) {
    for (;;) {
        const LONG generation = g_generation;
        MemoryBarrier();
        *job = g_job;
        MemoryBarrier();
        if ((generation & 1) == 0 && g_generation == generation) return generation;
    }
}

bool runs_share(const current_job& job, int id) {
    return id < job.workers && (job.only < 0 || job.only == id);
}

// Whether the thread serving share `id` runs it: the last share is the
// calling thread's.
bool thread_runs_share(const current_job& job, int id) {
    return id < job.workers - 1 && runs_share(job, id);
}

void run_share(const current_job& job, int id) {
    g_threads[id].thread_id = GetCurrentThreadId();
    job.func(id, job.workers, job.param1, job.param2);
}

DWORD WINAPI serve(void* data) {
    const int id = static_cast<int>(static_cast<worker_thread*>(data) - g_threads);
    LONG seen = 0;
    for (;;) {
        wait_for_change(&g_generation, seen);
        current_job job;
        seen = read_job(&job);
        if (!thread_runs_share(job, id)) continue;
        run_share(job, id);
        if (InterlockedDecrement(&g_pending) == 0) WakeByAddressSingle(const_cast<LONG*>(&g_pending));
    }
}

bool start_threads(int count) {
    while (g_started < count) {
        HANDLE thread = CreateThread(nullptr, 0, serve, &g_threads[g_started], 0, nullptr);
        if (thread == nullptr) return false;
        CloseHandle(thread);
        ++g_started;
    }
    return true;
}

// Publishes the job, runs the calling thread's share, and waits until the
// threads' shares have returned.
void run_job(const current_job& job) {
    const int caller = job.workers - 1;
    int on_threads = 0;
    for (int id = 0; id < caller; ++id) on_threads += thread_runs_share(job, id) ? 1 : 0;
    g_pending = on_threads;
    InterlockedIncrement(&g_generation);
    g_job = job;
    InterlockedIncrement(&g_generation);
    WakeByAddressAll(const_cast<LONG*>(&g_generation));
    if (runs_share(job, caller)) run_share(job, caller);
    for (LONG left = g_pending; left != 0; left = g_pending) wait_for_change(&g_pending, left);
}

std::size_t cells_changed(const std::vector<PIXEL_YC>& before) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += std::memcmp(&before[i], &g_watched[i], sizeof(PIXEL_YC)) == 0 ? 0 : 1;
    return changed;
}

// One share after another, each on its own thread, noting what each wrote.
void run_in_turn(current_job job) {
    g_last_writes.clear();
    for (int id = 0; id < job.workers; ++id) {
        const std::vector<PIXEL_YC> before(g_watched, g_watched + g_watched_cells);
        job.only = id;
        run_job(job);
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
    if (!start_threads(workers - 1)) return FALSE;
    const current_job job{func, workers, -1, param1, param2};
    if (g_watched != nullptr)
        run_in_turn(job);
    else
        run_job(job);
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
