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

// These tests run the tool against real system objects, such as pipes, devices, links, terminals
// and limits, and check both what it reports and what it leaves on disk. An output normally grows
// in a hidden temporary file next to its final name, so a name with a leading dot serves two ways:
// while the tool runs it shows that writing has begun, and afterwards it is a leftover. Tests that
// need the tool stopped midway start it with start_tool and wait for such a sign before they act.
class output_files : public tool_test {
protected:
    void SetUp() override {
        tool_test::SetUp();
        save_png(path("in.png"), random_picture(7, 5, 4, true));
    }

    // Looks at the first character of each name that files() lists; the inputs and outputs made
    // here do not start with a dot.
    bool hidden_file_left() const {
        for (const std::string& name : files())
            if (name[0] == '.') return true;
        return false;
    }
};

TEST_F(output_files, standard_input_and_output_through_pipes_carry_only_the_picture) {
    ASSERT_EQ(run({"--mode", "hq2x", path("in.png"), path("expected.png")}).status, 0);
    // The cats make both ends pipes, which can be neither sought in nor replaced by a rename. The
    // shell reports the status of the last cat and not the tool's, so the test rests on the bytes
    // and on standard error.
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
    // Looked at after the run: had the tool renamed a finished file over the name, this would be a
    // regular file.
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // Opening /dev/full succeeds and writing to it fails for want of space, so this takes the path
    // of a late write error rather than of a failed open.
    const tool_run full = run({path("in.png"), "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "dotmag: /dev/full: cannot write (No space left on device)\n");
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A link is followed, to a file that is not there yet too, as the shell's
// `>` follows it: the link stays and its target gets the output.
TEST_F(output_files, links_are_followed_and_kept_dangling_ones_too) {
    write_file(path("target.png"), "old");
    // A 2x2 frame in C444 has three full planes of four samples, hence 12 bytes.
    write_file(path("in.y4m"), "YUV4MPEG2 W2 H2 C444\nFRAME\n" + std::string(12, '\x80'));
    const std::vector<std::string> commands[] = {
        {path("in.png"), path("link")},
        {"video", path("in.y4m"), path("link")},
    };
    for (const char* target : {"target.png", "new"})
        for (const std::vector<std::string>& command : commands) {
            // Both names must go before each run: "new" so that the link dangles again, "link"
            // because symlink refuses a name that exists. Removing a link leaves its target alone.
            std::remove(path("new").c_str());
            std::remove(path("link").c_str());
            ASSERT_EQ(symlink(target, path("link").c_str()), 0);
            const tool_run r = run(command);
            EXPECT_EQ(r.status, 0) << target << ": " << r.err;
            struct stat st {};
            // lstat looks at the link itself; stat would follow it and report the target.
            ASSERT_EQ(lstat(path("link").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << target << " " << command[0];
            EXPECT_EQ(read_file(path(target)), read_file(path("link"))) << target;
            // Reading through both names gives equal bytes even if nothing was written, so the
            // size has to show that more than the three bytes of "old" is there.
            EXPECT_GT(read_file(path(target)).size(), 12u) << target << " " << command[0];
            EXPECT_FALSE(hidden_file_left());
        }
}

// A replaced file keeps its mode, and as root its owner; one with several
// hard links is written over, so that every link shows the new picture.
TEST_F(output_files, a_replaced_file_keeps_its_mode_owner_and_links) {
    write_file(path("private.png"), "old");
    // Set with chmod so that the umask has no say. A file made afresh would usually get wider
    // permissions, which makes a lost mode visible.
    ASSERT_EQ(chmod(path("private.png").c_str(), 0600), 0);
    // Only root can give a file away, so the owner is changed and checked only then; the mode is
    // checked for any user.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path("private.png").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(run({path("in.png"), path("private.png")}).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(path("private.png").c_str(), &st), 0);
    // The mask drops the file type and keeps the permissions along with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_TRUE(st.st_uid == 65534 && st.st_gid == 65534) << st.st_uid << ":" << st.st_gid;
    }
    // The 7 columns doubled by the default mode, which shows that the new picture is in place and
    // the mode was not kept by leaving the old file alone.
    EXPECT_EQ(read_png(path("private.png")).width, 14);

    // Writing over a longer file without cutting it would leave a tail of x behind the picture,
    // and the comparison with fresh.png would fail.
    write_file(path("linked.png"), std::string(5000, 'x'));  // longer than the picture
    ASSERT_EQ(link(path("linked.png").c_str(), path("other.png").c_str()), 0);
    ASSERT_EQ(run({path("in.png"), path("linked.png")}).status, 0);
    struct stat linked {}, other {};
    ASSERT_EQ(stat(path("linked.png").c_str(), &linked), 0);
    ASSERT_EQ(stat(path("other.png").c_str(), &other), 0);
    // A rename would give linked.png a new inode and leave other.png with the old content and a
    // single link.
    EXPECT_EQ(linked.st_ino, other.st_ino);
    EXPECT_EQ(linked.st_nlink, 2u);
    ASSERT_EQ(run({path("in.png"), path("fresh.png")}).status, 0);
    EXPECT_EQ(read_file(path("other.png")), read_file(path("fresh.png")));
    EXPECT_FALSE(hidden_file_left());
}

// The tool as nobody, in a folder of root's: what the shell's `>` lets a
// user write, the tool writes, and what `>` refuses, it refuses.
TEST_F(output_files, an_ordinary_user_writes_what_the_shell_would_write) {
    const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // The trial run as nobody comes only after the check for root. It shows at once whether
    // setpriv exists and whether nobody can reach and execute the tool.
    if (geteuid() != 0 || run_shell(as_nobody + tool_command_line({"--version"})).status != 0)
        GTEST_SKIP() << "runs the tool as nobody, which needs root, setpriv and a tool nobody may run";
    // Lets nobody enter the folder and read the inputs, but not create files in it, so
    // read-only.png cannot be replaced by way of a temporary file beside it.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    write_file(path("in.y4m"), "YUV4MPEG2 W2 H2 C444\nFRAME\n" + std::string(12, '\x80'));
    ASSERT_EQ(mkdir(path("locked").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("shared").c_str(), 01777), 0);
    // mkdir applies the umask to its mode, so the write bits for others are set again here.
    ASSERT_EQ(chmod(path("shared").c_str(), 01777), 0);  // sticky: not nobody's to replace
    for (const char* name : {"read-only.png", "locked/open.png", "shared/open.png"})
        write_file(path(name), "old");
    ASSERT_EQ(chown(path("read-only.png").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path("read-only.png").c_str(), 0444), 0);
    // The file is nobody's own and the folder is root's: no temporary file can be made there, yet
    // the file itself can be written, so it must be written in place.
    ASSERT_EQ(chown(path("locked/open.png").c_str(), 65534, 65534), 0);
    // Anyone may write this file and create others beside it, but in a sticky folder only the
    // owner of the file or folder, or root, may rename over it. Here a temporary file can be made,
    // and still the output has to go in place.
    ASSERT_EQ(chmod(path("shared/open.png").c_str(), 0666), 0);
    struct row {
        std::vector<std::string> arguments;
        const char* file;
        std::string message;  // "" for success
    };
    // The same read-only file is refused in different words, "cannot write" for a picture and
    // "cannot create" for a video. The two files named open.png are the cases that must succeed.
    const row rows[] = {
        {{path("in.png"), path("read-only.png")}, "read-only.png",
         path("read-only.png") + ": cannot write (Permission denied)"},
        {{"video", path("in.y4m"), path("read-only.png")}, "read-only.png",
         path("read-only.png") + ": cannot create (Permission denied)"},
        {{path("in.png"), path("locked/new.png")}, "locked/new.png",
         path("locked/new.png") + ": cannot create a file there (Permission denied)"},
        {{path("in.png"), path("locked/open.png")}, "locked/open.png", ""},
        {{path("in.png"), path("shared/open.png")}, "shared/open.png", ""},
    };
    // Made as root by the ordinary route, so both in-place writes must give the same bytes as this
    // one.
    ASSERT_EQ(run({path("in.png"), path("expected.png")}).status, 0);
    for (const row& r : rows) {
        const tool_run result = run_shell(as_nobody + tool_command_line(r.arguments));
        if (r.message.empty()) {
            EXPECT_EQ(result.status, 0) << r.file << ": " << result.err;
            EXPECT_EQ(read_file(path(r.file)), read_file(path("expected.png"))) << r.file;
        } else {
            EXPECT_EQ(result.status, 2) << r.file;
            EXPECT_EQ(result.err, "dotmag: " + r.message + "\n");
            // A refused file must still read "old". locked/new.png was never there and reads as
            // empty; if a refused run did create it, "old" would be expected and the check would
            // fail.
            EXPECT_EQ(read_file(path(r.file)), file_exists(path(r.file)) ? "old" : "") << r.file;
        }
    }
    EXPECT_FALSE(hidden_file_left());
    // Root may write a file of mode 444, as with `>`; it keeps its mode.
    ASSERT_EQ(run({path("in.png"), path("read-only.png")}).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(path("read-only.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(read_file(path("read-only.png")), read_file(path("expected.png")));
}

TEST_F(output_files, names_up_to_the_folder_limit_work) {
    // 255 bytes is the usual limit for one name. A temporary name made by adding to the output's
    // name would pass that limit here, and the shorter lengths probe names a few bytes below it.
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
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test. The
    // other side can be opened only after grantpt and unlockpt.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied into a
    // string.
    const std::string terminal = ptsname(master);
    write_file(path("in.y4m"), "YUV4MPEG2 W2 H2 C444\nFRAME\n" + std::string(12, '\x80'));
    struct row {
        std::string command, message;
    };
    // The terminal is reached as redirected standard output and also by its own name, since the
    // tool has to recognise it in both cases.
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
        // Only the start is compared, as the hint follows on the same line.
        EXPECT_EQ(result.err.rfind(r.message, 0), 0u) << result.err;
    }
    // Held open until the commands have run, because the terminal hangs up once its master side is
    // closed.
    close(master);
}

TEST_F(output_files, write_errors_on_standard_output_fail) {
    // The first redirection makes writes fail for lack of space, the second leaves standard output
    // closed. The reasons differ, so the comparison stops at the opening bracket.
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
    // Ties the hand-written table to the length given above, so an edit that drops or adds a byte
    // does not compile.
    static_assert(sizeof bytes == 61);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The largest resident size among the children waited for so far, in kilobytes on Linux. It covers
// the whole test process and never falls, so children of earlier tests count as well.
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
    // /dev/zero has no end, so the run finishes only if the tool decides from a limited number of
    // bytes.
    const tool_run zero = run({"/dev/zero", path("out.png")});
    EXPECT_EQ(zero.err, "dotmag: /dev/zero: not a PNG file\n");
    // Standard input is the current folder: it opens without trouble and the first read fails.
    const tool_run folder = run({"-", path("out.png")}, ".");
    EXPECT_EQ(folder.err, "dotmag: standard input: cannot read (Is a directory)\n");
    // The bound is 256 MiB, in kilobytes; 2 GiB would be 2097152.
    EXPECT_LT(peak_child_kilobytes(), 256 * 1024);  // the text chunk's 2 GiB would show
    EXPECT_FALSE(file_exists(path("out.png")));
    EXPECT_FALSE(hidden_file_left());
}

// Every signal that ends the tool by default, but the program's own faults.
std::vector<int> ending_signals() {
    // SIGKILL is absent because a program cannot catch it and so could not clean up. The first and
    // last real-time signals stand for that range.
    return {SIGHUP, SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
            SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX};
}

// Starts the tool with standard input from `input` (and standard error to
// `error`), the ending signals as the system sets them and no core dump.
pid_t start_tool(const std::vector<std::string>& arguments, int input, int error = STDERR_FILENO) {
    // The list is built before the fork, so that the child does not allocate memory before execv.
    // It holds pointers into `arguments`, which therefore must not change until the child has
    // started.
    std::vector<const char*> argv = {DOTMAG_TOOL};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const std::vector<int> signals = ending_signals();
    const pid_t child = fork();
    // The parent leaves here with the child's id, or with -1 if fork failed, which the callers
    // check.
    if (child != 0) return child;
    // The copies that dup2 makes are not close-on-exec, so a caller may open its descriptors with
    // O_CLOEXEC and only these copies reach the tool.
    dup2(input, STDIN_FILENO);
    dup2(error, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    // Blocked and ignored signals stay so across execv. A test run started with SIGHUP ignored, as
    // under nohup, would otherwise hand that on to the tool.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int s : signals) signal(s, SIG_DFL);
    // SIGQUIT and SIGXCPU are among those that dump core by default.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    execv(DOTMAG_TOOL, const_cast<char* const*>(argv.data()));
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
}

// Waits until `ready` holds, then sends the signal; the tool's wait status.
template <typename Condition>
int signal_when(pid_t child, int signal_number, Condition ready) {
    // After 30 seconds the signal is sent all the same, so a tool that never gets ready ends and
    // is collected, and the caller's checks report it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    // Sent before waitpid: a child that has already ended keeps its process id until it is waited
    // for, so the signal cannot reach another process.
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The tool waits on standard input, a pipe left open, with its output's
// temporary file already made.
TEST_F(output_files, an_ending_signal_during_a_picture_write_removes_the_temporary_file) {
    for (const int signal_number : ending_signals()) {
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t child = start_tool({"-", path("out.png")}, input[0]);
        ASSERT_GE(child, 0);
        // The write end stays open until the tool has ended. Closing it earlier would give the
        // tool an end of input, and it could fail by itself and remove the file without the
        // signal.
        close(input[0]);
        const int status = signal_when(child, signal_number, [&] { return hidden_file_left(); });
        close(input[1]);
        // The tool must die of the signal itself; cleaning up and then leaving with an exit code
        // would hide the cause from a calling shell.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << signal_number << ": " << status;
        EXPECT_FALSE(hidden_file_left()) << signal_number;
        EXPECT_FALSE(file_exists(path("out.png")));
    }
}

// Many pictures without --overwrite: a file that another program makes at
// an output's name while the picture is written (its input a pipe, held
// until the temporary file is there) is kept, and that picture fails.
TEST_F(output_files, many_pictures_keep_a_file_made_at_an_output_meanwhile) {
    ASSERT_EQ(mkdir(path("out").c_str(), 0777), 0);
    // A named pipe as input lets the test decide when the picture's bytes arrive.
    ASSERT_EQ(mkfifo(path("late.png").c_str(), 0600), 0);
    const int errors = open(path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(errors, 0);
    const pid_t child = start_tool({path("late.png"), "-o", path("out")}, nothing, errors);
    ASSERT_GE(child, 0);
    close(errors);
    close(nothing);
    // Opening a named pipe for writing blocks until a reader opens it, so from here on the tool
    // has its input open and is waiting for data.
    const int pipe_in = open(path("late.png").c_str(), O_WRONLY | O_CLOEXEC);  // the tool reads
    ASSERT_GE(pipe_in, 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto temporary_made = [&] {
        const tool_run r = run_shell("ls -A " + shell_quoted(path("out")));
        // True only when the listing starts with a dot. An empty folder lists nothing, and find
        // then gives npos.
        return r.out.find('.') == 0;
    };
    while (!temporary_made() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The order matters: the temporary file exists, but no input has been sent, so the tool cannot
    // have put its output in place yet. It meets this file only when it finishes.
    write_file(path("out/late.png"), "made meanwhile");
    const std::string picture = read_file(path("in.png"));
    EXPECT_EQ(write(pipe_in, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
    // Ends the input. Without it the tool could wait for more data and the waitpid below for the
    // tool.
    close(pipe_in);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    const std::string errors_written = read_file(path("errors.txt"));
    EXPECT_NE(errors_written.find(path("out/late.png") + " exists; --overwrite replaces it"),
              std::string::npos)
        << errors_written;
    EXPECT_EQ(read_file(path("out/late.png")), "made meanwhile");
    // The listing includes hidden names, so this also shows that the temporary file is gone.
    EXPECT_EQ(run_shell("ls -A " + shell_quoted(path("out"))).out, "late.png\n");
}

// Gives -1 for a missing file, so a test for more than 0 is false both before the file exists and
// while it is empty.
long file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Frames of 12 MiB out, so that the signal is likely to come while one is
// being written; what stays is a stream of whole frames, or no file.
TEST_F(output_files, an_ending_signal_cuts_a_video_back_to_its_whole_frames) {
    std::string stream = "YUV4MPEG2 W512 H512 C444\n";
    for (int i = 0; i < 4; ++i) stream += "FRAME\n" + std::string(512 * 512 * 3, static_cast<char>(40 * i));
    write_file(path("in.y4m"), stream);
    const long header = static_cast<long>(std::string("YUV4MPEG2 W2048 H2048 C444\n").size());
    // "FRAME\n" is 6 bytes and the three planes are 2048 * 2048 each, 12582918 bytes in all. Two
    // whole frames after the 27-byte header make a file of 25165863 bytes.
    const long frame = 6 + 2048L * 2048 * 3;
    const int input = open("/dev/null", O_RDONLY);
    int caught_running = 0;
    const std::vector<int> signals = ending_signals();
    for (std::size_t i = 0; i < signals.size(); ++i) {
        std::remove(path("out.y4m").c_str());
        // One and three threads take turns over the signals, so that both ways of running are
        // interrupted.
        const pid_t child = start_tool({"video", "--mode", "4x", "--threads", i % 2 ? "1" : "3",
                                        path("in.y4m"), path("out.y4m")},
                                       input);
        ASSERT_GE(child, 0);
        const int status =
            signal_when(child, signals[i], [&] { return file_size(path("out.y4m")) > 0; });
        const long size = file_size(path("out.y4m"));
        // A run that ended normally has nothing cut to check. The count after the loop makes sure
        // that at least one signal met a running tool; otherwise the test could pass without
        // checking anything.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;  // done before the signal
        ++caught_running;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signals[i]) << signals[i];
        // A header without a frame is not accepted: either the file is gone or at least one whole
        // frame follows the header.
        EXPECT_TRUE(size == -1 || (size > header && (size - header) % frame == 0))
            << signals[i] << ": " << size << " bytes, " << static_cast<double>(size - header) / frame
            << " frames";
    }
    close(input);
    EXPECT_GT(caught_running, 0);
}

// A file-size limit fails the write with one line; no file is left, a
// regular standard output is cut back to where the picture started, and a
// file written over in place (it has two links) is left as it was.
TEST_F(output_files, a_file_size_limit_fails_with_one_line_and_keeps_what_was_there) {
    save_png(path("noisy.png"), random_picture(200, 200, 9));  // 4x: 1.9 MB of noise
    write_file(path("kept.png"), "kept");
    write_file(path("linked.png"), "linked");
    ASSERT_EQ(link(path("linked.png").c_str(), path("other.png").c_str()), 0);
    struct row {
        std::string output, redirection, name;
    };
    // Three ways to write: a new file, standard output appended to a file that already has
    // content, and a file written in place because of its second link.
    const row rows[] = {
        {path("out.png"), "", path("out.png")},
        {"-", ">>" + path("kept.png"), "standard output"},
        {path("linked.png"), "", path("linked.png")},
    };
    for (const row& r : rows) {
        // Shells count this limit in blocks of 512 or 1024 bytes, so it is at most 100 KiB.
        // Passing it raises SIGXFSZ, which ends a process by default; status 2 with a message
        // therefore needs the signal kept from killing the tool, so that the write returns an
        // error.
        const tool_run result =
            run_after("ulimit -f 100;", {"--mode", "4x", path("noisy.png"), r.output}, "",
                      r.redirection);
        EXPECT_EQ(result.status, 2) << r.name;
        EXPECT_EQ(result.err, "dotmag: " + r.name + ": cannot write (File too large)\n");
    }
    EXPECT_FALSE(file_exists(path("out.png")));
    // The picture began at byte 4, so the file must be cut back to there and not emptied.
    EXPECT_EQ(read_file(path("kept.png")), "kept");
    // Read through the other link, which shows the content of the shared file itself.
    EXPECT_EQ(read_file(path("other.png")), "linked");
    EXPECT_FALSE(hidden_file_left());
}

TEST_F(output_files, version_and_help) {
    const tool_run version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("dotmag ", 0), 0u);
    EXPECT_EQ(count_lines(version.out), 1);
    const tool_run help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The pixel limit is spelt out in the help text, so changing the limit there means changing it
    // here.
    EXPECT_NE(help.out.find("at most 33554432 pixels"), std::string::npos) << help.out;
}

}  // namespace
