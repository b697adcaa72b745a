// The host's multi-thread service: whether this host offers it, and a job
// run on its workers or, without it, on the calling thread. The module
// creates no thread and locks nothing; a job only reads module-wide state.
#pragma once

#include "engine/worker_runner.h"
#include "host/filter_api.h"

// The first build of the host version the module supports, 1.10 (which
// reports 11003; 1.00 reports 10000): older hosts may lack the service or
// have a shorter service table. Builds from here on are "1.10 and later".
constexpr int FIRST_THREAD_SERVICE_BUILD = 11000;

// The host's exec_multi_thread_func, or null when the host has no
// get_sys_info, the call fails, or its build is older than 1.10: the frame
// then runs on the calling thread.
exec_multi_thread_func_fn find_thread_service(const FILTER* fp, void* editp);

// Runs the job on the service's workers and returns when all have
// returned; on the calling thread as the one worker (0 of 1) when the
// service is null or reports failure. Calls with an invalid share
// (thread_num < 1, thread_id outside 0..thread_num-1) are ignored.
void run_on_workers(exec_multi_thread_func_fn service, worker_job job, void* data) noexcept;

// The engine's way to the service: run_on_workers on *service, which must
// outlive the runner's use.
worker_runner host_worker_runner(exec_multi_thread_func_fn* service);
