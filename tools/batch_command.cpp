/*
 * Enlarges many pictures in worker processes forked after the plan is made and the shared board is
 * mapped, so that an index names the same picture and record in parent and workers. Workers draw
 * indexes from an atomic counter and leave a state and a message in the record. The parent polls:
 * it turns the early end of a worker into a failed picture, and the records into progress.
 * Pictures still untaken are failed only after the last worker has ended.
 */
#include "tools/batch_command.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "tools/batch_plan.h"
#include "tools/image_command.h"
#include "tools/progress.h"
#include "tools/tool_error.h"

namespace {

// A record goes from PENDING to TAKEN to WRITTEN or FAILED. The parent writes to one only when the
// worker that took it has ended or no worker runs, so two processes do not write it at once.
enum job_state : int { PENDING, TAKEN, WRITTEN, FAILED };

constexpr std::size_t MESSAGE_SIZE = 1024;

// A picture's entry on the board that the processes share: its state,
// the process that took it, and the module's window title once written
// or the reason it failed.
struct job_record {
    std::atomic<int> state{PENDING};
    int worker = -1;
    char message[MESSAGE_SIZE] = {};
};

// The board: the next picture to take, and a record for each, in memory
// shared with the worker processes.
struct job_board {
    std::atomic<std::size_t>* next = nullptr;
    job_record* records = nullptr;
    std::size_t count = 0;
    void* memory = MAP_FAILED;
    std::size_t bytes = 0;

    explicit job_board(std::size_t jobs);
    job_board(const job_board&) = delete;
    job_board& operator=(const job_board&) = delete;
    ~job_board();
};

// Maps one record more than there are jobs: for 10 jobs 11 places, the first for the counter. An
// anonymous shared mapping reaches the workers only by inheritance, so the board has to exist
// before the first fork.
job_board::job_board(std::size_t jobs) : count(jobs) {
    bytes = sizeof(job_record) * (jobs + 1);  // the counter in the first record's place
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    next = new (memory) std::atomic<std::size_t>(0);
    records = static_cast<job_record*>(memory) + 1;
    for (std::size_t i = 0; i < jobs; ++i) new (records + i) job_record();
}

job_board::~job_board() {
    if (memory != MAP_FAILED) munmap(memory, bytes);
}

static_assert(sizeof(std::atomic<std::size_t>) <= sizeof(job_record));
static_assert(std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "atomics shared between processes must be lock-free");

// Writes the message before the state: the release store pairs with the acquire loads in the
// parent, so that whoever sees WRITTEN or FAILED also sees the whole text. Messages over 1023
// characters are cut.
void finish_record(job_record& record, job_state state, const std::string& message) {
    std::snprintf(record.message, MESSAGE_SIZE, "%s", message.c_str());
    record.state.store(state, std::memory_order_release);
}

// Turns an exception into a FAILED record, so that the worker goes on to the next picture. A type
// not caught here ends the worker through the catch in work, and the parent then fails the
// picture.
void enlarge_job(module_session& session, const tool_arguments& arguments, const picture_job& job,
                 job_record& record) {
    try {
        const std::string title =
            enlarge_png_file(session, arguments, job.input, job.output,
                             arguments.overwrite ? existing_file::replaced : existing_file::kept);
        finish_record(record, WRITTEN, frame_time_text(title));
    } catch (const tool_error& error) {
        finish_record(record, FAILED, error.what());
    } catch (const std::bad_alloc&) {
        finish_record(record, FAILED, job.input + ": out of memory");
    } catch (const std::exception& error) {
        finish_record(record, FAILED, job.input + ": failed: " + error.what());
    }
}

// A worker process: takes pictures off the board until none is left.
// It ends with its parent, so that an interrupted run stops whole.
[[noreturn]] void work(const tool_arguments& arguments, const batch_plan& plan, job_board& board,
                       int worker, int threads, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the prctl call sends no signal any more; the changed parent
    // process id shows it.
    if (getppid() != parent) _exit(1);
    int status = 0;
    try {
        // Built before the first index is drawn, so that a worker whose host fails to start takes
        // no picture with it.
        module_session session(arguments.settings, threads);
        // fetch_add gives an index to one worker only. With 3 pictures and 2 workers the counter
        // ends at 5, as both draw one index past the end before they stop.
        for (std::size_t i = board.next->fetch_add(1); i < board.count;
             i = board.next->fetch_add(1)) {
            job_record& record = board.records[i];
            // Set before the state, whose release store publishes it to fail_taken_by.
            record.worker = worker;
            record.state.store(TAKEN, std::memory_order_release);
            enlarge_job(session, arguments, plan.jobs[i], record);
        }
    } catch (...) {
        status = 1;  // no host: the pictures left are taken by the others
    }
    // _exit does not flush the stdio buffers, and it skips the exit handlers inherited from the
    // parent.
    std::fflush(nullptr);
    _exit(status);
}

std::string ending_text(int status) {
    if (WIFSIGNALED(status))
        return std::string("the worker process ended on signal ") +
               std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "the worker process ended with status " + std::to_string(WEXITSTATUS(status));
}

// The picture a worker had taken when it ended fails with the reason.
void fail_taken_by(job_board& board, const batch_plan& plan, int worker,
                   const std::string& reason) {
    for (std::size_t i = 0; i < board.count; ++i) {
        job_record& record = board.records[i];
        if (record.state.load(std::memory_order_acquire) == TAKEN && record.worker == worker)
            finish_record(record, FAILED, plan.jobs[i].input + ": " + reason);
    }
}

struct watch_state {
    std::vector<pid_t> workers;  // 0 once ended
    std::size_t reported = 0;    // records reported in order so far
    long done = 0, failed = 0;
};

// Ends the workers that have ended; true while any runs.
bool reap_workers(watch_state& watch, job_board& board, const batch_plan& plan) {
    bool running = false;
    for (std::size_t w = 0; w < watch.workers.size(); ++w) {
        if (watch.workers[w] == 0) continue;
        int status = 0;
        // WNOHANG returns 0 for a worker still running, so a slow one does not hold up the
        // progress line.
        const pid_t ended = waitpid(watch.workers[w], &status, WNOHANG);
        if (ended == 0 || (ended < 0 && errno == EINTR)) {
            running = true;
            continue;
        }
        watch.workers[w] = 0;
        // The index in workers is the worker number given at the fork, which the records carry
        // too.
        if (ended > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            fail_taken_by(board, plan, static_cast<int>(w), ending_text(status));
    }
    return running;
}

// Counts the pictures finished, and with --verbose prints the time of
// each in the order given as far as all before it are finished.
void report_finished(watch_state& watch, job_board& board, const batch_plan& plan,
                     const tool_arguments& arguments, count_line& line) {
    // Counted afresh on each call, whereas reported keeps its place between calls. If pictures 0
    // and 2 are written and 1 is not, done is 2 but only picture 0 is printed.
    watch.done = 0;
    watch.failed = 0;
    for (std::size_t i = 0; i < board.count; ++i) {
        const int state = board.records[i].state.load(std::memory_order_acquire);
        watch.done += state == WRITTEN || state == FAILED;
        watch.failed += state == FAILED;
    }
    for (; watch.reported < board.count; ++watch.reported) {
        const job_record& record = board.records[watch.reported];
        const int state = record.state.load(std::memory_order_acquire);
        if (state != WRITTEN && state != FAILED) break;
        if (arguments.verbose && state == WRITTEN)
            print_above(line, plan.jobs[watch.reported].input + ": " + record.message);
    }
    count_pictures(line, watch.done, watch.failed);
}

// The pictures no worker took, when every worker ended early.
void fail_untaken(job_board& board, const batch_plan& plan) {
    // Needs all workers ended, so that PENDING can no longer change. An index drawn by a worker
    // that ended before it stored TAKEN is covered here too.
    for (std::size_t i = 0; i < board.count; ++i)
        if (board.records[i].state.load(std::memory_order_acquire) == PENDING)
            finish_record(board.records[i], FAILED,
                          plan.jobs[i].input + ": not enlarged: no worker process was left");
}

void start_workers(watch_state& watch, const tool_arguments& arguments, const batch_plan& plan,
                   job_board& board, int processes, int threads) {
    const pid_t parent = getpid();
    // Text still buffered at the fork would be copied into the children and written more than
    // once.
    std::fflush(nullptr);
    for (int w = 0; w < processes; ++w) {
        const pid_t pid = fork();
        if (pid == 0) work(arguments, plan, board, w, threads, parent);
        if (pid < 0) {
            if (w == 0)
                throw tool_error(std::string("cannot start a worker process (") +
                                 std::strerror(errno) + ")");
            return;  // the workers started share the pictures
        }
        watch.workers.push_back(pid);
    }
}

void list_failures(const job_board& board) {
    for (std::size_t i = 0; i < board.count; ++i)
        if (board.records[i].state.load(std::memory_order_acquire) == FAILED)
            std::fprintf(stderr, "dotmag: %s\n", board.records[i].message);
}

constexpr auto WATCH_INTERVAL = std::chrono::milliseconds(5);

}  // namespace

void run_pictures_command(const tool_arguments& arguments) {
    const batch_plan plan = plan_pictures(arguments);
    make_output_folders(plan);
    // With 8 threads and 3 pictures there are 3 processes of 2 threads; with 4 threads and 10
    // pictures, 4 processes of 1. The plan holds at least one picture, or plan_pictures would have
    // thrown.
    const int processes = std::min(arguments.threads, static_cast<int>(plan.jobs.size()));
    const int threads = std::max(1, arguments.threads / processes);
    job_board board(plan.jobs.size());
    watch_state watch;
    start_workers(watch, arguments, plan, board, processes, threads);
    {
        count_line line(!arguments.quiet && isatty(STDERR_FILENO) != 0,
                        static_cast<long>(board.count));
        while (reap_workers(watch, board, plan)) {
            report_finished(watch, board, plan, arguments, line);
            std::this_thread::sleep_for(WATCH_INTERVAL);
        }
        // The report after this one also counts the pictures finished since the last poll.
        fail_untaken(board, plan);
        report_finished(watch, board, plan, arguments, line);
    }
    list_failures(board);
    if (watch.failed > 0)
        throw tool_error(std::to_string(watch.failed) + " of " + std::to_string(board.count) +
                         " pictures failed; the others are written to " + arguments.output_folder);
}
