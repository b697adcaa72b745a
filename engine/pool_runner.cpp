/*
 * Carries an engine job through the pool's two-parameter callback by packing the job and its data
 * into one record that each share unpacks.
 */
#include "engine/pool_runner.h"

namespace {

struct pool_call {
    worker_job job;
    void* data;
};

void run_share(int worker, int workers, void* param1, void* /*param2*/) {
    const auto* call = static_cast<const pool_call*>(param1);
    call->job(worker, workers, call->data);
}

void run_on_pool(void* context, worker_job job, void* data) noexcept {
    // Lives on this stack frame, so no share may still read it once pool_run returns.
    pool_call call{job, data};
    auto* pool = static_cast<worker_pool*>(context);
    if (pool == nullptr || !pool_run(*pool, run_share, &call, nullptr)) job(0, 1, data);
}

}  // namespace

worker_runner pool_runner(worker_pool* pool) { return {run_on_pool, pool}; }
