// The video command's progress line on standard error: frames done,
// frames per second, and the module's own time per frame as its window
// title reports it. Redrawn in place a few times a second.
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
