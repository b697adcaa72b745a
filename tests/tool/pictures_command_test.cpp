// Many pictures in one run: files and folders into an output folder.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

// Runs the tool with several inputs and an output folder, and checks the folder's contents, the
// error text and the exit status. Expected pictures are not stored: the same input goes through
// the single-picture form of the command and the two files are compared byte for byte. Each test
// builds its inputs below a scratch folder with path(), and paths in the expected messages are
// built the same way. Refused command lines must also leave the scratch folder as it was. The last
// two tests go through a shell, to kill a worker midway and to give the tool a terminal.
class pictures_command : public tool_test {
protected:
    // mkdir makes one level only, so a parent such as "in" has to be made before "in/sub". A
    // failed ASSERT_ leaves just this helper; the calling test goes on.
    void make_folder(const std::string& name) const {
        ASSERT_EQ(mkdir(path(name).c_str(), 0777), 0);
    }

    // What is under the scratch folder's sub-folder, "a.png sub sub/b.png".
    std::string tree(const std::string& name) const {
        // Folders are listed as well as files. tr turns every newline into a space, so a listing
        // that is not empty ends in a space, as the expected strings do. They put B.PNG before
        // a.png, which is byte order; sorting that ignores case would swap them. If cd fails,
        // nothing is listed and the result is empty.
        const tool_run r =
            run_shell("cd " + shell_quoted(path(name)) +
                      " && find . -mindepth 1 | sed 's|^\\./||' | sort | tr '\\n' ' '");
        return r.out;
    }

    // The single-picture command's output for the input, to compare with.
    std::string single_run(const std::vector<std::string>& options,
                           const std::string& input) const {
        // Each call writes to the same single.png, which lies outside the input and output folders
        // and so stays out of their listings. The status is checked with EXPECT_ because ASSERT_
        // returns no value and cannot be used in a function that returns a string.
        std::vector<std::string> arguments = options;
        arguments.push_back(path(input));
        arguments.push_back(path("single.png"));
        const tool_run r = run(arguments);
        EXPECT_EQ(r.status, 0) << input << ": " << r.err;
        return read_file(path("single.png"));
    }
};

// Opaque and transparent pictures, a capital extension, and files that
// are not taken: another extension, a hidden name, a folder without
// --recursive.
TEST_F(pictures_command, folders_and_files_give_what_single_runs_give) {
    make_folder("in");
    make_folder("in/sub");
    make_folder("extra");
    save_png(path("in/a.png"), random_picture(7, 5, 1));
    save_png(path("in/B.PNG"), random_picture(4, 3, 2, true));
    save_png(path("in/sub/c.png"), random_picture(3, 6, 3, true));
    save_png(path("in/.hidden.png"), random_picture(2, 2, 4));
    save_png(path("in/picture.txt"), random_picture(2, 2, 5));
    save_png(path("extra/d.png"), random_picture(5, 5, 6));
    // Paired by index with the outputs below: a picture found in a folder keeps its path under
    // that folder, so in/sub/c.png becomes sub/c.png, while a file given by itself keeps only its
    // name, so extra/d.png becomes d.png.
    const char* sources[] = {"in/a.png", "in/B.PNG", "in/sub/c.png", "extra/d.png"};
    const char* outputs[] = {"a.png", "B.PNG", "sub/c.png", "d.png"};
    for (const char* mode : {"scale3x", "hq2x", "4x"}) {
        const std::vector<std::string> options = {"--mode", mode, "--background", "#f0f"};
        std::vector<std::string> arguments = options;
        for (const char* a : {"--recursive", "--threads", "3", "-o"}) arguments.push_back(a);
        arguments.push_back(path(std::string("out-") + mode));
        arguments.push_back(path("in"));
        arguments.push_back(path("extra/d.png"));
        const tool_run r = run(arguments);
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
        EXPECT_EQ(r.out + r.err, "") << mode;
        EXPECT_EQ(tree(std::string("out-") + mode), "B.PNG a.png d.png sub sub/c.png ") << mode;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(read_file(path(std::string("out-") + mode + "/" + outputs[i])) ==
                        single_run(options, sources[i]))
                << mode << ": " << outputs[i];
    }
    // Without --recursive the sub-folder is neither read nor made in the output.
    ASSERT_EQ(run({path("in"), "-o", path("flat")}).status, 0);
    EXPECT_EQ(tree("flat"), "B.PNG a.png ");
    // An output folder within an input folder is not walked as one of its sub-folders.
    for (int run_count = 0; run_count < 2; ++run_count)
        ASSERT_EQ(run({"--recursive", "--overwrite", path("in"), "-o", path("in/big")}).status, 0);
    // The second run finds in/big already among its inputs. Had it been walked, its pictures would
    // show up here under a further "big" folder. That run also needs --overwrite, since the first
    // one left the same names behind.
    EXPECT_EQ(tree("in/big"), "B.PNG a.png sub sub/c.png ");
}

// "p10.png" for 0; built by appending, since GCC 12 misreads
// `"p" + std::to_string(i)` here (-Wrestrict).
std::string numbered_name(int i) {
    // Starting at 10 keeps every number used here at two digits, so sorting by name is also
    // sorting by number: p2.png would come after p10.png.
    std::string name = "p";
    name += std::to_string(10 + i);
    name += ".png";
    return name;
}

// The pictures go to the workers in turn, whatever their count; --verbose
// prints each one's time in the order given.
TEST_F(pictures_command, every_thread_count_writes_the_same_files) {
    make_folder("in");
    constexpr int PICTURES = 24;
    // The two sizes cycle through 1 to 9 and 1 to 5, so i = 13 gives 5 by 4, and no two of the 24
    // pictures share both.
    for (int i = 0; i < PICTURES; ++i)
        save_png(path("in/" + numbered_name(i)),
                 random_picture(1 + i % 9, 1 + i % 5, 20 + i, i % 3 == 0));
    // From a single thread up to more threads than there are pictures.
    for (const char* threads : {"1", "2", "5", "40"}) {
        const std::string out = std::string("out-") + threads;
        const tool_run r =
            run({"--mode", "hq3x", "--threads", threads, "--verbose", path("in"), "-o", path(out)});
        ASSERT_EQ(r.status, 0) << threads << ": " << r.err;
        ASSERT_EQ(count_lines(r.err), PICTURES) << r.err;
        // Start of the current line in the error text. Comparing at exactly this offset, instead
        // of searching, proves the order of the lines and that nothing stands between them.
        std::size_t at = 0;
        for (int i = 0; i < PICTURES; ++i) {
            const std::string name = numbered_name(i);
            const std::string input = "in/" + name;
            const std::string line = path(input) + ": dotmag time:";
            ASSERT_EQ(r.err.compare(at, line.size(), line), 0) << r.err;
            // Steps over the four characters of " ms\n" to the start of the next picture's line.
            at = r.err.find(" ms\n", at) + 4;
            EXPECT_TRUE(read_file(path(out + "/" + name)) == single_run({"--mode", "hq3x"}, input))
                << threads << ": " << name;
        }
    }
}

TEST_F(pictures_command, failed_pictures_are_listed_and_the_others_written) {
    make_folder("in");
    save_png(path("in/a.png"), random_picture(3, 3, 1));
    write_file(path("in/b.png"), "just some text\n");
    // The first 60 bytes hold the signature and the whole header chunk, 8 + 25 = 33 bytes, so this
    // file passes as a PNG and fails later, inside libpng, unlike b.png.
    write_file(path("in/c.png"), read_file(path("in/a.png")).substr(0, 60));
    save_png(path("in/d.png"), random_picture(4, 2, 2));
    const tool_run r = run({path("in"), path("missing.png"), "-o", path("out")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const std::string expected_lines[] = {
        "dotmag: " + path("in/b.png") + ": not a PNG file\n",
        "dotmag: " + path("in/c.png") + ": not a readable PNG (libpng:",
        "dotmag: " + path("missing.png") + ": cannot open (No such file",
        "dotmag: 3 of 5 pictures failed; the others are written to " + path("out") + "\n",
    };
    // Each search starts where the previous line was found, so the failures must come in input
    // order with the summary last. The line count after the loop rules out extra messages.
    std::size_t at = 0;
    for (const std::string& line : expected_lines) {
        at = r.err.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in:\n" << r.err;
    }
    EXPECT_EQ(count_lines(r.err), 4) << r.err;
    EXPECT_EQ(tree("out"), "a.png d.png ");  // nothing half-written, no temporary file
}

TEST_F(pictures_command, outputs_that_exist_are_refused_unless_overwritten) {
    make_folder("in");
    make_folder("out");
    for (const char* name : {"a.png", "b.png", "c.png"})
        save_png(path(std::string("in/") + name), random_picture(3, 2, name[0]));
    write_file(path("out/b.png"), "old");
    tool_run r = run({path("in"), "-o", path("out")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dotmag: " + path("out/b.png") + " exists; --overwrite replaces it\n");
    // One existing output stops the whole run: a.png and c.png, which were free to write, are not
    // there either.
    EXPECT_EQ(tree("out"), "b.png ");
    write_file(path("out/c.png"), "old");
    r = run({path("in"), "-o", path("out")});
    EXPECT_EQ(r.err, "dotmag: " + path("out/b.png") +
                         " and 1 more outputs exist; --overwrite replaces them\n");
    EXPECT_EQ(read_file(path("out/b.png")), "old");

    r = run({"--overwrite", path("in"), "-o", path("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree("out"), "a.png b.png c.png ");
    EXPECT_TRUE(read_file(path("out/b.png")) == single_run({}, "in/b.png"));

    // Here the output would replace its own input, which is refused even with --overwrite.
    const std::string before = read_file(path("in/a.png"));
    r = run({"--overwrite", path("in"), "-o", path("in")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "dotmag: " + path("in/a.png") + " is an input itself; write to another folder\n");
    EXPECT_EQ(read_file(path("in/a.png")), before);
}

// Refused before anything is written: no output folder is made.
TEST_F(pictures_command, bad_command_lines_fail_with_one_line) {
    make_folder("in");
    make_folder("other");
    make_folder("empty");
    make_folder("empty/sub");
    save_png(path("in/a.png"), random_picture(2, 2, 1));
    save_png(path("other/a.png"), random_picture(2, 2, 2));
    save_png(path("empty/sub/z.png"), random_picture(2, 2, 3));
    write_file(path("file"), "");
    // The message is a std::string, not a const char*, because some rows build it from scratch
    // paths.
    struct row {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The first two rows are name clashes: two different files called a.png, and one file given
    // twice. The folder "empty" does hold a PNG, but only in its sub-folder, so without
    // --recursive it counts as having none.
    const row rows[] = {
        {{path("in"), path("other/a.png"), "-o", path("out")},
         path("in/a.png") + " and " + path("other/a.png") + " would both be written to " +
             path("out/a.png")},
        {{path("in/a.png"), path("in/a.png"), "-o", path("out")}, "would both be written to"},
        {{"-o", path("out")}, "-o wants the PNG files or folders to enlarge before it"},
        {{"-", "-o", path("out")}, "standard input cannot be one of many inputs"},
        {{path("in/a.png"), "-o", "-"}, "-o wants a folder, not '-'"},
        {{path("empty"), "-o", path("out")},
         "no PNG files among the inputs (--recursive looks into sub-folders)"},
        {{path("in"), "-o", path("file")}, path("file") + " is not a folder"},
        {{path("in"), "-o", path("no/such/out")}, "cannot create the folder (No such file"},
        {{"video", "--recursive"}, "--recursive is for many pictures into a folder (-o DIR) only"},
        {{"video", "--overwrite"}, "--overwrite is for many pictures into a folder (-o DIR) only"},
    };
    const std::vector<std::string> before = files();
    for (const row& r : rows) {
        expect_one_line_failure(run(r.arguments), r.message);
        EXPECT_EQ(files(), before) << r.message;
    }
}

// A worker process killed while it enlarges a picture: the picture is
// listed as failed, and its output never appears.
TEST_F(pictures_command, a_worker_that_ends_early_fails_its_picture) {
    make_folder("in");
    // Large enough that the worker is still busy when the signal arrives: in hq4x it becomes
    // 5600x5600, or 31,360,000 pixels.
    save_png(path("in/big.png"), random_picture(1400, 1400, 7));
    // The command runs in the background so that the shell can watch the output folder; ls -A is
    // needed to see a hidden name. pkill -P kills only the tool's children, leaving the tool
    // itself to report the loss, and the final wait makes the tool's exit status the shell's.
    const std::string command = tool_command_line(
        {"--mode", "hq4x", "--threads", "1", path("in"), "-o", path("out")});
    // The worker opens its hidden temporary output before it reads the
    // picture; waited for 10 s at most.
    const tool_run r = run_shell(command + " & tool=$!; for i in $(seq 1000); do [ -n \"$(ls -A " +
                                 shell_quoted(path("out")) +
                                 " 2>/dev/null)\" ] && break; sleep 0.01; done; "
                                 "pkill -KILL -P $tool; wait $tool");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dotmag: " + path("in/big.png") +
                         ": the worker process ended on signal 9 (Killed)\n"
                         "dotmag: 1 of 1 pictures failed; the others are written to " +
                         path("out") + "\n");
    EXPECT_FALSE(file_exists(path("out/big.png")));
}

// The progress line only on a terminal (script(1) gives the tool one),
// and not with --quiet.
TEST_F(pictures_command, a_terminal_shows_the_pictures_done_out_of_all) {
    make_folder("in");
    for (const char* name : {"a.png", "b.png", "c.png"})
        save_png(path(std::string("in/") + name), random_picture(3, 2, name[0]));
    const std::string command = tool_command_line({path("in"), "-o", path("out")});
    // script's -e passes on the command's exit status, and /dev/null takes the transcript. Both
    // output streams go to the one terminal, so the progress line is looked for in r.out.
    tool_run r = run_shell("timeout 60 script -qefc " + shell_quoted(command) + " /dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\rdotmag: 0 of 3 pictures"), std::string::npos) << r.out;
    // The carriage return goes back over the earlier count and \033[K clears what is left of it.
    // The line ends in \r\n because the terminal puts a carriage return before each newline.
    EXPECT_NE(r.out.find("\rdotmag: 3 of 3 pictures\033[K\r\n"), std::string::npos) << r.out;
    // The first run has filled the output folder, so without --overwrite this one would be
    // refused.
    const std::string quiet =
        tool_command_line({"--quiet", "--overwrite", path("in"), "-o", path("out")});
    r = run_shell("timeout 60 script -qefc " + shell_quoted(quiet) + " /dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

}  // namespace
