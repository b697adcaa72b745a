#include "host/frame_driver.h"
#include "host/texts.h"
#include "host/track_set.h"
#include "tests/module_fixture.h"

namespace {

class module_test : public module_test_base {};

TEST_F(module_test, the_registration_table_holds_exactly_its_fields) {
    const FILTER_DLL* t = GetFilterTable();
    EXPECT_EQ(t->flag, 0x40040000);
    EXPECT_STREQ(t->name, "dotmag");
    EXPECT_EQ(t->track_n, 4);
    // Compares addresses, not text: the entry must be the writable caption buffer itself, so that
    // relabelling the buffer shows in the table.
    EXPECT_EQ(t->track_name[0], mode_caption);
    EXPECT_STREQ(t->track_name[0], TEXT_MODE);
    EXPECT_STREQ(t->track_name[1], "\x8b\x96\x97\x65Y");
    // The literal is split because C is a hex digit and would be read as part of the \x65 escape.
    // The Y above is not one and needs no split.
    EXPECT_STREQ(t->track_name[2], "\x8b\x96\x97\x65" "Cb");
    EXPECT_STREQ(t->track_name[3], "\x8b\x96\x97\x65" "Cr");
    const int defaults[] = {1, 256, 256, 256}, lows[] = {1, 0, 0, 0}, highs[] = {9, 4096, 4096, 4096};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t->track_default[i], defaults[i]);
        EXPECT_EQ(t->track_s[i], lows[i]);
        EXPECT_EQ(t->track_e[i], highs[i]);
    }
    EXPECT_EQ(t->check_n, 0);
    EXPECT_EQ(t->func_proc, &filter_proc);
    EXPECT_EQ(t->func_exit, &filter_exit);
    EXPECT_EQ(t->func_update, &filter_update);
    EXPECT_EQ(t->func_WndProc, &filter_wndproc);
    EXPECT_STREQ(t->information, "dotmagver0.01");

    EXPECT_TRUE(other_fields_are_zero(*t));
}

// The module takes no memory when the table is requested and holds none
// for func_exit to release.
TEST_F(module_test, table_requests_return_the_same_table_and_exit_returns_one_holding_no_memory) {
    // Counted after the load in SetUp, so only allocations made by the calls below can change it.
    const int live = fake_live_allocations();
    const FILTER_DLL* first = GetFilterTable();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetFilterTable(), first);
    EXPECT_EQ(filter_exit(&host.filter), 1);
    EXPECT_EQ(fake_live_allocations(), live);
}

TEST_F(module_test, the_window_procedure_handles_no_message) {
    const UINT messages[] = {0, 1, 0x0010, 0x0111, 0x7FFF, 0xFFFFFFFFu};
    for (UINT m : messages) {
        // The two calls pass null for opposite arguments, and the result must be 0 both times.
        EXPECT_EQ(filter_wndproc(nullptr, m, 0, 0, nullptr, &host.filter), 0);
        EXPECT_EQ(filter_wndproc(host.filter.hwnd, m, ~WPARAM{0}, -1, &host, nullptr), 0);
    }
}

TEST(path_assignment_test, the_directory_is_appended_after_a_semicolon) {
    EXPECT_EQ(path_assignment("C:\\Windows", "D:\\Video\\Plugins"),
              "PATH=C:\\Windows;D:\\Video\\Plugins");
    // The old value is kept as it stands: a trailing semicolon gives two in a row, and a directory
    // already listed is added again.
    EXPECT_EQ(path_assignment("C:\\Windows;", "D:\\P"), "PATH=C:\\Windows;;D:\\P");
    EXPECT_EQ(path_assignment("C:\\Windows;D:\\P", "D:\\P"), "PATH=C:\\Windows;D:\\P;D:\\P");
    EXPECT_EQ(path_assignment(nullptr, "D:\\P"), "PATH=;D:\\P");
}

}  // namespace
