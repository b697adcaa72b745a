// The stand-in host's worker threads for exec_multi_thread_func: a fixed
// set of threads that run one job at a time, the calling thread taking the
// last share. A thread that has finished a job watches for the next one a
// short while before it sleeps: a frame's calls follow each other closely,
// and waking a sleeping thread on a busy machine can take milliseconds.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/filter_api.h"

struct worker_pool {
    int workers = 1;  // the calling thread and the threads below
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake, finished;
    MULTI_THREAD_FUNC func = nullptr;
    void* param1 = nullptr;
    void* param2 = nullptr;
    std::atomic<std::uint64_t> generation{0};  // one more for every job handed out
    std::atomic<int> pending{0};               // threads still running the current job
    bool stopping = false;
    std::atomic<bool> running{false};

    explicit worker_pool(int worker_count);  // at least one worker
    worker_pool(const worker_pool&) = delete;
    worker_pool& operator=(const worker_pool&) = delete;
    ~worker_pool();  // joins the threads
};

// The machine's cores, at least 1.
int machine_cores();

// Calls func(id, workers, param1, param2) once for every id from 0 to
// workers - 1, the calling thread as the last one, and returns when all
// have returned. False, with nothing run, while another job is running
// (a job that asks for workers of its own, or a second caller).
bool pool_run(worker_pool& pool, MULTI_THREAD_FUNC func, void* param1, void* param2);
