// A queue that hands records from one thread to another: take waits for a
// record, and gives nullptr once the queue is closed and empty.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

template <typename Record>
struct handoff {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Record*> records;
    bool closed = false;
};

template <typename Record>
void hand_over(handoff<Record>& queue, Record* record) {
    {
        const std::lock_guard<std::mutex> lock(queue.mutex);
        queue.records.push_back(record);
    }
    queue.changed.notify_one();
}

template <typename Record>
Record* take(handoff<Record>& queue) {
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.changed.wait(lock, [&] { return !queue.records.empty() || queue.closed; });
    if (queue.records.empty()) return nullptr;
    Record* record = queue.records.front();
    queue.records.pop_front();
    return record;
}

template <typename Record>
void close_handoff(handoff<Record>& queue) {
    {
        const std::lock_guard<std::mutex> lock(queue.mutex);
        queue.closed = true;
    }
    queue.changed.notify_all();
}
