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

// The host's worker threads, started as a host starts them, once. A job is
// published under a generation count (odd while it is being written); each
// thread runs its share of every job that counts it and watches a short
// while for the next one before it sleeps on its go event, as a host's
// threads would, so that the closely following calls of one frame are not
// each slowed by waking threads through the Wine server.
struct worker_thread {
    HANDLE go;
    volatile LONG sleeping;  // set by the thread before it waits on go
    DWORD thread_id;         // of the thread that ran its last share
};

worker_thread g_threads[MAXIMUM_WAIT_OBJECTS];
int g_started = 0;

struct current_job {
    MULTI_THREAD_FUNC func;
    int workers;
    int only;  // the one share to run, or -1 for all
    void* param1;
    void* param2;
} g_job{};

volatile LONG g_generation = 0;
volatile LONG g_pending = 0;  // shares of the current job still running
volatile LONG g_caller_sleeping = 0;
HANDLE g_all_done = nullptr;

const PIXEL_YC* g_watched = nullptr;
std::size_t g_watched_cells = 0;
std::vector<share_writes> g_last_writes;

constexpr double WATCH_SECONDS = 200e-6;

template <typename Done>
void watch_briefly(Done done) {
    LARGE_INTEGER frequency, now, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&end);
    end.QuadPart += static_cast<LONGLONG>(static_cast<double>(frequency.QuadPart) * WATCH_SECONDS);
    do {
        if (done()) return;
        SwitchToThread();
        QueryPerformanceCounter(&now);
    } while (now.QuadPart < end.QuadPart);
}

bool job_after(LONG seen) {
    const LONG generation = g_generation;
    return generation != seen && (generation & 1) == 0;
}

// Returns once a job after `seen` is published.
void wait_for_job(worker_thread& self, LONG seen) {
    for (;;) {
        watch_briefly([&] { return job_after(seen); });
        if (job_after(seen)) return;
        InterlockedExchange(&self.sleeping, 1);
        // A caller that took the flag meanwhile sets the event: it is waited for.
        if (job_after(seen) && InterlockedExchange(&self.sleeping, 0) == 1) return;
        WaitForSingleObject(self.go, INFINITE);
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

void finish_share() {
    if (InterlockedDecrement(&g_pending) == 0 && InterlockedExchange(&g_caller_sleeping, 0) == 1)
        SetEvent(g_all_done);
}

DWORD WINAPI serve(void* data) {
    worker_thread& self = *static_cast<worker_thread*>(data);
    const int id = static_cast<int>(&self - g_threads);
    LONG seen = 0;
    for (;;) {
        wait_for_job(self, seen);
        current_job job;
        seen = read_job(&job);
        if (id >= job.workers || (job.only >= 0 && job.only != id)) continue;
        self.thread_id = GetCurrentThreadId();
        job.func(id, job.workers, job.param1, job.param2);
        finish_share();
    }
}

bool start_threads(int workers) {
    if (g_all_done == nullptr) g_all_done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (g_all_done == nullptr) return false;
    while (g_started < workers) {
        worker_thread& t = g_threads[g_started];
        if (t.go == nullptr) t.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (t.go == nullptr) return false;
        HANDLE thread = CreateThread(nullptr, 0, serve, &t, 0, nullptr);
        if (thread == nullptr) return false;
        CloseHandle(thread);
        ++g_started;
    }
    return true;
}

void wait_for_shares() {
    watch_briefly([] { return g_pending == 0; });
    if (g_pending == 0) return;
    InterlockedExchange(&g_caller_sleeping, 1);
    if (g_pending == 0 && InterlockedExchange(&g_caller_sleeping, 0) == 1) return;
    WaitForSingleObject(g_all_done, INFINITE);
}

// Publishes the job, wakes the sleeping threads that run a share of it and
// waits until all its shares have returned.
void run_job(const current_job& job) {
    g_pending = job.only >= 0 ? 1 : job.workers;
    InterlockedIncrement(&g_generation);
    g_job = job;
    InterlockedIncrement(&g_generation);
    for (int id = 0; id < job.workers; ++id) {
        const bool runs = job.only < 0 || job.only == id;
        if (runs && InterlockedExchange(&g_threads[id].sleeping, 0) == 1) SetEvent(g_threads[id].go);
    }
    wait_for_shares();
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
    if (!start_threads(workers)) return FALSE;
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
