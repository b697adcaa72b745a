#include "tools/video_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/tool_error.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void open_output(video_output& output) {
    if (output.path == "-") {
        output.fd = STDOUT_FILENO;
        output.existed = true;
        // A file opened for appending is written at its end.
        const bool appending = (::fcntl(output.fd, F_GETFL) & O_APPEND) != 0;
        output.start = std::max<off_t>(::lseek(output.fd, 0, appending ? SEEK_END : SEEK_CUR), 0);
        return;
    }
    struct stat before {};
    output.existed = ::stat(output.path.c_str(), &before) == 0;
    output.fd = ::open(output.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output.fd < 0)
        throw tool_error(output.path + ": cannot create (" + std::strerror(errno) + ")");
}

// False with errno set when the block did not go out whole.
bool write_all(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// What stays of a regular file after a failed block: its whole frames,
// and no file at all when it was new and nothing whole was written.
std::string cut_back(video_output& output) {
    struct stat file {};
    if (::fstat(output.fd, &file) != 0 || !S_ISREG(file.st_mode)) return "";
    if (output.whole == 0 && !output.existed && output.path != "-") {
        ::unlink(output.path.c_str());
        return "; no output file is left";
    }
    if (::ftruncate(output.fd, output.start + output.whole) != 0)
        return std::string("; cutting back to the whole frames failed (") + std::strerror(errno) +
               ")";
    return "; the output keeps the " + std::to_string(output.frames) + " whole frames before it";
}

}  // namespace

video_output::~video_output() {
    if (fd >= 0 && path != "-") ::close(fd);
}

std::string output_name(const video_output& output) {
    return output.path == "-" ? "standard output" : output.path;
}

void refuse_input_as_output(std::FILE* input, const std::string& input_name,
                            const video_output& output) {
    struct stat in {}, out {};
    if (::fstat(fileno(input), &in) != 0 || !S_ISREG(in.st_mode)) return;
    const int found = output.path == "-" ? ::fstat(STDOUT_FILENO, &out)
                                         : ::stat(output.path.c_str(), &out);
    if (found == 0 && same_file(in, out))
        throw tool_error(output_name(output) + ": is the input " + input_name +
                         " itself; writing it would destroy the input");
}

void write_block(video_output& output, long number, const unsigned char* prefix,
                 std::size_t prefix_size, const unsigned char* planes, std::size_t planes_size) {
    if (output.fd < 0) open_output(output);
    if (write_all(output.fd, prefix, prefix_size) && write_all(output.fd, planes, planes_size)) {
        output.whole += static_cast<std::int64_t>(prefix_size + planes_size);
        output.frames += number > 0;
        return;
    }
    const std::string problem = std::strerror(errno);
    const std::string what = number > 0 ? "frame " + std::to_string(number) + ": " : "";
    throw tool_error(output_name(output) + ": " + what + "cannot write (" + problem + ")" +
                     cut_back(output));
}
