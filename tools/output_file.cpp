#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/tool_error.h"

namespace {

constexpr const char* TEMPORARY_SUFFIX = ".XXXXXX";

// The temporary file a signal removes; set and cleared with the signals
// blocked, read only by the handler.
char g_pending_temporary[PATH_MAX];
volatile std::sig_atomic_t g_has_pending_temporary = 0;

const int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_stop(int signal_number) {
    if (g_has_pending_temporary != 0) unlink(g_pending_temporary);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);  // delivered once the handler returns
}

void install_cleanup_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int s : CLEANUP_SIGNALS) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // as nohup left it
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_stop;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
}

// Blocks the cleanup signals for its lifetime, so that a temporary file is
// never created or renamed unregistered.
struct cleanup_signals_blocked {
    sigset_t previous{};
    cleanup_signals_blocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : CLEANUP_SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~cleanup_signals_blocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

std::string system_reason() { return std::strerror(errno); }

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
    throw tool_error(name + ": " + problem);
}

// The file's permissions as a plain create would give them, not mkstemp's 0600.
void set_default_permissions(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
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

// The file to replace: a link to a regular file is followed, so that the
// link stays.
std::string replaced_file(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

void create_temporary(file_output* output) {
    const std::string& target = output->target;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "/" + temporary_name(folder, name);
    if (temporary.size() >= sizeof g_pending_temporary)
        fail(output->name, "cannot create a file there (the path is too long)");

    install_cleanup_handlers();
    cleanup_signals_blocked blocked;
    const int fd = mkstemp(temporary.data());
    if (fd < 0) fail(output->name, "cannot create a file there (" + system_reason() + ")");
    std::memcpy(g_pending_temporary, temporary.c_str(), temporary.size() + 1);
    g_has_pending_temporary = 1;
    output->temporary = temporary;
    set_default_permissions(fd);
    output->stream = fdopen(fd, "wb");
    if (output->stream == nullptr) {
        close(fd);
        fail(output->name, "cannot write (" + system_reason() + ")");
    }
}

void open_in_place(file_output* output, const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) output->stream = fdopen(fd, "wb");
    if (output->stream == nullptr) {
        const std::string reason = system_reason();
        if (fd >= 0) close(fd);
        fail(output->name, "cannot write (" + reason + ")");
    }
}

void remove_temporary(file_output* output) {
    if (output->temporary.empty()) return;
    cleanup_signals_blocked blocked;
    unlink(output->temporary.c_str());
    g_has_pending_temporary = 0;
    output->temporary.clear();
}

void close_stream(file_output* output) {
    if (output->stream != nullptr && output->stream != stdout) std::fclose(output->stream);
    output->stream = nullptr;
}

// "" or why the stream could not be written and closed.
std::string flush_and_close(file_output* output) {
    std::FILE* stream = output->stream;
    std::string problem;
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) problem = system_reason();
    if (problem.empty() && !output->temporary.empty() && fsync(fileno(stream)) != 0)
        problem = system_reason();
    output->stream = nullptr;
    if (stream != stdout && std::fclose(stream) != 0 && problem.empty()) problem = system_reason();
    return problem;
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

file_output::~file_output() {
    if (finished) return;
    close_stream(this);
    remove_temporary(this);
}

void open_output(file_output* output, const std::string& path) {
    output->name = stream_name(path, "standard output");
    if (path == "-") {
        output->stream = stdout;
        return;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        open_in_place(output, path);
        return;
    }
    output->target = replaced_file(path);
    create_temporary(output);
}

void finish_output(file_output* output) {
    std::string problem = flush_and_close(output);
    if (problem.empty() && !output->temporary.empty()) {
        cleanup_signals_blocked blocked;
        if (std::rename(output->temporary.c_str(), output->target.c_str()) == 0) {
            g_has_pending_temporary = 0;
            output->temporary.clear();
        } else {
            problem = system_reason();
        }
    }
    if (!problem.empty()) {
        remove_temporary(output);
        fail(output->name, "cannot write (" + problem + ")");
    }
    output->finished = true;
}
