#include "tools/thread_count.h"

#include <gtest/gtest.h>

// The default grows with the picture up to its cap, leaves the cores that
// the tool's other threads take, and never falls below one worker.
TEST(thread_count_test, the_default_follows_the_size_within_the_cores) {
    struct example {
        int cores, busy, width, height, workers;
    };
    const example examples[] = {
        {15, 2, 320, 240, 3},   {15, 2, 640, 480, MOST_WORKERS}, {15, 0, 1920, 1080, MOST_WORKERS},
        {15, 2, 16, 16, 1},     {4, 2, 640, 480, 2},             {2, 2, 640, 480, 1},
        {1, 2, 640, 480, 1},    {8, 0, 160, 160, 1},             {8, 0, 240, 160, 2},
        {15, 0, 0, 0, 1},       {15, 0, 46341, 46341, MOST_WORKERS},
    };
    for (const example& e : examples)
        EXPECT_EQ(default_workers(e.cores, e.busy, e.width, e.height), e.workers)
            << e.cores << " cores, " << e.busy << " busy, " << e.width << "x" << e.height;
}
