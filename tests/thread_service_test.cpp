/*
 * Tests how the host's multi-thread service is chosen and how a job runs through it. The first two
 * tests change the build number and the service pointers on the fixture's host, then compare the
 * pointer that find_thread_service returns. The last needs no host: it hands run_on_workers small
 * fake services and compares the shares that reach the job, which note_share appends to the
 * seen_shares passed as the job's data.
 */
#include "host/thread_service.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/module_fixture.h"

namespace {

class thread_service_test : public module_test_base {};

BOOL some_service(MULTI_THREAD_FUNC, void*, void*) { return 1; }

TEST_F(thread_service_test, the_service_is_used_only_on_a_host_of_1_10_and_later) {
    struct build_case {
        int build;
        bool served;
    };
    const build_case cases[] = {{9000, false}, {10000, false}, {10999, false}, {11000, true},
                                {11003, true}, {20000, true},  {-1, false}};
    host.exfunc.exec_multi_thread_func = some_service;
    for (const build_case& c : cases) {
        host.build = c.build;
        EXPECT_EQ(find_thread_service(&host.filter, &host) == some_service, c.served)
            << "build " << c.build;
    }
    // One query for each of the seven cases: the build is read afresh at every lookup, so no
    // answer carries over from the case before.
    EXPECT_EQ(host.calls.get_sys_info, 7);
    EXPECT_EQ(host.calls.exec_multi_thread_func, 0) << "deciding calls no service";
}

TEST_F(thread_service_test, without_a_version_the_service_is_not_used) {
    host.exfunc.exec_multi_thread_func = some_service;
    host.sys_info_fails = true;
    EXPECT_EQ(find_thread_service(&host.filter, &host), nullptr) << "get_sys_info failed";
    host.sys_info_fails = false;
    // Kept so that the last case can put it back; there the missing service must be the only
    // reason for a null result.
    const get_sys_info_fn get_sys_info = host.exfunc.get_sys_info;
    host.exfunc.get_sys_info = nullptr;
    EXPECT_EQ(find_thread_service(&host.filter, &host), nullptr) << "no get_sys_info";
    host.filter.exfunc = nullptr;
    EXPECT_EQ(find_thread_service(&host.filter, &host), nullptr) << "no service table";
    host.filter.exfunc = &host.exfunc;
    host.exfunc.get_sys_info = get_sys_info;
    host.exfunc.exec_multi_thread_func = nullptr;
    EXPECT_EQ(find_thread_service(&host.filter, &host), nullptr) << "a current host without it";
}

// The shares a job saw, in order.
struct seen_shares {
    std::vector<std::pair<int, int>> shares;
};

// Appends without a lock, which holds only because the fake services call it one share at a time.
void note_share(int worker, int workers, void* data) noexcept {
    static_cast<seen_shares*>(data)->shares.emplace_back(worker, workers);
}

// Hosts that misbehave: each runs func in its own way, one share at a time.
BOOL fails_at_once(MULTI_THREAD_FUNC, void*, void*) { return 0; }
// The failure comes after shares 0 and 1 of 3 have run. The fallback then runs the whole job again
// as share 0 of 1, so a job must bear having parts of it done twice.
BOOL runs_two_then_fails(MULTI_THREAD_FUNC func, void* p1, void* p2) {
    func(0, 3, p1, p2);
    func(1, 3, p1, p2);
    return 0;
}
// Only the last call is a valid share: a worker must be at least 0 and below the count, which
// rules out 0 of 0, -1 of 2 and 2 of 2. As the service reports success, no fallback follows, and
// {1, 2} is all the job sees.
BOOL gives_invalid_shares(MULTI_THREAD_FUNC func, void* p1, void* p2) {
    func(0, 0, p1, p2);
    func(-1, 2, p1, p2);
    func(2, 2, p1, p2);
    func(1, 2, p1, p2);
    return 1;
}
BOOL runs_three_in_turn(MULTI_THREAD_FUNC func, void* p1, void* p2) {
    for (int id = 2; id >= 0; --id) func(id, 3, p1, p2);
    return 1;
}

TEST(run_on_workers, falls_back_to_the_calling_thread_and_passes_only_valid_shares) {
    using shares = std::vector<std::pair<int, int>>;
    struct service_case {
        const char* name;
        exec_multi_thread_func_fn service;
        shares expected;
    };
    const service_case cases[] = {
        {"no service", nullptr, {{0, 1}}},
        {"a service that fails", fails_at_once, {{0, 1}}},
        {"a service that fails after two shares", runs_two_then_fails, {{0, 3}, {1, 3}, {0, 1}}},
        {"invalid shares", gives_invalid_shares, {{1, 2}}},
        {"three workers", runs_three_in_turn, {{2, 3}, {1, 3}, {0, 3}}},
    };
    for (const service_case& c : cases) {
        seen_shares seen;
        run_on_workers(c.service, note_share, &seen);
        EXPECT_EQ(seen.shares, c.expected) << c.name;
    }
}

}  // namespace
