// A freshly loaded module in a stand-in host, with the platform fakes reset.
#pragma once

#include <gtest/gtest.h>

#include "engine/frame_engine.h"
#include "engine/worker_runner.h"
#include "host/module.h"
#include "platform/fake_platform.h"
#include "standin/standin_host.h"
#include "tests/host_cells.h"

class module_test_base : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A picture of w by h in a buffer of max_w by max_h, pixels from `paint`.
    template <typename Paint>
    void set_picture(int w, int h, int max_w, int max_h, Paint paint) {
        standin_set_frame(host, w, h, max_w, max_h, SENTINEL);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) standin_pixel(host, x, y) = paint(x, y);
    }
    void set_mode(int mode) { host.track[0] = mode; }
    // The mode of this name in the table of modes.
    void set_mode(const char* name);

    standin_host host;
};

std::ostream& operator<<(std::ostream& os, const PIXEL_YC& p);

// The number of modes in the table of modes, numbered 1 to mode_count().
int mode_count();

// The engine's workers as on a host without the service: the calling
// thread, as worker 0 of 1.
worker_runner calling_thread_runner();

// One frame of the engine with working memory of its own, released after it.
bool run_one_frame(const mode_entry& mode, const frame_job& job, const worker_runner& runner);
