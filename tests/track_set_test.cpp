/*
 * Checks how a track's value is found by its caption and clamped, and how an update rewrites the
 * mode track's label. The tests put raw values into host.track and read them back through
 * get_track_value. The lookup goes through track_index_map, whose keys stay the original captions
 * while the label shown in mode_caption changes. Error boxes are collected in a list, so a test
 * can ask for none or for exactly one.
 */
#include <string>

#include "host/texts.h"
#include "host/track_set.h"
#include "tests/module_fixture.h"

namespace {

class track_set_test : public module_test_base {};

struct clamp_case {
    const char* caption;
    int value;
    int expected;
};

TEST_F(track_set_test, values_are_clamped_to_the_track_range) {
    const clamp_case cases[] = {
        {TEXT_MODE, 0, 1},          {TEXT_MODE, 12, 9},           {TEXT_MODE, 5, 5},
        {TEXT_TOLERANCE_Y, -5, 0},  {TEXT_TOLERANCE_Y, 5000, 4096}, {TEXT_TOLERANCE_Y, 300, 300},
        {TEXT_TOLERANCE_CB, -1, 0}, {TEXT_TOLERANCE_CR, 4097, 4096},
    };
    for (const clamp_case& c : cases) {
        // at() throws for a caption that is not registered, so the test fails there instead of
        // quietly adding an entry.
        host.track[track_index_map.at(c.caption)] = c.value;
        EXPECT_EQ(get_track_value(c.caption, &host.filter), c.expected) << c.value;
    }
    EXPECT_TRUE(fake_message_boxes().empty());
}

TEST_F(track_set_test, an_inverted_range_gives_its_maximum) {
    static int lo[TRACK_N] = {10, 0, 0, 0};
    static int hi[TRACK_N] = {5, 4096, 4096, 4096};
    host.filter.track_s = lo;
    host.filter.track_e = hi;
    // The upper bound has to be applied last: -100 is first raised to 10, then cut to 5. In the
    // other order it would come out as 10.
    for (int v : {-100, 0, 7, 100}) {
        host.track[0] = v;
        EXPECT_EQ(get_track_value(TEXT_MODE, &host.filter), 5);
    }
}

TEST_F(track_set_test, an_unknown_caption_shows_the_error_box_and_gives_zero) {
    // The copy shows that a failed lookup adds no key, as operator[] on a map would.
    const auto before = track_index_map;
    EXPECT_EQ(get_track_value("X", &host.filter), 0);
    ASSERT_EQ(fake_message_boxes().size(), 1u);
    const fake_message_box& box = fake_message_boxes()[0];
    EXPECT_EQ(box.text, "track X \x82\xcd\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1");
    EXPECT_EQ(box.title, "\x83\x47\x83\x89\x81\x5b");
    EXPECT_EQ(box.owner, host.filter.hwnd);
    EXPECT_EQ(box.style, 0u);  // MB_OK
    EXPECT_EQ(track_index_map, before);
}

TEST_F(track_set_test, a_very_long_unknown_caption_is_cut_not_overrun) {
    const std::string caption(20000, 'Q');
    EXPECT_EQ(get_track_value(caption.c_str(), &host.filter), 0);
    ASSERT_EQ(fake_message_boxes().size(), 1u);
    EXPECT_EQ(fake_message_boxes()[0].text.size(), 8191u);
}

TEST_F(track_set_test, the_registry_maps_the_four_captions) {
    const std::map<std::string, int> expected = {
        {TEXT_MODE, 0}, {TEXT_TOLERANCE_Y, 1}, {TEXT_TOLERANCE_CB, 2}, {TEXT_TOLERANCE_CR, 3}};
    EXPECT_EQ(track_index_map, expected);
}

TEST_F(track_set_test, update_writes_the_mode_name_and_asks_for_a_redraw) {
    const char* const names[] = {"2x", "scale2x", "hq2x", "3x", "scale3x",
                                 "hq3x", "4x", "scale4x", "hq4x"};
    for (int mode = 1; mode <= 9; ++mode) {
        set_mode(mode);
        // The second argument runs from -23 to 113, and the result has to stay 1 throughout.
        EXPECT_EQ(standin_update(host, mode * 17 - 40), 1);
        EXPECT_STREQ(mode_caption, names[mode - 1]);
        // EXPECT_EQ compares the addresses here, so the label must be the mode_caption buffer
        // itself, not an equal text.
        EXPECT_EQ(host.filter.track_name[0], mode_caption);
    }
    EXPECT_EQ(host.calls.filter_window_update, 9);
}

TEST_F(track_set_test, the_mode_track_is_still_found_after_relabelling) {
    set_mode("hq2x");
    standin_update(host);
    ASSERT_STREQ(mode_caption, "hq2x");
    EXPECT_EQ(get_track_value(TEXT_MODE, &host.filter), mode_number("hq2x"));
    // A repeated table request keeps the original caption as the key.
    GetFilterTable();
    EXPECT_EQ(get_track_value(TEXT_MODE, &host.filter), mode_number("hq2x"));
    // The changed label must not become a second key for the same track.
    EXPECT_EQ(track_index_map.count("hq2x"), 0u);
    EXPECT_TRUE(fake_message_boxes().empty());
}

TEST_F(track_set_test, update_enters_a_missing_mode_caption_as_track_zero) {
    track_index_map.erase(TEXT_MODE);
    set_mode("scale3x");
    standin_update(host);
    EXPECT_EQ(track_index_map.at(TEXT_MODE), 0);
    EXPECT_STREQ(mode_caption, "scale3x");
}

}  // namespace
