// The golden frames through func_proc of the module in the stand-in host:
// every case's output hash as recorded.
#include <cinttypes>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "host/module.h"
#include "standin/standin_host.h"
#include "tests/golden/golden_frames.h"
#include "tests/golden/golden_pictures.h"

namespace {

// The case's row as it would read with the hash it gave, for a deliberate
// change of the module's output.
std::string row_with(const golden_case& c, std::uint64_t hash) {
    char text[160];
    std::snprintf(text, sizeof text, "{\"%s\", %d, %d, %d, %d, %d, %d, 0x%016" PRIx64 "ull},",
                  c.picture, c.mode, c.tolerance_y, c.tolerance_cb, c.tolerance_cr, c.max_w,
                  c.max_h, hash);
    return text;
}

class golden_frames_test : public ::testing::Test {
protected:
    void SetUp() override { standin_load(host, GetFilterTable()); }
    void TearDown() override { standin_exit(host); }

    // Checks every case of the pictures given; returns how many ran.
    int check_cases(const std::vector<golden_picture>& pictures) {
        std::map<std::string, const golden_picture*> by_name;
        for (const golden_picture& p : pictures) by_name[p.name] = &p;
        int ran = 0;
        for (const golden_case& c : golden_cases()) {
            const auto found = by_name.find(c.picture);
            if (found == by_name.end()) continue;
            const golden_result r = run_golden_case(&host.filter, &host, c, *found->second);
            EXPECT_EQ(r.result, 1) << row_with(c, r.hash);
            EXPECT_EQ(r.hash, c.hash) << "now " << row_with(c, r.hash);
            ++ran;
        }
        return ran;
    }

    standin_host host;
};

TEST_F(golden_frames_test, the_sprite_gives_the_recorded_frames) {
    EXPECT_GT(check_cases({golden_sprite()}), 0);
}

TEST_F(golden_frames_test, the_game_frames_give_the_recorded_frames) {
    const std::vector<golden_picture> frames = golden_game_frames();
    if (frames.empty()) {
        if (game_data_required()) FAIL() << missing_game_data_message();
        GTEST_SKIP() << missing_game_data_message();
    }
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_GT(check_cases(frames), 0);
}

}  // namespace
