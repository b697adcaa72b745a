// dotmag --list-modes: the modes the tool runs, one a line (number, name,
// factor), which demo.sh and the package test read for the modes' names.
#include <string>
#include <vector>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

class list_modes : public tool_test {};

TEST_F(list_modes, lists_the_nine_modes_in_the_track_order_with_their_factors) {
    const tool_run r = run({"--list-modes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "1 2x 2\n2 scale2x 2\n3 hq2x 2\n4 3x 3\n5 scale3x 3\n6 hq3x 3\n"
              "7 4x 4\n8 scale4x 4\n9 hq4x 4\n");
    EXPECT_EQ(r.err, "");
}

// Each line is a mode the tool runs: by its name and by its number the
// same picture, enlarged by its factor; the number after the last names
// none; the usage lists the same names in the same order.
TEST_F(list_modes, every_line_is_a_mode_the_tool_runs_by_name_and_by_number) {
    const rgb_image picture = random_picture(5, 3, 2);
    save_png(path("in.png"), picture);
    const std::vector<listed_mode> modes = listed_modes();
    ASSERT_FALSE(modes.empty());
    std::string names;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const listed_mode& m = modes[i];
        EXPECT_EQ(m.number, static_cast<int>(i) + 1);
        names += (i == 0 ? "" : " ") + m.name;
        const tool_run by_name = run({"--mode", m.name, path("in.png"), path("by_name.png")});
        const tool_run by_number =
            run({"--mode", std::to_string(m.number), path("in.png"), path("by_number.png")});
        ASSERT_EQ(by_name.status, 0) << m.name << ": " << by_name.err;
        ASSERT_EQ(by_number.status, 0) << m.number << ": " << by_number.err;
        const rgb_image out = read_png(path("by_name.png"));
        EXPECT_EQ(out.width, m.factor * picture.width) << m.name;
        EXPECT_EQ(out.height, m.factor * picture.height) << m.name;
        EXPECT_EQ(read_file(path("by_name.png")), read_file(path("by_number.png"))) << m.name;
    }
    const std::string beyond = std::to_string(modes.size() + 1);
    EXPECT_NE(run({"--mode", beyond, path("in.png"), path("beyond.png")}).status, 0);
    const tool_run usage = run({"--help"});
    EXPECT_NE(usage.out.find("  " + names + " (default " + modes.front().name + ")\n"),
              std::string::npos)
        << usage.out;
}

}  // namespace
