/*
 * Gives each test a fresh folder and runs the tool there through the shell. Arguments are quoted
 * into a command line, input and extra redirections are joined on, and one function runs the
 * result, captures both output streams in hidden files and returns them with the exit status. The
 * mode list and the failure check are built on such runs.
 */
#include "tests/tool/tool_runner.h"

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Appends the text in single quotes for the shell; built by appending,
// since GCC 12 misreads `"x" + std::string` here (-Wrestrict).
void append_quoted(std::string& command, const std::string& text) {
    command += '\'';
    // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
    // reopens them: it's becomes 'it'\''s'.
    for (char c : text) {
        if (c == '\'')
            command += "'\\''";
        else
            command += c;
    }
    command += '\'';
}

}  // namespace

void tool_test::SetUp() {
    std::string pattern = ::testing::TempDir() + "dotmag_tool_XXXXXX";
    // mkdtemp replaces the X characters in `pattern` itself, so `folder` is taken from it only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void tool_test::TearDown() {
    std::string command = "rm -rf ";
    append_quoted(command, folder);
    ASSERT_EQ(std::system(command.c_str()), 0);
}

std::string shell_quoted(const std::string& text) {
    std::string quoted;
    append_quoted(quoted, text);
    return quoted;
}

std::string tool_command_line(const std::vector<std::string>& arguments) {
    std::string command;
    append_quoted(command, DOTMAG_TOOL);
    for (const std::string& a : arguments) {
        command += ' ';
        append_quoted(command, a);
    }
    return command;
}

tool_run tool_test::run(const std::vector<std::string>& arguments, const std::string& input) const {
    return run_after("", arguments, input);
}

tool_run tool_test::run_after(const std::string& shell_setup,
                              const std::vector<std::string>& arguments,
                              const std::string& input, const std::string& redirections) const {
    // `shell_setup` and `redirections` are pasted unquoted, so the setup must end with its own
    // separator. The shell applies redirections left to right, so a later "<&-" overrides the
    // input given here.
    return run_shell(shell_setup + tool_command_line(arguments) + " <" +
                     shell_quoted(input.empty() ? std::string("/dev/null") : path(input)) + ' ' +
                     redirections);
}

tool_run tool_test::run_shell(const std::string& shell_command) const {
    // The braces make the outer redirections cover a whole pipeline, while redirections inside the
    // command still win. The semicolon before the closing brace is added here, so the command must
    // not end with one.
    std::string command = "{ ";
    command += shell_command;
    command += "; } </dev/null >";
    append_quoted(command, path(".stdout"));
    command += " 2>";
    append_quoted(command, path(".stderr"));
    const int status = std::system(command.c_str());
    tool_run result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(path(".stdout")),
                    read_file(path(".stderr"))};
    // The capture files go away so that `files` lists only what the test and the tool left.
    std::remove(path(".stdout").c_str());
    std::remove(path(".stderr").c_str());
    return result;
}

std::vector<listed_mode> tool_test::listed_modes() const {
    const tool_run r = run({"--list-modes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<listed_mode> modes;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        listed_mode m{};
        std::istringstream fields(line);
        EXPECT_TRUE(fields >> m.number >> m.name >> m.factor) << line;
        // Extraction skips extra spaces and ignores trailing text; joining the fields again and
        // comparing with the line catches both.
        EXPECT_EQ(std::to_string(m.number) + " " + m.name + " " + std::to_string(m.factor), line);
        modes.push_back(m);
    }
    return modes;
}

std::vector<std::string> tool_test::files() const {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir gives names in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

void expect_one_line_failure(const tool_run& result, const std::string& message) {
    EXPECT_EQ(result.status, 2) << message;
    // Only newlines are counted, so a message without a final newline fails here with 0.
    EXPECT_EQ(count_lines(result.err), 1) << result.err;
    EXPECT_EQ(result.err.rfind("dotmag: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << message;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so a tool run next sees all the
    // bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

bool file_exists(const std::string& path) { return std::ifstream(path).good(); }

int count_lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
