/*
 * Writes a stream block by block so that a regular file can be cut back to its last whole block.
 * The first write_block opens the output; each later one appends and moves the cut point forward.
 * The counts in video_output and the state registered for signals describe the same point, and the
 * registered state is changed inside a signal_section. A block that fails goes through cut_back,
 * whose result ends the error message.
 */
#include "tools/video_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/output_file.h"
#include "tools/tool_error.h"

namespace {

// Inode numbers are unique only within one device, so both must match.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file is removed, by a failure or a signal, until a whole block
// is in it.
std::string new_file_path(const video_output& output) {
    // Standard output and a file that was there before give "", since neither may be removed.
    return output.existed || output.path == "-" ? "" : followed_links(output.path);
}

void open_output(video_output& output) {
    if (output.path == "-") {
        output.fd = STDOUT_FILENO;
        output.existed = true;
        // A negative start means standard output is not a regular file. A positive one protects
        // bytes already in the file, since every cut is measured from it.
        const std::int64_t start = regular_standard_output_start();
        output.regular = start >= 0;
        output.start = std::max<std::int64_t>(start, 0);
    } else {
        struct stat before {};
        // Must come before the open, because O_CREAT would make the file exist either way.
        output.existed = ::stat(output.path.c_str(), &before) == 0;
        output.fd = ::open(output.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (output.fd < 0)
            throw tool_error(output.path + ": cannot create (" + std::strerror(errno) + ")");
        struct stat opened {};
        output.regular = ::fstat(output.fd, &opened) == 0 && S_ISREG(opened.st_mode);
    }
    // A pipe or terminal cannot be shortened, so nothing is registered for it.
    if (!output.regular) return;
    signal_section section(output.cleanup);
    // Until a block is whole, a signal cuts back to the start of the stream.
    cut_back_on_signal(section, output.fd, output.start);
    remove_on_signal(section, new_file_path(output));
}

// Writes the block; false with errno set when it did not go out whole.
// Into a regular file within a section, so that a signal cuts back to the
// whole frames and never meets a frame half-written.
bool write_frame_bytes(video_output& output, const unsigned char* prefix, std::size_t prefix_size,
                       const unsigned char* planes, std::size_t planes_size) {
    if (!output.regular)
        return write_whole(output.fd, prefix, prefix_size) &&
               write_whole(output.fd, planes, planes_size);
    signal_section section(output.cleanup);
    if (!write_whole(output.fd, prefix, prefix_size) || !write_whole(output.fd, planes, planes_size))
        return false;
    // output.whole still excludes this block, as write_block adds it only on success. With start
    // 0, 1000 bytes whole and a block of 500, the new cut point is 1500.
    cut_back_on_signal(section, output.fd,
                       output.start + output.whole +
                           static_cast<std::int64_t>(prefix_size + planes_size));
    // With one whole block in it, a new file is worth keeping.
    remove_on_signal(section, "");
    return true;
}

// What stays of a regular file after a failed block: its whole frames,
// and no file at all when it was new and nothing whole was written.
std::string cut_back(video_output& output) {
    if (!output.regular) return "";
    signal_section section(output.cleanup);
    if (output.whole == 0 && !output.existed) {
        ::unlink(new_file_path(output).c_str());
        // The path no longer names this output, so a later signal must not remove whatever appears
        // there.
        remove_on_signal(section, "");
        return "; no output file is left";
    }
    const off_t length = static_cast<off_t>(output.start + output.whole);
    if (::ftruncate(output.fd, length) != 0)
        return std::string("; cutting back to the whole frames failed (") + std::strerror(errno) +
               ")";
    ::lseek(output.fd, length, SEEK_SET);
    return "; the output keeps the " + std::to_string(output.frames) + " whole frames before it";
}

}  // namespace

video_output::~video_output() {
    {
        // Unregisters the descriptor before it is closed; its number could be reused, and a signal
        // would then cut another file.
        signal_section section(cleanup);
        cut_back_on_signal(section, -1, 0);
        remove_on_signal(section, "");
    }
    if (fd >= 0 && path != "-") ::close(fd);
}

std::string output_name(const video_output& output) {
    return output.path == "-" ? "standard output" : output.path;
}

// Has to run before the first write_block, whose open truncates the output and would empty the
// input with it.
void refuse_input_as_output(std::FILE* input, const std::string& input_name,
                            const video_output& output) {
    struct stat in {}, out {};
    // An input that is not a regular file, such as a pipe, holds no stored data to destroy.
    if (::fstat(fileno(input), &in) != 0 || !S_ISREG(in.st_mode)) return;
    const int found = output.path == "-" ? ::fstat(STDOUT_FILENO, &out)
                                         : ::stat(output.path.c_str(), &out);
    // An output that does not exist yet fails its stat and so passes.
    if (found == 0 && same_file(in, out))
        throw tool_error(output_name(output) + ": is the input " + input_name +
                         " itself; writing it would destroy the input");
}

void write_block(video_output& output, long number, const unsigned char* prefix,
                 std::size_t prefix_size, const unsigned char* planes, std::size_t planes_size) {
    // Opening this late leaves an existing file untouched when the run fails before it has a block
    // to write.
    if (output.fd < 0) open_output(output);
    if (write_frame_bytes(output, prefix, prefix_size, planes, planes_size)) {
        output.whole += static_cast<std::int64_t>(prefix_size + planes_size);
        // The header alone, number 0, adds its bytes but no frame.
        output.frames += number > 0;
        return;
    }
    // Taken before cut_back runs, since its own system calls may overwrite errno.
    const std::string problem = std::strerror(errno);
    const std::string what = number > 0 ? "frame " + std::to_string(number) + ": " : "";
    throw tool_error(output_name(output) + ": " + what + "cannot write (" + problem + ")" +
                     cut_back(output));
}
