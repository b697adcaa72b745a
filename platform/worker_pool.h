// A fixed set of worker threads that run one job at a time, the calling
// thread taking the last share: the stand-in host's exec_multi_thread_func
// and the successor's module, which that host offers no thread service,
// run on it. A thread that has finished a job watches for the next one a
// short while before it sleeps: a frame's calls follow each other closely,
// and waking a sleeping thread on a busy machine can take milliseconds.
// The threads sleep on the pool's counters themselves (a futex on Linux,
// WaitOnAddress on Windows): a wake is one system call, with no mutex for
// the woken thread to take.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// One worker's share of a job: worker runs from 0 to workers - 1. The
// type of the first host's MULTI_THREAD_FUNC.
typedef void (*pool_job)(int worker, int workers, void* param1, void* param2);

struct worker_pool {
    int workers = 1;  // the calling thread and the threads below
    std::vector<std::thread> threads;
    // The job, written before generation moves on and read after.
    pool_job func = nullptr;
    void* param1 = nullptr;
    void* param2 = nullptr;
    std::atomic<std::uint32_t> generation{0};  // one more for every job handed out, and at the end
    std::atomic<std::uint32_t> pending{0};     // threads still running the current job
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};

    // At least one worker; when the system gives fewer threads than asked
    // for, the pool has as many workers as it got threads, plus the caller.
    explicit worker_pool(int worker_count);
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
bool pool_run(worker_pool& pool, pool_job func, void* param1, void* param2);
