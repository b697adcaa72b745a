// The still-picture command, run as a program.
#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

// Every test here finds a 7 by 5 picture saved as in.png, runs the tool on it or on inputs of its
// own, and judges the exit status, the text on the streams and the decoded output. The failure
// tests also compare the folder's file list, so that a stray output or temporary file shows up.
class image_command : public tool_test {
protected:
    void SetUp() override {
        tool_test::SetUp();
        save_png(path("in.png"), picture);
    }
    // Initialised when the fixture is constructed, before SetUp saves it, so tests can compare
    // outputs with the pixels in memory.
    const rgb_image picture = random_picture(7, 5, 1);
};

TEST_F(image_command, replication_modes_repeat_every_pixel_exactly) {
    // "7" is a mode given by its number, the one --list-modes prints for 4x. The first pair names
    // its type so that the compiler can tell what the other braces are.
    for (const auto& [mode, n] : {std::pair{"2x", 2}, {"3x", 3}, {"4x", 4}, {"7", 4}}) {
        const tool_run r = run({"--mode", mode, path("in.png"), path("out.png")});
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
        const rgb_image out = read_png(path("out.png"));
        ASSERT_EQ(out.width, n * picture.width) << mode;
        ASSERT_EQ(out.height, n * picture.height) << mode;
        // Integer division maps an output pixel to its source: at 3x, output columns 3, 4 and 5
        // all come from column 1.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                ASSERT_TRUE(same(at(out, x, y), at(picture, x / n, y / n)))
                    << mode << " at " << x << "," << y;
    }
}

// Mode names in any case; the frame time only with --verbose, on standard
// error; nothing on standard output.
TEST_F(image_command, every_mode_writes_the_enlarged_size_and_shows_the_time_when_asked) {
    const std::pair<const char*, int> modes[] = {{"2x", 2}, {"Scale2x", 2}, {"hq2x", 2},
                                                 {"3X", 3}, {"scale3x", 3}, {"HQ3X", 3},
                                                 {"4x", 4}, {"scale4x", 4}, {"hq4x", 4}};
    for (const auto& [mode, n] : modes) {
        // Covers both ways to give a value, after "=" and as the next argument, and both ends of
        // the tolerance range, 0 and 4096.
        const tool_run r = run({"--mode", mode, "--tol-y=100", "--tol-cb", "0", "--tol-cr", "4096",
                                "--verbose", path("in.png"), path("out.png")});
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
        EXPECT_EQ(r.out, "") << mode;
        EXPECT_TRUE(r.err.rfind("dotmag time:", 0) == 0 && count_lines(r.err) == 1) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - 4), " ms\n") << r.err;
        const rgb_image out = read_png(path("out.png"));
        EXPECT_EQ(out.width, n * picture.width) << mode;
        EXPECT_EQ(out.height, n * picture.height) << mode;
        EXPECT_EQ(png_colour_type(path("out.png")), PNG_COLOR_TYPE_RGB) << mode;
    }
    const tool_run quiet = run({"--mode", "hq4x", path("in.png"), path("out.png")});
    EXPECT_EQ(quiet.status, 0);
    // The two streams are joined, so one check shows that both are empty.
    EXPECT_EQ(quiet.out + quiet.err, "");
}

TEST_F(image_command, every_thread_count_gives_the_same_picture) {
    for (const listed_mode& m : listed_modes()) {
        const std::string& mode = m.name;
        std::string first;
        // Eight threads are more than the five source rows, so the work cannot be split into a row
        // or more for each thread. The capacity 25x17 cuts the 28x20 result of the 4x modes within
        // a source pixel, while the smaller factors fit whole.
        for (const char* threads : {"1", "2", "3", "8"}) {
            const tool_run r = run({"--mode", mode, "--threads", threads, "--capacity", "25x17",
                                    path("in.png"), path("out.png")});
            ASSERT_EQ(r.status, 0) << mode << " at " << threads << ": " << r.err;
            const std::string out = read_file(path("out.png"));
            // The one-thread run comes first and is the reference. The files are compared byte for
            // byte, so the encoding must not depend on the threads either; comparing inside
            // EXPECT_TRUE keeps raw PNG bytes out of a failure message.
            if (first.empty()) first = out;
            EXPECT_TRUE(out == first) << mode << " at " << threads << " threads";
        }
    }
}

TEST_F(image_command, capacity_cuts_the_enlarged_picture) {
    ASSERT_EQ(run({"--mode", "4x", path("in.png"), path("full.png")}).status, 0);
    // The full result is 28x20. A cut at 21x9 falls inside repeated pixels: 21 columns are five
    // source pixels and one column of the sixth, 9 rows are two and one row of the third.
    const tool_run r = run({"--mode", "4x", "--capacity", "21x9", path("in.png"), path("cut.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const rgb_image full = read_png(path("full.png"));
    const rgb_image cut = read_png(path("cut.png"));
    ASSERT_EQ(cut.width, 21);
    ASSERT_EQ(cut.height, 9);
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x)
            ASSERT_TRUE(same(at(cut, x, y), at(full, x, y))) << x << "," << y;
}

// Samples are taken as stored: 16-bit ones scaled to 8 bits, with no
// gamma conversion, whatever gamma the file declares.
TEST_F(image_command, grey_palette_and_16_bit_pictures_are_read_as_rgb) {
    png_image linear{};
    linear.version = PNG_IMAGE_VERSION;
    linear.width = 1;
    linear.height = 1;
    linear.format = PNG_FORMAT_LINEAR_RGB;
    // Each sample is a multiple of 257, so scaling to 8 bits is exact: 0x8080 is 128 * 257.
    // Converting these linear samples to sRGB would turn the 128 into about 188.
    const png_uint_16 deep[] = {0x8080, 0x4040, 0xffff};
    ASSERT_NE(png_image_write_to_file(&linear, path("deep.png").c_str(), 0, deep, 0, nullptr), 0);
    ASSERT_EQ(run({path("deep.png"), path("deep-out.png")}).status, 0);
    // The single pixel becomes 2x2 in the default mode; the far corner is read to see a copy
    // rather than the first pixel.
    EXPECT_TRUE(same(at(read_png(path("deep-out.png")), 1, 1), rgb8{128, 64, 255}));

    write_png_as(path("grey.png"), 2, 1, PNG_FORMAT_GRAY, {0, 200});
    ASSERT_EQ(run({path("grey.png"), path("grey-out.png")}).status, 0);
    const rgb_image grey = read_png(path("grey-out.png"));
    EXPECT_TRUE(same(at(grey, 3, 1), rgb8{200, 200, 200}));

    write_two_colour_palette_png(path("palette.png"), PNG_FORMAT_RGB_COLORMAP,
                                 {9, 8, 7, 250, 128, 0});
    ASSERT_EQ(run({path("palette.png"), path("palette-out.png")}).status, 0);
    const rgb_image palette = read_png(path("palette-out.png"));
    // The left pixel must show the second palette entry and the right one the first, so taking the
    // entries in the order they are stored would fail.
    EXPECT_TRUE(same(at(palette, 0, 0), rgb8{250, 128, 0}));
    EXPECT_TRUE(same(at(palette, 2, 0), rgb8{9, 8, 7}));
}

// A PNG signature and an IHDR of 0 by 4 pixels.
std::string zero_width_png() {
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,
                                   13,   'I', 'H', 'D', 'R',  0,    0,    0,    0, 0, 0,
                                   0,    4,   8,   2,   0,    0,    0,    0,    0, 0, 0};
    // The length is given because the bytes contain zeros, at which a constructor from a plain C
    // string would stop.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(image_command, bad_input_fails_with_one_line_and_writes_nothing) {
    write_file(path("text.png"), "just some text\n");
    write_file(path("zero.png"), zero_width_png());
    // Sixty bytes keep the signature and the header, so the file passes as a PNG and the failure
    // has to come from libpng when the data ends early.
    write_file(path("cut.png"), read_file(path("in.png")).substr(0, 60));
    struct row {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Several messages are only the beginning of what the tool prints. Numbers sit just outside
    // their ranges: 4097 for a tolerance, 0 and 257 for threads. "0x10" has the form of a capacity
    // but a width of 0, and 6x40 is high enough but one column too narrow for the 7x5 picture.
    const row rows[] = {
        {{path("missing.png"), path("out.png")}, "missing.png: cannot open (No such file"},
        {{path("text.png"), path("out.png")}, "text.png: not a PNG file"},
        {{path("cut.png"), path("out.png")}, "cut.png: not a readable PNG (libpng:"},
        {{path("zero.png"), path("out.png")}, "zero.png: zero-sized image (0x4)"},
        {{"--mode", "5x", path("in.png"), path("out.png")}, "unknown mode '5x'"},
        {{"--mode", "0", path("in.png"), path("out.png")}, "unknown mode '0'"},
        {{"--mode", "10", path("in.png"), path("out.png")}, "unknown mode '10'"},
        {{"--tol-y", "4097", path("in.png"), path("out.png")},
         "--tol-y wants a whole number from 0 to 4096, not '4097'"},
        {{"--tol-cb", "-1", path("in.png"), path("out.png")}, "--tol-cb wants a whole number"},
        {{"--tol-cr=1.5", path("in.png"), path("out.png")}, "--tol-cr wants a whole number"},
        {{"--capacity", "0x10", path("in.png"), path("out.png")}, "--capacity wants WIDTHxHEIGHT"},
        {{"--capacity", "10", path("in.png"), path("out.png")}, "--capacity wants WIDTHxHEIGHT"},
        {{"--capacity", "6x40", path("in.png"), path("out.png")},
         "in.png: capacity 6x40 cannot hold the 7x5 picture"},
        {{"--capacity", "100000x100000", path("in.png"), path("out.png")},
         "capacity 100000x100000 exceeds the limit"},
        {{"--threads", "0", path("in.png"), path("out.png")},
         "--threads wants a whole number from 1 to 256, not '0'"},
        {{"--threads=-2", path("in.png"), path("out.png")}, "--threads wants a whole number"},
        {{"--threads", "257", path("in.png"), path("out.png")}, "--threads wants a whole number"},
        {{"--threads", "two", path("in.png"), path("out.png")}, "--threads wants a whole number"},
        {{"--quiet", path("in.png"), path("out.png")},
         "--quiet is for dotmag video and for many pictures into a folder (-o DIR) only"},
        {{"--recursive", path("in.png"), path("out.png")},
         "--recursive is for many pictures into a folder (-o DIR) only"},
        {{"--frobnicate", path("in.png"), path("out.png")}, "unknown option '--frobnicate'"},
        {{path("in.png")}, "wants an input and an output PNG file"},
        {{"--background", "#12345", path("in.png"), path("out.png")},
         "--background wants #rrggbb, #rgb or a CSS colour name such as white, lime or orange "
         "(dotmag --list-colours lists them), not '#12345'"},
        {{"--background", "mauve", path("in.png"), path("out.png")}, "--background wants"},
        {{"--background", "#ff00fg", path("in.png"), path("out.png")}, "--background wants"},
        {{"--background", "#+ff", path("in.png"), path("out.png")}, "--background wants"},
        {{"video", "--background", "white"},
         "--background is for pictures only, not for dotmag video"},
        {{"video", "--verbose"}, "--verbose is for pictures only, not for dotmag video"},
        {{"video", "-o", "folder"}, "-o is for many pictures into a folder (-o DIR) only"},
        {{path("in.png"), path("no/such/folder/out.png")}, "out.png: cannot create a file there"},
        {{"--mode"}, "--mode wants a value"},
    };
    // Taken after the bad inputs are written, so that they belong to the expected list. The list
    // is compared after each run, which ties a leftover file to the row that made it.
    const std::vector<std::string> before = files();
    for (const row& r : rows) {
        expect_one_line_failure(run(r.arguments), r.message);
        EXPECT_EQ(files(), before) << r.message;  // no output, no temporary file left
    }
}

// With a terminal on standard input (script(1) gives the tool one) both
// commands stop at once with a hint rather than wait for input.
TEST_F(image_command, a_terminal_on_standard_input_gives_a_hint) {
    const std::pair<std::vector<std::string>, const char*> rows[] = {
        {{"-", path("out.png")}, "dotmag - OUT.png < IN.png"},
        {{"video", "-", path("out.y4m")}, "dotmag video < IN.y4m > OUT.y4m"},
    };
    for (const auto& [arguments, example] : rows) {
        // With -e, script passes on the exit status of the command, and its typescript goes to
        // /dev/null rather than into the folder. If the tool did wait for input, timeout would end
        // the run with status 124 instead of 2.
        const tool_run r = run_shell("timeout 60 script -qefc " +
                                     shell_quoted(tool_command_line(arguments)) + " /dev/null");
        EXPECT_EQ(r.status, 2) << r.out;
        // The tool's standard error is the terminal too, so the message arrives in r.out, and the
        // terminal turns its newline into "\r\n".
        EXPECT_EQ(r.out, std::string("dotmag: standard input is a terminal; give an input file or "
                                     "redirect one into it: ") +
                             example + "\r\n");
    }
    // Neither out.png nor out.y4m may be there, so the check for a terminal has to come before an
    // output is left behind.
    EXPECT_EQ(files(), std::vector<std::string>{"in.png"});
}

}  // namespace
