#include "host2/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/frame_engine.h"

namespace {

// How long a thread watches for the next job (or the caller for the last
// share's end) before it sleeps, giving way to other threads meanwhile.
constexpr std::chrono::microseconds WATCH_TIME{200};

template <typename Done>
void watch_briefly(Done done) {
    const auto end = std::chrono::steady_clock::now() + WATCH_TIME;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

// `seen` is the generation when the thread was made: a job handed out
// before the thread first takes the lock is still run.
void serve(worker_pool* pool, int id, std::uint64_t seen) {
    std::unique_lock<std::mutex> hold(pool->lock);
    for (;;) {
        hold.unlock();
        watch_briefly([&] { return pool->generation.load() != seen; });
        hold.lock();
        pool->wake.wait(hold, [&] { return pool->stopping || pool->generation != seen; });
        if (pool->stopping) return;
        seen = pool->generation;
        const worker_job job = pool->job;
        void* const data = pool->data;
        const int workers = pool->workers;
        hold.unlock();
        job(id, workers, data);
        hold.lock();
        if (--pool->pending == 0) pool->finished.notify_one();
    }
}

void run_on_pool(void* context, worker_job job, void* data) noexcept {
    auto* pool = static_cast<worker_pool*>(context);
    {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->job = job;
        pool->data = data;
        pool->pending = pool->workers - 1;
        ++pool->generation;
    }
    pool->wake.notify_all();
    job(pool->workers - 1, pool->workers, data);
    watch_briefly([&] { return pool->pending.load() == 0; });
    std::unique_lock<std::mutex> hold(pool->lock);
    pool->finished.wait(hold, [&] { return pool->pending == 0; });
}

}  // namespace

void start_pool(worker_pool* pool, int workers) {
    workers = std::clamp(workers, 1, MAX_WORKERS);
    pool->stopping = false;
    pool->threads.reserve(static_cast<std::size_t>(workers - 1));
    // The threads read the count only with a job, under the lock, so it can
    // be set once they are all started: the count of those the system gave.
    std::lock_guard<std::mutex> hold(pool->lock);
    for (int id = 0; id < workers - 1; ++id) {
        try {
            pool->threads.emplace_back(serve, pool, id, pool->generation.load());
        } catch (...) {
            break;
        }
    }
    pool->workers = static_cast<int>(pool->threads.size()) + 1;
}

void stop_pool(worker_pool* pool) {
    {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->stopping = true;
    }
    pool->wake.notify_all();
    for (std::thread& thread : pool->threads) thread.join();
    pool->threads.clear();
    pool->workers = 1;
}

int pool_worker_count() {
    const char* text = std::getenv("DOTMAG_THREADS");
    if (text != nullptr) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= MAX_WORKERS) return static_cast<int>(n);
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MAX_WORKERS);
}

worker_runner pool_runner(worker_pool* pool) { return {run_on_pool, pool}; }
