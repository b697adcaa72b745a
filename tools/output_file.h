// Where a command writes: "-" is standard output. A picture goes to a
// regular file (or a new name, through any link to it, a dangling one
// included) by way of a hidden temporary file in its folder, renamed into
// place once complete, so that a failed or interrupted run never leaves a
// partial file; the file replaced keeps its mode, and as root its owner.
// A file the user may not write is refused, as the shell's `>` refuses it.
// A file with several hard links, or one in a folder where no file can be
// made or it cannot be replaced (a sticky folder), is written over in
// place once the picture is complete (from a temporary file beside it or
// in TMPDIR), its space reserved first, so that every link shows the new
// picture. Devices and pipes are written in
// place, never replaced; a regular file on standard output is cut back to
// where the picture started when the run fails or is ended by a signal.
// An output that must not replace a file is refused when one is there, and
// fails when one takes its name while the picture is written: it is moved
// into place only where no file is, in one step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/ending_signals.h"

// The path as messages name it: standard_name for "-".
std::string stream_name(const std::string& path, const char* standard_name);

// Throws tool_error with a one-line hint when the output ("-": standard
// output) is a terminal; `what` is what would be written there, `example`
// a command line that redirects it.
void refuse_terminal(const std::string& path, const char* what, const char* example);
// The same when the input is "-" and standard input a terminal, where the
// tool would wait without a word; `example` redirects a file into it.
void refuse_terminal_input(const std::string& path, const char* example);

// The file a path names through every symbolic link, a dangling one
// included, as the shell's `>` finds it; "" when the links go round.
std::string followed_links(std::string path);

// Writes the bytes whole, retrying short writes and EINTR; false with
// errno set (EIO for a write of nothing) when that failed.
bool write_whole(int fd, const void* bytes, std::size_t size);

// Where a regular file on standard output is written from, or -1 when
// standard output is not a regular file.
std::int64_t regular_standard_output_start();

// What an output does with a file at its path: replaces it, as the shell's
// `>` does, or keeps it and fails (the pictures of many inputs, without
// --overwrite).
enum class existing_file { replaced, kept };

struct file_output {
    std::string name;       // for messages
    std::string target;     // the regular file written, "" for standard output and devices
    std::string temporary;  // the hidden file beside the target, while it exists
    int fd = -1;            // what the stream writes to
    int over = -1;          // the target, open, when the picture is copied over it
    bool cut_back = false;  // standard output is a regular file, cut back to `start`
    std::int64_t start = 0;
    std::FILE* stream = nullptr;
    int write_error = 0;    // errno of the stream's first failed write
    existing_file existing = existing_file::replaced;
    signal_cleanup cleanup;
    bool finished = false;

    file_output() = default;
    file_output(const file_output&) = delete;
    file_output& operator=(const file_output&) = delete;
    ~file_output();  // an unfinished output: its temporary file removed, or cut back
};

// Opens the output; throws tool_error naming it. Until the output is
// finished, a signal that ends the process removes its temporary file.
void open_output(file_output* output, const std::string& path,
                 existing_file existing = existing_file::replaced);

// Throws tool_error naming the output: why its stream's write failed, or
// else the encoder's `problem`.
[[noreturn]] void fail_output(const file_output& output, const std::string& problem);

// Flushes the output and puts it into place; throws tool_error naming the
// output, which is then removed or cut back as when unfinished.
void finish_output(file_output* output);
