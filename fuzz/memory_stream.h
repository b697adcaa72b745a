// Bytes in memory as the standard streams the tool's readers and writers
// take.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// The fuzzer's input as a read-only stream.
class memory_input {
public:
    memory_input(const std::uint8_t* data, std::size_t size)
        : bytes_(data, data + size), file_(open()) {}
    explicit memory_input(std::vector<std::uint8_t> bytes)
        : bytes_(std::move(bytes)), file_(open()) {}
    ~memory_input() { std::fclose(file_); }
    memory_input(const memory_input&) = delete;
    memory_input& operator=(const memory_input&) = delete;
    std::FILE* file() { return file_; }

private:
    std::FILE* open() {
        // An empty stream still needs a buffer of its own.
        if (bytes_.empty()) bytes_.reserve(1);
        std::FILE* f = fmemopen(bytes_.data(), bytes_.size(), "rb");
        if (f == nullptr) std::abort();
        return f;
    }

    std::vector<std::uint8_t> bytes_;
    std::FILE* file_;
};

// A stream that collects what is written to it.
class memory_output {
public:
    memory_output() : file_(open_memstream(&buffer_, &size_)) {
        if (file_ == nullptr) std::abort();
    }
    ~memory_output() {
        if (file_ != nullptr) std::fclose(file_);
        std::free(buffer_);
    }
    memory_output(const memory_output&) = delete;
    memory_output& operator=(const memory_output&) = delete;
    std::FILE* file() { return file_; }
    // What was written; the stream is closed.
    std::vector<std::uint8_t> bytes() {
        std::fclose(file_);
        file_ = nullptr;
        return std::vector<std::uint8_t>(buffer_, buffer_ + size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};
