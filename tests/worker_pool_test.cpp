/*
 * Checks that a worker_pool runs each share of a job once, on separate threads, and that pool_run
 * waits for all of them. A job is a plain function that gets its share number, the share count and
 * two untyped pointers. The tests pass a log or a set of counters through these pointers and read
 * it once pool_run has returned.
 */
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

namespace {

// What one run saw: how often each share ran, with which count, on which thread.
struct share_log {
    std::vector<std::atomic<int>> runs;
    // Plain ids are enough, as each share writes only its own element and the test reads them
    // after the job.
    std::vector<std::thread::id> thread;
    std::atomic<int> wrong_count{0};
    explicit share_log(int workers) : runs(workers), thread(workers) {}
};

void log_share(int thread_id, int thread_num, void* param1, void* param2) {
    auto* log = static_cast<share_log*>(param1);
    // The callers pass the same log twice, so this also shows that both pointers arrive.
    if (thread_num != static_cast<int>(log->runs.size()) || param2 != log) ++log->wrong_count;
    if (thread_id < 0 || thread_id >= thread_num) return;
    // The other shares are slow, so that returning before them would show.
    if (thread_id != thread_num - 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
    log->thread[thread_id] = std::this_thread::get_id();
    ++log->runs[thread_id];
}

TEST(worker_pool, every_share_runs_once_per_job_on_threads_of_its_own) {
    for (const int workers : {1, 2, 3, 8}) {
        worker_pool pool(workers);
        // Fifty jobs on one pool show that its threads can be used again.
        for (int job = 0; job < 50; ++job) {
            share_log log(workers);
            ASSERT_TRUE(pool_run(pool, log_share, &log, &log));
            EXPECT_EQ(log.wrong_count, 0);
            std::set<std::thread::id> threads;
            for (int id = 0; id < workers; ++id) {
                ASSERT_EQ(log.runs[id], 1)
                    << workers << " workers, job " << job << ", share " << id;
                threads.insert(log.thread[id]);
            }
            // A set drops duplicates, so two shares on one thread would leave fewer ids than
            // workers.
            EXPECT_EQ(static_cast<int>(threads.size()), workers);
            EXPECT_EQ(log.thread[workers - 1], std::this_thread::get_id())
                << "the calling thread takes the last share";
        }
    }
}

TEST(worker_pool, a_count_below_one_gives_one_worker) {
    worker_pool pool(0);
    share_log log(1);
    ASSERT_TRUE(pool_run(pool, log_share, &log, &log));
    EXPECT_EQ(log.runs[0], 1);
    EXPECT_EQ(log.wrong_count, 0);
}

struct nested_job {
    worker_pool* pool;
    std::atomic<int> refused{0}, inner_runs{0};
};

void count_inner(int, int, void* param1, void*) { ++static_cast<nested_job*>(param1)->inner_runs; }

void ask_again(int, int, void* param1, void*) {
    auto* job = static_cast<nested_job*>(param1);
    // All three shares ask while the outer job still runs, so three refusals are expected and no
    // inner run.
    if (!pool_run(*job->pool, count_inner, job, nullptr)) ++job->refused;
}

TEST(worker_pool, a_job_that_asks_for_workers_again_is_refused_instead_of_deadlocking) {
    worker_pool pool(3);
    nested_job job{&pool};
    ASSERT_TRUE(pool_run(pool, ask_again, &job, nullptr));
    EXPECT_EQ(job.refused, 3);
    EXPECT_EQ(job.inner_runs, 0);
    ASSERT_TRUE(pool_run(pool, count_inner, &job, nullptr)) << "the pool serves again after";
    EXPECT_EQ(job.inner_runs, 3);
}

}  // namespace
