#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "tools/tool_error.h"

namespace {

constexpr const char* TEMPORARY_SUFFIX = ".XXXXXX";
constexpr int MOST_LINKS_FOLLOWED = 40;  // the system's own limit
constexpr std::size_t STREAM_BUFFER_BYTES = std::size_t{1} << 16;
constexpr std::size_t COPY_BUFFER_BYTES = std::size_t{1} << 20;

std::string system_reason(int error = errno) { return std::strerror(error); }

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
    throw tool_error(name + ": " + problem);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file's permissions as a plain create would give them, not mkstemp's 0600.
void set_default_permissions(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// The replaced file's owner (as root; its group where the user may) and
// mode. The owner goes first, since a change of owner clears the set-user
// and set-group bits.
void keep_owner_and_mode(int fd, const struct stat& replaced) {
    const uid_t owner = geteuid() == 0 ? replaced.st_uid : static_cast<uid_t>(-1);
    if (fchown(fd, owner, replaced.st_gid) != 0) {
        // Not the user's group: the file keeps the user's.
    }
    fchmod(fd, replaced.st_mode & 07777);
}

// A hidden name beside `name`, shortened to fit the folder's name limit;
// built by appending, since GCC 12 misreads `"." + text` (-Wrestrict).
std::string temporary_name(const std::string& folder, const std::string& name) {
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t room =
        static_cast<std::size_t>(limit > 0 ? limit : 255) - 1 - std::strlen(TEMPORARY_SUFFIX);
    std::string temporary = ".";
    temporary.append(name, 0, room);
    temporary += TEMPORARY_SUFFIX;
    return temporary;
}

// Makes the hidden temporary file beside the target, registered for the
// signals; 0, or the error that kept it from being made.
int create_temporary_beside(file_output* output) {
    const std::string folder = folder_of(output->target);
    const std::string name = output->target.substr(output->target.rfind('/') + 1);
    std::string temporary = folder + "/" + temporary_name(folder, name);
    signal_section section(output->cleanup);
    if (!remove_on_signal(section, temporary))
        fail(output->name, "cannot create a file there (the path is too long)");
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        remove_on_signal(section, "");
        return error;
    }
    remove_on_signal(section, temporary);  // the name mkostemp filled in
    output->temporary = temporary;
    output->fd = fd;
    return 0;
}

// A temporary file in TMPDIR (or /tmp) that no name reaches: removed as it
// is made, the signals waiting meanwhile.
void create_anonymous_temporary(file_output* output) {
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable != nullptr && variable[0] != '\0' ? variable : "/tmp";
    std::string pattern = folder + "/dotmag-XXXXXX";
    signal_section section(output->cleanup);
    output->fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (output->fd < 0)
        fail(output->name, "cannot create a temporary file in " + folder + " (" + system_reason() + ")");
    unlink(pattern.c_str());
}

bool may_be_written_over(int error) { return error == EACCES || error == EPERM; }

[[noreturn]] void refuse_existing(const file_output& output) {
    throw tool_error(output.name + " exists; --overwrite replaces it");
}

// Renames `from` over `to`: 0, or the error.
int renamed_over(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the temporary file to the target where no file has the target's
// name: 0, or the error (EEXIST where one has). A file system whose renames
// cannot refuse to replace gets a second link, refused the same way, and
// the temporary name removed; one without links either gets a check and a
// rename, which a file made between the two would lose against.
int move_without_replacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    struct stat st {};
    return lstat(to.c_str(), &st) == 0 ? EEXIST : renamed_over(from, to);
}

void open_target_over(file_output* output) {
    output->over = open(output->target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (output->over < 0) fail(output->name, "cannot write (" + system_reason() + ")");
}

// A regular file or a new name: a temporary file to rename over it, or
// to copy over it when it has several links or none can be made beside it.
void open_replacement(file_output* output) {
    struct stat existing {};
    const bool exists = stat(output->target.c_str(), &existing) == 0;
    if (exists && faccessat(AT_FDCWD, output->target.c_str(), W_OK, AT_EACCESS) != 0)
        fail(output->name, "cannot write (" + system_reason() + ")");
    const int error = create_temporary_beside(output);
    if (error != 0 && !(exists && may_be_written_over(error)))
        fail(output->name, "cannot create a file there (" + system_reason(error) + ")");
    if (exists && (existing.st_nlink > 1 || error != 0)) open_target_over(output);
    if (error != 0) create_anonymous_temporary(output);
    if (output->over >= 0) return;
    if (exists)
        keep_owner_and_mode(output->fd, existing);
    else
        set_default_permissions(output->fd);
}

void open_in_place(file_output* output, const std::string& path) {
    output->fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (output->fd < 0) fail(output->name, "cannot write (" + system_reason() + ")");
}

void open_standard_output(file_output* output) {
    output->fd = STDOUT_FILENO;
    const std::int64_t start = regular_standard_output_start();
    if (start < 0) return;
    output->cut_back = true;
    output->start = start;
    signal_section section(output->cleanup);
    cut_back_on_signal(section, STDOUT_FILENO, start);
}

// The stream's writes; those to a regular standard output within a
// section, so that a signal cuts back after a whole write.
ssize_t write_to_output(void* cookie, const char* bytes, std::size_t size) {
    file_output& output = *static_cast<file_output*>(cookie);
    bool whole = false;
    if (output.cut_back) {
        int error = 0;
        {
            signal_section section(output.cleanup);
            whole = write_whole(output.fd, bytes, size);
            error = errno;
        }
        errno = error;
    } else {
        whole = write_whole(output.fd, bytes, size);
    }
    if (whole) return static_cast<ssize_t>(size);
    if (output.write_error == 0) output.write_error = errno;
    return -1;
}

void open_stream(file_output* output) {
    const cookie_io_functions_t io{nullptr, write_to_output, nullptr, nullptr};
    output->stream = fopencookie(output, "w", io);
    if (output->stream == nullptr) fail(output->name, "cannot write (" + system_reason() + ")");
    setvbuf(output->stream, nullptr, _IOFBF, STREAM_BUFFER_BYTES);
}

// "" or why the stream's last bytes could not be written.
std::string close_stream(file_output* output) {
    std::FILE* stream = std::exchange(output->stream, nullptr);
    if (stream == nullptr) return "";
    std::string problem;
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0)
        problem = system_reason(output->write_error != 0 ? output->write_error : errno);
    std::fclose(stream);  // the file descriptors stay open
    return problem;
}

// Beyond the file-size limit, the copy would stop part-way.
bool within_size_limit(off_t size) {
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(size) <= limit.rlim_cur;
}

// Writes the complete picture over the target, which keeps its inode and
// so its links, mode and owner. The size limit and the disk space are
// checked first, so that those failures leave the file as it was; the
// signals wait for the copy to end.
std::string copy_over(file_output* output) {
    const off_t size = lseek(output->fd, 0, SEEK_END);
    struct stat target {};
    if (size < 0 || fstat(output->over, &target) != 0) return system_reason();
    if (!within_size_limit(size)) return system_reason(EFBIG);
    if (size > target.st_size &&
        fallocate(output->over, FALLOC_FL_KEEP_SIZE, target.st_size, size - target.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return system_reason();
    std::vector<char> buffer(COPY_BUFFER_BYTES);
    signal_section section(output->cleanup);
    if (lseek(output->over, 0, SEEK_SET) != 0) return system_reason();
    for (off_t at = 0; at < size;) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<off_t>(size - at, static_cast<off_t>(buffer.size())));
        const ssize_t got = pread(output->fd, buffer.data(), want, at);
        if (got <= 0) return system_reason(got == 0 ? EIO : errno);
        if (!write_whole(output->over, buffer.data(), static_cast<std::size_t>(got)))
            return system_reason();
        at += got;
    }
    if (ftruncate(output->over, size) != 0 || fsync(output->over) != 0) return system_reason();
    return "";
}

// Renames the temporary file over the target, or copies it over when the
// target has several links, or when the folder keeps others from
// replacing it (a sticky folder) although it may be written. An output
// that keeps existing files is only moved where no file is.
std::string put_into_place(file_output* output) {
    if (output->over < 0) {
        if (fsync(output->fd) != 0) return system_reason();
        signal_section section(output->cleanup);
        const bool keep = output->existing == existing_file::kept;
        const int error = keep ? move_without_replacing(output->temporary, output->target)
                               : renamed_over(output->temporary, output->target);
        if (error == 0) {
            remove_on_signal(section, "");
            output->temporary.clear();
            return "";
        }
        if (keep && error == EEXIST) refuse_existing(*output);
        if (keep || !may_be_written_over(error)) return system_reason(error);
        output->over = open(output->target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (output->over < 0) return system_reason();
    }
    return copy_over(output);
}

void remove_temporary(file_output* output) {
    if (output->temporary.empty()) return;
    signal_section section(output->cleanup);
    unlink(output->temporary.c_str());
    remove_on_signal(section, "");
    output->temporary.clear();
}

// What a failed output leaves: no temporary file, and a regular standard
// output as it was before the picture.
void abandon(file_output* output) {
    close_stream(output);
    remove_temporary(output);
    if (!output->cut_back) return;
    signal_section section(output->cleanup);
    if (ftruncate(STDOUT_FILENO, output->start) == 0) lseek(STDOUT_FILENO, output->start, SEEK_SET);
    cut_back_on_signal(section, -1, 0);
    output->cut_back = false;
}

void close_files(file_output* output) {
    if (output->fd >= 0 && output->fd != STDOUT_FILENO) close(output->fd);
    if (output->over >= 0) close(output->over);
    output->fd = output->over = -1;
}

}  // namespace

std::string stream_name(const std::string& path, const char* standard_name) {
    return path == "-" ? standard_name : path;
}

void refuse_terminal(const std::string& path, const char* what, const char* example) {
    bool terminal = false;
    struct stat st {};
    if (path == "-") {
        terminal = isatty(STDOUT_FILENO) != 0;
    } else if (stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        terminal = fd >= 0 && isatty(fd) != 0;
        if (fd >= 0) close(fd);
    }
    if (terminal)
        throw tool_error(stream_name(path, "standard output") + " is a terminal; will not write " +
                         what + " there (redirect it to a file or a pipe: " + example + ")");
}

void refuse_terminal_input(const std::string& path, const char* example) {
    if (path == "-" && isatty(STDIN_FILENO) != 0)
        throw tool_error(std::string("standard input is a terminal; give an input file or "
                                     "redirect one into it: ") +
                         example);
}

std::string followed_links(std::string path) {
    for (int i = 0; i < MOST_LINKS_FOLLOWED; ++i) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof link);
        if (length <= 0) return path;
        const std::string to(link, static_cast<std::size_t>(length));
        path = to[0] == '/' ? to : folder_of(path) + "/" + to;
    }
    return "";
}

bool write_whole(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::int64_t regular_standard_output_start() {
    struct stat st {};
    if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // A file opened for appending is written at its end.
    const bool appending = (fcntl(STDOUT_FILENO, F_GETFL) & O_APPEND) != 0;
    return std::max<off_t>(lseek(STDOUT_FILENO, 0, appending ? SEEK_END : SEEK_CUR), 0);
}

file_output::~file_output() {
    if (!finished) abandon(this);
    close_files(this);
}

void open_output(file_output* output, const std::string& path, existing_file existing) {
    output->name = stream_name(path, "standard output");
    output->existing = existing;
    struct stat st {};
    if (existing == existing_file::kept && path != "-" && lstat(path.c_str(), &st) == 0)
        refuse_existing(*output);
    if (path == "-") {
        open_standard_output(output);
    } else if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        open_in_place(output, path);
    } else {
        output->target = followed_links(path);
        if (output->target.empty()) fail(output->name, "cannot write (" + system_reason(ELOOP) + ")");
        open_replacement(output);
    }
    open_stream(output);
}

void fail_output(const file_output& output, const std::string& problem) {
    if (output.write_error != 0)
        fail(output.name, "cannot write (" + system_reason(output.write_error) + ")");
    fail(output.name, "cannot write " + problem);
}

void finish_output(file_output* output) {
    std::string problem = close_stream(output);
    if (problem.empty() && !output->target.empty()) problem = put_into_place(output);
    remove_temporary(output);  // what was copied over the target
    if (!problem.empty()) {
        abandon(output);
        fail(output->name, "cannot write (" + problem + ")");
    }
    if (output->cut_back) {
        signal_section section(output->cleanup);
        cut_back_on_signal(section, -1, 0);
    }
    output->finished = true;
}
