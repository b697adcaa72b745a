// Runs the dotmag tool in a scratch folder of its own and reads back what
// it wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct tool_run {
    int status;  // exit status, or -1 when the tool did not exit normally
    std::string out, err;
};

// A line of dotmag --list-modes.
struct listed_mode {
    int number, factor;
    std::string name;
};

class tool_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The path of a file in the scratch folder.
    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Runs dotmag with the arguments; standard input from the named
    // scratch file, or empty.
    tool_run run(const std::vector<std::string>& arguments, const std::string& input = "") const;
    // The same, after shell commands that set up the run (e.g. "ulimit -f 4;")
    // and with redirections after the usual ones (e.g. "<&-" closes stdin).
    tool_run run_after(const std::string& shell_setup, const std::vector<std::string>& arguments,
                       const std::string& input = "", const std::string& redirections = "") const;

    // Runs a shell command (a pipeline, with redirections of its own) with
    // empty standard input, and keeps what reaches its standard output and
    // error.
    tool_run run_shell(const std::string& command) const;

    // The lines of --list-modes, each checked to be exactly its three fields.
    std::vector<listed_mode> listed_modes() const;

    // The names in the scratch folder, sorted.
    std::vector<std::string> files() const;

    std::string folder;
};

// The run failed with exit status 2, nothing on standard output and one
// line on standard error, "dotmag: ..." holding the message.
void expect_one_line_failure(const tool_run& result, const std::string& message);

// The tool and the arguments, quoted for the shell.
std::string tool_command_line(const std::vector<std::string>& arguments);
std::string shell_quoted(const std::string& text);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
int count_lines(const std::string& text);
