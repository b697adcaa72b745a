// Where the video command writes: a file, created only once there is
// something to write, or standard output. Each frame goes out in one go,
// its FRAME line and planes; when one fails, or a signal ends the process,
// a regular file is cut back to the whole frames before it, so that what
// stays is a valid stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/ending_signals.h"

struct video_output {
    std::string path;          // "-" for standard output
    int fd = -1;               // -1 until the first block
    bool existed = false;      // the file was there before the run
    std::int64_t start = 0;    // where the stream starts in the file
    std::int64_t whole = 0;    // bytes written, every frame whole
    long frames = 0;           // whole frames written
    bool regular = false;      // a regular file: cut back on failure and by a signal
    signal_cleanup cleanup;

    explicit video_output(std::string output_path) : path(std::move(output_path)) {}
    video_output(const video_output&) = delete;
    video_output& operator=(const video_output&) = delete;
    ~video_output();  // closes the file; a signal no longer cuts it back
};

// "standard output" or the path.
std::string output_name(const video_output& output);

// Throws tool_error when the output is the input itself (the same device
// and inode, through any link), before anything is read or written.
void refuse_input_as_output(std::FILE* input, const std::string& input_name,
                            const video_output& output);

// Writes the header line alone (number 0, a stream without frames) or
// frame `number`: its prefix (FRAME line, after the header for frame 1)
// and its planes. Throws tool_error naming the frame when they cannot be
// written whole.
void write_block(video_output& output, long number, const unsigned char* prefix,
                 std::size_t prefix_size, const unsigned char* planes, std::size_t planes_size);
