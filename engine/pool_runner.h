// The engine's way to a pool of worker threads of the binding's own.
#pragma once

#include "engine/worker_runner.h"
#include "platform/worker_pool.h"

// The job on the pool's workers, or on the calling thread as worker 0 of
// 1 while the pool runs another caller's job or when there is no pool
// (null). The pool must outlive the runner's use.
worker_runner pool_runner(worker_pool* pool);
