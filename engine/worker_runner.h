// How the engine reaches the workers the binding offers, without knowing
// whose they are: a job and a function that runs it on them.
#pragma once

// One worker's share: worker runs from 0 to workers - 1, each once per run.
// A job must be safe to run again from the start: when the workers fail
// after having run some shares, the whole job runs again.
typedef void (*worker_job)(int worker, int workers, void* data) noexcept;

// Runs job once for every worker and returns when all have returned; where
// there are no workers, or they fail, on the calling thread as worker 0 of
// 1. `context` is the binding's own.
struct worker_runner {
    void (*run)(void* context, worker_job job, void* data) noexcept;
    void* context;
};
