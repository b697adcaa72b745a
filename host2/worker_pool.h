// The module's own worker threads, as this host offers no thread service:
// a fixed set of threads that run one job at a time, the calling thread
// taking the last share. A thread that has finished a job watches for the
// next one a short while before it sleeps: a frame's runs follow each
// other closely, and waking a sleeping thread can take milliseconds.
// One caller at a time: the frame lock (host2/proc_video.cpp) keeps it so.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/worker_runner.h"

struct worker_pool {
    int workers = 1;  // the calling thread and the threads below
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake, finished;
    worker_job job = nullptr;
    void* data = nullptr;
    std::atomic<std::uint64_t> generation{0};  // one more for every job handed out
    std::atomic<int> pending{0};               // threads still running the current job
    bool stopping = false;
};

// Starts workers - 1 threads (workers within 1..64); when the system gives
// fewer, the pool has as many workers as it got threads, plus the caller.
void start_pool(worker_pool* pool, int workers);
// Stops and joins the threads: the pool then has the calling thread alone.
void stop_pool(worker_pool* pool);

// The worker count the pool is started with: DOTMAG_THREADS when it holds
// a whole number from 1 to 64, else the machine's cores (at most 64).
int pool_worker_count();

// The engine's way to the pool, which must outlive the runner's use.
worker_runner pool_runner(worker_pool* pool);
