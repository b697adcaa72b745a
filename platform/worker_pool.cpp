#include "platform/worker_pool.h"

#include <algorithm>
#include <chrono>

namespace {

// How long a thread watches for the next job (or the caller for the last
// share's end) before it sleeps, giving way to other threads meanwhile.
constexpr std::chrono::microseconds WATCH_TIME{200};

template <typename Done>
void watch_briefly(Done done) {
    const auto end = std::chrono::steady_clock::now() + WATCH_TIME;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

void serve(worker_pool* pool, int id) {
    std::unique_lock<std::mutex> hold(pool->lock);
    std::uint64_t seen = 0;  // a job handed out before this thread first waits is still run
    for (;;) {
        hold.unlock();
        watch_briefly([&] { return pool->generation.load() != seen; });
        hold.lock();
        pool->wake.wait(hold, [&] { return pool->stopping || pool->generation != seen; });
        if (pool->stopping) return;
        seen = pool->generation;
        const pool_job func = pool->func;
        void* const param1 = pool->param1;
        void* const param2 = pool->param2;
        hold.unlock();
        func(id, pool->workers, param1, param2);
        hold.lock();
        if (--pool->pending == 0) pool->finished.notify_one();
    }
}

}  // namespace

worker_pool::worker_pool(int worker_count) : workers(std::max(worker_count, 1)) {
    threads.reserve(static_cast<std::size_t>(workers - 1));
    // The threads read the count only with a job, under the lock: it is
    // set once they are all made.
    std::lock_guard<std::mutex> hold(lock);
    for (int id = 0; id < workers - 1; ++id) {
        try {
            threads.emplace_back(serve, this, id);
        } catch (...) {
            break;
        }
    }
    workers = static_cast<int>(threads.size()) + 1;
}

worker_pool::~worker_pool() {
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) thread.join();
}

int machine_cores() { return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1); }

bool pool_run(worker_pool& pool, pool_job func, void* param1, void* param2) {
    if (pool.running.exchange(true)) return false;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.func = func;
        pool.param1 = param1;
        pool.param2 = param2;
        pool.pending = pool.workers - 1;
        ++pool.generation;
    }
    pool.wake.notify_all();
    func(pool.workers - 1, pool.workers, param1, param2);
    watch_briefly([&] { return pool.pending.load() == 0; });
    {
        std::unique_lock<std::mutex> hold(pool.lock);
        pool.finished.wait(hold, [&] { return pool.pending == 0; });
    }
    pool.running = false;
    return true;
}
