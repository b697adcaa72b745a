// Where a command writes: "-" is standard output. A regular file (or a new
// name) is written to a hidden temporary file in its folder and renamed
// into place once complete, so that a failed or interrupted run never
// leaves a partial file; devices, pipes and standard output are written in
// place, never replaced.
#pragma once

#include <cstdio>
#include <string>

// The path as messages name it: standard_name for "-".
std::string stream_name(const std::string& path, const char* standard_name);

// Throws tool_error with a one-line hint when the output ("-": standard
// output) is a terminal; `what` is what would be written there, `example`
// a command line that redirects it.
void refuse_terminal(const std::string& path, const char* what, const char* example);
// The same when the input is "-" and standard input a terminal, where the
// tool would wait without a word; `example` redirects a file into it.
void refuse_terminal_input(const std::string& path, const char* example);

struct file_output {
    std::string name;       // for messages
    std::string target;     // renamed into place at the end; "" when written in place
    std::string temporary;  // the hidden file being written, or ""
    std::FILE* stream = nullptr;
    bool finished = false;

    file_output() = default;
    file_output(const file_output&) = delete;
    file_output& operator=(const file_output&) = delete;
    ~file_output();  // an unfinished output: the temporary file is removed
};

// Opens the output; throws tool_error naming it. Until the output is
// finished, SIGINT, SIGTERM and SIGHUP remove its temporary file.
void open_output(file_output* output, const std::string& path);

// Flushes and closes the output and renames the temporary file into
// place; throws tool_error naming the output, which is then removed.
void finish_output(file_output* output);
