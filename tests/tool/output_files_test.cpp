// The tool's files and standard streams: pipes, devices, terminals, long
// names, signals, hostile inputs and write errors.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/tool/png_fixtures.h"
#include "tests/tool/tool_runner.h"

namespace {

class output_files : public tool_test {
protected:
    void SetUp() override {
        tool_test::SetUp();
        save_png(path("in.png"), random_picture(7, 5, 4, true));
    }

    bool hidden_file_left() const {
        for (const std::string& name : files())
            if (name[0] == '.') return true;
        return false;
    }
};

TEST_F(output_files, standard_input_and_output_through_pipes_carry_only_the_picture) {
    ASSERT_EQ(run({"--mode", "hq2x", path("in.png"), path("expected.png")}).status, 0);
    const tool_run r = run_shell("cat " + shell_quoted(path("in.png")) + " | " +
                                 tool_command_line({"--mode", "hq2x", "--verbose", "-", "-"}) +
                                 " | cat >" + shell_quoted(path("out.png")));
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.rfind("dotmag time:", 0) == 0 && count_lines(r.err) == 1) << r.err;
    EXPECT_EQ(read_file(path("out.png")), read_file(path("expected.png")));

    // /dev/stdout is a pipe here: written in place.
    const tool_run named = run_shell(tool_command_line({"--mode", "hq2x", path("in.png"),
                                                        "/dev/stdout"}) +
                                     " | cat >" + shell_quoted(path("named.png")));
    EXPECT_EQ(named.err, "");
    EXPECT_EQ(read_file(path("named.png")), read_file(path("expected.png")));
}

// Run as root, a rename would replace the device with a regular file.
TEST_F(output_files, devices_are_written_in_place) {
    const tool_run null = run({path("in.png"), "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const tool_run full = run({path("in.png"), "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "dotmag: /dev/full: cannot write (No space left on device)\n");
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(output_files, a_link_to_a_file_is_followed_and_kept) {
    write_file(path("target.png"), "old");
    ASSERT_EQ(symlink("target.png", path("link.png").c_str()), 0);
    ASSERT_EQ(run({path("in.png"), path("link.png")}).status, 0);
    struct stat st {};
    ASSERT_EQ(lstat(path("link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_png(path("target.png")).width, 14);
}

TEST_F(output_files, names_up_to_the_folder_limit_work) {
    for (const std::size_t length : {248u, 251u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".png";
        const tool_run r = run({path("in.png"), path(name)});
        EXPECT_EQ(r.status, 0) << length << ": " << r.err;
        EXPECT_TRUE(file_exists(path(name))) << length;
        EXPECT_FALSE(hidden_file_left()) << length;
        std::remove(path(name).c_str());
    }
}

TEST_F(output_files, terminals_are_refused_with_a_hint) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    write_file(path("in.y4m"), "YUV4MPEG2 W2 H2 C444\nFRAME\n" + std::string(12, '\x80'));
    struct row {
        std::string command, message;
    };
    const row rows[] = {
        {tool_command_line({path("in.png"), "-"}) + " >" + terminal,
         "dotmag: standard output is a terminal; will not write a picture there"},
        {tool_command_line({path("in.png"), terminal}),
         "dotmag: " + terminal + " is a terminal; will not write a picture there"},
        {tool_command_line({"video", path("in.y4m")}) + " >" + terminal,
         "dotmag: standard output is a terminal; will not write video there"},
    };
    for (const row& r : rows) {
        const tool_run result = run_shell(r.command);
        EXPECT_EQ(result.status, 2) << r.command;
        EXPECT_EQ(count_lines(result.err), 1) << result.err;
        EXPECT_EQ(result.err.rfind(r.message, 0), 0u) << result.err;
    }
    close(master);
}

TEST_F(output_files, write_errors_on_standard_output_fail) {
    for (const char* redirection : {" >/dev/full", " >&-"}) {
        const tool_run r = run_shell(tool_command_line({"--help"}) + redirection);
        EXPECT_EQ(r.status, 2) << redirection;
        EXPECT_EQ(r.err.rfind("dotmag: standard output: cannot write (", 0), 0u) << r.err;
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
    }
    const tool_run picture = run_shell(tool_command_line({path("in.png"), "-"}) + " >/dev/full");
    EXPECT_EQ(picture.status, 2);
    EXPECT_EQ(picture.err, "dotmag: standard output: cannot write (No space left on device)\n");
}

// The signature and IHDR of a 1 by 1 picture, then a text chunk that
// claims 2 GiB: 61 bytes in all.
std::string png_with_huge_text_chunk() {
    const unsigned char bytes[] = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1,
        0, 0, 0, 1, 8, 2, 0, 0, 0, 0x90, 0x77, 0x53, 0xde, 0x7f, 0xff, 0xff, 0xff, 't', 'E', 'X',
        't', 'k', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
        'x', 'x', 'x'};
    static_assert(sizeof bytes == 61);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

long peak_child_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST_F(output_files, hostile_inputs_are_refused_without_growing) {
    write_file(path("text.png"), png_with_huge_text_chunk());
    const tool_run text = run({path("text.png"), path("out.png")});
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.err.rfind("dotmag: " + path("text.png") + ": not a readable PNG", 0), 0u)
        << text.err;
    const tool_run zero = run({"/dev/zero", path("out.png")});
    EXPECT_EQ(zero.err, "dotmag: /dev/zero: not a PNG file\n");
    const tool_run folder = run({"-", path("out.png")}, ".");
    EXPECT_EQ(folder.err, "dotmag: standard input: cannot read (Is a directory)\n");
    EXPECT_LT(peak_child_kilobytes(), 256 * 1024);  // the text chunk's 2 GiB would show
    EXPECT_FALSE(file_exists(path("out.png")));
    EXPECT_FALSE(hidden_file_left());
}

// The tool waits on standard input, a pipe left open, with its output's
// temporary file already made.
TEST_F(output_files, a_signal_during_a_picture_write_removes_the_temporary_file) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(input[0], STDIN_FILENO);
            close(input[1]);
            execl(DOTMAG_TOOL, DOTMAG_TOOL, "-", path("out.png").c_str(), nullptr);
            _exit(127);
        }
        close(input[0]);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!hidden_file_left() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(hidden_file_left()) << "no temporary file appeared";
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_FALSE(hidden_file_left()) << signal_number;
        EXPECT_FALSE(file_exists(path("out.png")));
    }
}

TEST_F(output_files, version_and_help) {
    const tool_run version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("dotmag ", 0), 0u);
    EXPECT_EQ(count_lines(version.out), 1);
    const tool_run help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("at most 33554432 pixels"), std::string::npos) << help.out;
}

}  // namespace
