/*
 * Runs one job at a time on a fixed set of threads plus the caller. pool_run publishes the job
 * under the lock, raises the generation and wakes the threads; each calls func once with its own
 * id, and the last to finish wakes the caller. With 4 workers the threads take ids 0 to 2 and the
 * caller takes 3.
 */
#include "standin/worker_pool.h"

#include <algorithm>

namespace {

void serve(worker_pool* pool, int id) {
    std::unique_lock<std::mutex> hold(pool->lock);
    std::uint64_t seen = 0;  // a job handed out before this thread first waits is still run
    for (;;) {
        // The generation test ignores spurious wake-ups and keeps a thread from running one job
        // twice.
        pool->wake.wait(hold, [&] { return pool->stopping || pool->generation != seen; });
        if (pool->stopping) return;
        seen = pool->generation;
        const MULTI_THREAD_FUNC func = pool->func;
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
    for (int id = 0; id < workers - 1; ++id) threads.emplace_back(serve, this, id);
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

bool pool_run(worker_pool& pool, MULTI_THREAD_FUNC func, void* param1, void* param2) {
    // A nested or concurrent call is turned away at once instead of waiting.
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
    {
        std::unique_lock<std::mutex> hold(pool.lock);
        pool.finished.wait(hold, [&] { return pool.pending == 0; });
    }
    pool.running = false;
    return true;
}
