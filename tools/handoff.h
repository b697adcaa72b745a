// A queue that hands records from one thread to another: take waits for a
// record, and gives nullptr once the queue is closed and empty.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

template <typename Record>
struct handoff {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Record*> records;
    bool closed = false;
    std::atomic<bool> takeable{false};  // a record is there or the queue is closed
};

// How long take looks for a record before it sleeps: a thread woken from
// sleep can start a tenth of a millisecond late, a large part of a frame.
constexpr std::chrono::microseconds HANDOFF_SPIN{500};

template <typename Record>
void hand_over(handoff<Record>& queue, Record* record) {
    {
        const std::lock_guard<std::mutex> lock(queue.mutex);
        queue.records.push_back(record);
        queue.takeable.store(true, std::memory_order_release);
    }
    queue.changed.notify_one();
}

template <typename Record>
Record* take(handoff<Record>& queue) {
    const auto until = std::chrono::steady_clock::now() + HANDOFF_SPIN;
    while (!queue.takeable.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.changed.wait(lock, [&] { return !queue.records.empty() || queue.closed; });
    Record* record = nullptr;
    if (!queue.records.empty()) {
        record = queue.records.front();
        queue.records.pop_front();
    }
    queue.takeable.store(!queue.records.empty() || queue.closed, std::memory_order_release);
    return record;
}

template <typename Record>
void close_handoff(handoff<Record>& queue) {
    {
        const std::lock_guard<std::mutex> lock(queue.mutex);
        queue.closed = true;
        queue.takeable.store(true, std::memory_order_release);
    }
    queue.changed.notify_all();
}
