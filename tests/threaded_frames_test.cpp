// The frame callback on the stand-in's worker threads and on the hosts
// that must not be asked for them: the same output everywhere, and only
// the services the module may call.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "tests/module_fixture.h"
#include "tests/sample_pattern.h"

namespace {

// A host whose service runs every share and then reports failure anyway.
BOOL runs_then_fails(MULTI_THREAD_FUNC func, void* param1, void* param2) {
    func(1, 2, param1, param2);
    func(0, 2, param1, param2);
    return 0;
}

struct host_offer {
    const char* name;
    int workers;
    int build;
    bool sys_info_fails;
    bool threads_fail;
    bool threads_served;                          // the module may call exec_multi_thread_func
    exec_multi_thread_func_fn service = nullptr;  // in place of the stand-in's own
};

constexpr host_offer OFFERS[] = {
    {"1 worker", 1, STANDIN_CURRENT_BUILD, false, false, true},
    {"2 workers", 2, STANDIN_CURRENT_BUILD, false, false, true},
    {"3 workers", 3, STANDIN_CURRENT_BUILD, false, false, true},
    {"8 workers", 8, STANDIN_CURRENT_BUILD, false, false, true},
    {"a failing service", 8, STANDIN_CURRENT_BUILD, false, true, true},
    {"a service failing after the job ran", 1, STANDIN_CURRENT_BUILD, false, false, false,
     runs_then_fails},
    {"build 10000 (1.00)", 8, 10000, false, false, false},
    {"build 9000", 8, 9000, false, false, false},
    {"a failing get_sys_info", 8, STANDIN_CURRENT_BUILD, true, false, false},
};

struct frame_size {
    int w, h, max_w, max_h;
};

// Room to spare, capacities that cut mid-block, fewer rows than workers,
// a single pixel, odd sizes.
constexpr frame_size SIZES[] = {
    {24, 16, 100, 70}, {13, 7, 30, 20}, {7, 1, 20, 5}, {1, 1, 5, 5}, {5, 3, 15, 9}, {9, 11, 27, 40},
};


// Blocks of a few colours with some pixels nudged within and beyond the
// default tolerance.
PIXEL_YC art_pixel(int x, int y) {
    constexpr PIXEL_YC colours[] = {
        {0, 0, 0}, {4096, 0, 0}, {1225, -692, 2048}, {2404, -1357, -1714}};
    const std::uint32_t block = mix(static_cast<std::uint32_t>(x / 2) * 7919U + y / 3);
    PIXEL_YC p = colours[block % 4];
    const std::uint32_t noise = mix(static_cast<std::uint32_t>(x) * 104729U ^ y);
    if (noise % 5 == 0) p.y = static_cast<short>(p.y + static_cast<int>(noise >> 8) % 600 - 300);
    return p;
}

class threaded_frames_test : public module_test_base {
protected:
    void offer(const host_offer& o) {
        host.workers = o.workers;
        host.build = o.build;
        host.sys_info_fails = o.sys_info_fails;
        host.threads_fail = o.threads_fail;
        if (o.service != nullptr) host.exfunc.exec_multi_thread_func = o.service;
    }
    // The callback's result, the reported size and both buffers whole.
    std::string run(int mode, const frame_size& s) {
        set_mode(mode);
        set_picture(s.w, s.h, s.max_w, s.max_h, art_pixel);
        const BOOL result = standin_process(host);
        std::string out = std::to_string(result) + " " + std::to_string(host.info.w) + "x" +
                          std::to_string(host.info.h) + " ";
        for (const std::vector<PIXEL_YC>* buffer : {&host.buffer_a, &host.buffer_b})
            out.append(reinterpret_cast<const char*>(buffer->data()),
                       buffer->size() * sizeof(PIXEL_YC));
        return out;
    }
};

TEST_F(threaded_frames_test, every_host_gives_the_same_frames_and_is_asked_only_what_it_has) {
    std::vector<std::string> expected;
    offer(OFFERS[0]);
    for (int mode = 1; mode <= mode_count(); ++mode)
        for (const frame_size& s : SIZES) expected.push_back(run(mode, s));
    const int frames = static_cast<int>(expected.size());
    const int runs = frames + 1;  // one a frame, and one that counts the workers first

    for (const host_offer& o : OFFERS) {
        standin_exit(host);                    // the count of workers forgotten
        standin_load(host, GetFilterTable());  // the calls counted from zero
        offer(o);
        std::size_t i = 0;
        for (int mode = 1; mode <= mode_count(); ++mode)
            for (const frame_size& s : SIZES) {
                const std::string got = run(mode, s);
                EXPECT_EQ(got.substr(0, got.find(' ', 2)),
                          expected[i].substr(0, expected[i].find(' ', 2)))
                    << o.name << ", mode " << mode << ", " << s.w << "x" << s.h;
                EXPECT_TRUE(got == expected[i]) << o.name << ", mode " << mode << ", " << s.w << "x"
                                                << s.h << ": the buffers differ";
                ++i;
            }
        EXPECT_EQ(host.calls.get_sys_info, frames) << o.name;
        EXPECT_EQ(host.calls.exec_multi_thread_func, o.threads_served ? runs : 0) << o.name;
        EXPECT_EQ(host.calls.is_saving, frames) << o.name;
        EXPECT_EQ(host.calls.filter_window_update, 0) << o.name;
    }
}

TEST_F(threaded_frames_test, a_host_without_get_sys_info_is_never_asked_for_workers) {
    host.exfunc.get_sys_info = nullptr;
    for (int mode = 1; mode <= mode_count(); ++mode) EXPECT_EQ(run(mode, SIZES[0]).substr(0, 2), "1 ");
    EXPECT_EQ(host.calls.exec_multi_thread_func, 0);
}

TEST_F(threaded_frames_test, an_allocation_that_fails_fails_the_frame_untouched) {
    host.workers = 8;
    for (const char* mode : {"scale4x", "hq4x"}) {
        set_mode(mode);
        set_picture(6, 5, 24, 20, art_pixel);
        const FILTER_PROC_INFO before = host.info;
        const std::vector<PIXEL_YC> temp_before = host.buffer_b;
        const int live = fake_live_allocations();
        fake_fail_allocation(0);
        EXPECT_EQ(standin_process(host), 0) << mode;
        EXPECT_EQ(host.info.ycp_edit, before.ycp_edit) << mode;
        EXPECT_EQ(host.info.w, 6) << mode;
        EXPECT_EQ(host.info.h, 5) << mode;
        EXPECT_EQ(host.buffer_b, temp_before) << mode;
        EXPECT_EQ(fake_live_allocations(), live) << mode;
        // The workers counted once: the memory fails before any run renders.
        EXPECT_EQ(host.calls.exec_multi_thread_func, 1);
    }
}

}  // namespace
