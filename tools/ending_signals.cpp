#include "tools/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "tools/tool_error.h"

namespace {

// More than one output for each of the most worker threads.
constexpr int SLOTS = 512;

// What the handler reads: lock-free atomics and a path set while the
// handler waits (a section is busy). All zero when free, so that the table
// takes no room in the program file.
struct slot_record {
    std::atomic<int> claimed{0};
    std::atomic<int> busy{0};  // a section runs on the slot
    std::atomic<int> has_path{0};
    char path[PATH_MAX]{};
    std::atomic<int> fd_plus_one{0};  // the file to cut back, 0 for none
    std::atomic<std::int64_t> length{0};
};
static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<std::int64_t>::is_always_lock_free);

slot_record g_slots[SLOTS];
std::atomic<int> g_stopping{0};
sigset_t g_ending_set;  // set once, before the first slot is claimed

// The ending signals with a fixed number; the real-time ones are added
// from SIGRTMIN to SIGRTMAX.
const int NAMED_ENDING_SIGNALS[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
    SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void clean_up_slot(slot_record& s) {
    // A section on another thread ends first; this thread's are blocked.
    while (s.busy.load() != 0) {
    }
    const int fd = s.fd_plus_one.load() - 1;
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(s.length.load())) != 0) {
        // Nothing more a handler can do; the process ends all the same.
    }
    if (s.has_path.load() != 0) unlink(s.path);
}

extern "C" void clean_up_and_end(int signal_number) {
    g_stopping.store(1);
    for (slot_record& s : g_slots) clean_up_slot(s);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);  // delivered once the handler returns
}

void install_handler(int signal_number) {
    sigaddset(&g_ending_set, signal_number);
    struct sigaction old {};
    sigaction(signal_number, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;  // as nohup left it
    struct sigaction action {};
    action.sa_handler = clean_up_and_end;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void install_handlers() {
    std::signal(SIGXFSZ, SIG_IGN);
    sigemptyset(&g_ending_set);
    for (int s : NAMED_ENDING_SIGNALS) install_handler(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install_handler(s);
}

}  // namespace

signal_cleanup::signal_cleanup() {
    static std::once_flag installed;
    std::call_once(installed, install_handlers);
    for (int i = 0; i < SLOTS; ++i) {
        int free = 0;
        if (g_slots[i].claimed.compare_exchange_strong(free, 1)) {
            slot = i;
            return;
        }
    }
    throw tool_error("too many files open for writing at once");
}

signal_cleanup::~signal_cleanup() {
    {
        signal_section section(*this);
        remove_on_signal(section, "");
        cut_back_on_signal(section, -1, 0);
    }
    g_slots[slot].claimed.store(0);
}

signal_section::signal_section(const signal_cleanup& c) : cleanup(c) {
    pthread_sigmask(SIG_BLOCK, &g_ending_set, &previous_mask);
    slot_record& s = g_slots[c.slot];
    s.busy.store(1);
    if (g_stopping.load() != 0) {  // a handler on another thread ends the process
        s.busy.store(0);
        for (;;) pause();
    }
}

signal_section::~signal_section() {
    g_slots[cleanup.slot].busy.store(0);
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
}

bool remove_on_signal(const signal_section& section, const std::string& path) {
    slot_record& s = g_slots[section.cleanup.slot];
    s.has_path.store(0);
    if (path.empty()) return true;
    if (path.size() >= sizeof s.path) return false;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.has_path.store(1);
    return true;
}

void cut_back_on_signal(const signal_section& section, int fd, std::int64_t length) {
    slot_record& s = g_slots[section.cleanup.slot];
    s.length.store(length);
    s.fd_plus_one.store(fd + 1);
}
