// Reading YUV4MPEG2 streams: the header line, then frames of a "FRAME"
// line and the frame's planes. A failed read is told apart from a stream
// that is not YUV4MPEG2.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/y4m_header.h"

struct y4m_frame {
    std::string header_line;  // "FRAME" and its parameters, passed on as read
    std::vector<unsigned char> data;
};

// Gives the stream large reads.
void use_large_reads(std::FILE* in);

// Gives "" or what is wrong with the stream's start.
std::string read_stream_header(std::FILE* in, y4m_header* header);

enum class frame_read { frame, end, bad };

// Reads the next "FRAME" line into frame->header_line: `end` at a clean
// end of the stream, `bad` with the problem.
frame_read read_frame_header(std::FILE* in, y4m_frame* frame, std::string* problem);

// Reads the frame's planes, `bytes` of them, after its header: `frame`,
// or `bad` with the problem when the stream ends or cannot be read first.
frame_read read_frame_data(std::FILE* in, std::size_t bytes, y4m_frame* frame,
                           std::string* problem);
