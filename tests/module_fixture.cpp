#include "tests/module_fixture.h"

#include <cstring>
#include <ostream>

#include "engine/modes.h"
#include "host/texts.h"
#include "host/track_set.h"

void module_test_base::SetUp() {
    fake_platform_reset();
    std::strcpy(mode_caption, TEXT_MODE);  // earlier tests may have relabelled it
    standin_load(host, GetFilterTable());
}

void module_test_base::TearDown() { standin_exit(host); }


std::ostream& operator<<(std::ostream& os, const PIXEL_YC& p) {
    return os << "{" << p.y << ", " << p.cb << ", " << p.cr << "}";
}

namespace {

void run_on_calling_thread(void* /*context*/, worker_job job, void* data) noexcept {
    job(0, 1, data);
}

}  // namespace

void module_test_base::set_mode(const char* name) {
    const int mode = mode_number(name);
    // A failed assertion returns from this function only, so the calling test goes on with the
    // mode it had.
    ASSERT_NE(mode, 0) << "no mode " << name;
    set_mode(mode);
}

int mode_count() { return static_cast<int>(modes().size()); }

worker_runner calling_thread_runner() { return {run_on_calling_thread, nullptr}; }

bool run_one_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner) {
    held_memory held;
    // The result is kept so that the memory is released after a failed frame too.
    const bool done = run_frame(mode, job, runner, &held);
    release_held_memory(&held);
    return done;
}
