// The progress lines on standard error, redrawn in place a few times a
// second: the video command's frames done, frames per second and the
// module's own time per frame as its window title reports it; and the
// pictures done out of all of a run with many inputs, with the time left.
#pragma once

#include <chrono>
#include <string>

struct progress_line {
    bool enabled;
    std::chrono::steady_clock::time_point start, last_drawn;
    long frames = 0;
    long long module_milliseconds = 0;
    bool drawn = false;

    explicit progress_line(bool enabled);
    ~progress_line();  // ends the line, so that what follows starts afresh
};

// Counts a frame with the module's window title after it.
void count_frame(progress_line& progress, const std::string& window_title);

struct count_line {
    bool enabled;
    long total;
    std::chrono::steady_clock::time_point start, last_drawn;
    long done = 0, failed = 0;
    bool drawn = false;

    count_line(bool enabled, long total);
    ~count_line();  // ends the line
};

// Sets the pictures done (the failed among them), redrawing when due.
void count_pictures(count_line& line, long done, long failed);
// Prints the text as a line of its own, the progress line below it.
void print_above(count_line& line, const std::string& text);
