/*
 * Wraps a job and its data in one worker_call on the caller's stack, which run_share unpacks on
 * each worker; this relies on the service returning only after its workers have finished.
 */
#include "host/thread_service.h"

namespace {

struct worker_call {
    worker_job job;
    void* data;
};

void run_share(int thread_id, int thread_num, void* param1, void* /*param2*/) noexcept {
    if (thread_num < 1 || thread_id < 0 || thread_id >= thread_num) return;
    const auto* call = static_cast<const worker_call*>(param1);
    call->job(thread_id, thread_num, call->data);
}

void run_on_service(void* context, worker_job job, void* data) noexcept {
    run_on_workers(*static_cast<const exec_multi_thread_func_fn*>(context), job, data);
}

}  // namespace

exec_multi_thread_func_fn find_thread_service(const FILTER* fp, void* editp) {
    const EXFUNC* exfunc = fp->exfunc;
    if (exfunc == nullptr || exfunc->get_sys_info == nullptr) return nullptr;
    // Zeroed first, so a build left unset counts as too old.
    SYS_INFO info{};
    if (!exfunc->get_sys_info(editp, &info)) return nullptr;
    // Tested before exec_multi_thread_func is read, because an older, shorter table may end before
    // that field: 10000 gives null, 11003 goes on.
    if (info.build < FIRST_THREAD_SERVICE_BUILD) return nullptr;
    return exfunc->exec_multi_thread_func;
}

void run_on_workers(exec_multi_thread_func_fn service, worker_job job, void* data) noexcept {
    worker_call call{job, data};
    if (service != nullptr && service(run_share, &call, nullptr)) return;
    job(0, 1, data);
}

worker_runner host_worker_runner(exec_multi_thread_func_fn* service) {
    return {run_on_service, service};
}
