// What the signals that end the process do to the files being written.
// Every signal that ends the process by default (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
// SIGPROF, the real-time signals, ...) first removes the files and cuts
// back the open files that the outputs registered, then ends the process
// by the same signal. The faults of the program itself (SIGSEGV, SIGABRT,
// ...) are left alone, for a debugger or a sanitizer to see, and a signal
// ignored from the start (as nohup leaves SIGHUP) stays ignored. SIGXFSZ
// is ignored, so that a write beyond a file-size limit fails with EFBIG and
// is reported as a write error.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

// One output's cleanup: a slot of a fixed table that the handler reads.
// The first one installs the handlers. Every change to it is made within
// a signal_section.
struct signal_cleanup {
    int slot = -1;

    signal_cleanup();  // throws tool_error when every slot is taken
    signal_cleanup(const signal_cleanup&) = delete;
    signal_cleanup& operator=(const signal_cleanup&) = delete;
    ~signal_cleanup();  // the slot no longer cleans up anything
};

// For its lifetime the ending signals wait: they are blocked on this
// thread, and a handler running on another thread waits for the section to
// end before it cleans up. Sections are short: a write to a regular file,
// a file created and registered, a rename.
struct signal_section {
    const signal_cleanup& cleanup;
    sigset_t previous_mask;  // the thread's, restored at the end

    explicit signal_section(const signal_cleanup& c);
    signal_section(const signal_section&) = delete;
    signal_section& operator=(const signal_section&) = delete;
    ~signal_section();
};

// A signal removes the file at `path`; "" removes nothing. False, and
// nothing to remove, when the path is too long to keep.
bool remove_on_signal(const signal_section& section, const std::string& path);

// A signal cuts the open file `fd` back to `length` bytes; fd -1 cuts nothing.
void cut_back_on_signal(const signal_section& section, int fd, std::int64_t length);
