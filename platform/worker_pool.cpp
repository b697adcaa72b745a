#include "platform/worker_pool.h"

#include <algorithm>
#include <chrono>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// How long a thread watches for the next job (or the caller for the last
// share's end) before it sleeps, giving way to other threads meanwhile.
constexpr std::chrono::microseconds WATCH_TIME{200};

template <typename Done>
void watch_briefly(Done done) {
    const auto end = std::chrono::steady_clock::now() + WATCH_TIME;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

// Sleeps while the counter holds `seen` (it may return early).
void sleep_while(std::atomic<std::uint32_t>& counter, std::uint32_t seen) {
#ifdef _WIN32
    WaitOnAddress(&counter, &seen, sizeof seen, INFINITE);
#else
    counter.wait(seen);
#endif
}

void wake_sleepers(std::atomic<std::uint32_t>& counter) {
#ifdef _WIN32
    WakeByAddressAll(&counter);
#else
    counter.notify_all();
#endif
}

// The counter's value once it is no longer `seen`.
std::uint32_t changed_from(std::atomic<std::uint32_t>& counter, std::uint32_t seen) {
    watch_briefly([&] { return counter.load() != seen; });
    std::uint32_t now;
    while ((now = counter.load()) == seen) sleep_while(counter, seen);
    return now;
}

void serve(worker_pool* pool, int id) {
    std::uint32_t seen = 0;  // a job handed out before this thread first looks is still run
    for (;;) {
        seen = changed_from(pool->generation, seen);
        if (pool->stopping) return;
        pool->func(id, pool->workers, pool->param1, pool->param2);
        if (pool->pending.fetch_sub(1) == 1) wake_sleepers(pool->pending);
    }
}

}  // namespace

worker_pool::worker_pool(int worker_count) : workers(std::max(worker_count, 1)) {
    threads.reserve(static_cast<std::size_t>(workers - 1));
    // The threads read the count only with a job: it is set once they are
    // all made.
    const int wanted = workers;
    for (int id = 0; id < wanted - 1; ++id) {
        try {
            threads.emplace_back(serve, this, id);
        } catch (...) {
            break;
        }
    }
    workers = static_cast<int>(threads.size()) + 1;
}

worker_pool::~worker_pool() {
    stopping = true;
    ++generation;
    wake_sleepers(generation);
    for (std::thread& thread : threads) thread.join();
}

int machine_cores() { return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1); }

bool pool_run(worker_pool& pool, pool_job func, void* param1, void* param2) {
    if (pool.running.exchange(true)) return false;
    pool.func = func;
    pool.param1 = param1;
    pool.param2 = param2;
    pool.pending = static_cast<std::uint32_t>(pool.workers - 1);
    ++pool.generation;
    wake_sleepers(pool.generation);
    func(pool.workers - 1, pool.workers, param1, param2);
    std::uint32_t left = pool.pending;
    while (left != 0) left = changed_from(pool.pending, left);
    pool.running = false;
    return true;
}
