// One worker thread that runs the writes of stored runs one after the other, in the order given,
// so that a slow disk never holds up the window.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Utils {

class WriteQueue {
public:
    WriteQueue();
    ~WriteQueue(); // runs what is still queued, then ends the thread
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues a job behind the ones already queued; it runs on the worker thread.
    void Post(std::function<void()> job);
    // Returns once every job posted so far has run (a held queue is let go first).
    void Wait();
    // The same, giving up after limit: the window's thread never waits on a disk or a lock for
    // longer. True when every job posted so far has run; otherwise they stay queued and run.
    bool WaitFor(std::chrono::milliseconds limit);
    // The longest time a caller of Wait or WaitFor was held so far.
    std::chrono::steady_clock::duration LongestWait() const;
    // Holds the jobs in the queue until Release or Wait: what the window shows meanwhile can then
    // be checked with the writes still to come.
    void Hold();
    void Release();
    bool Idle() const;

    // Hears, on the worker thread, a job that failed with an exception; the queue goes on.
    std::function<void(const std::string&)> onFailure;

private:
    void Work();
    void Run(const std::function<void()>& job) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false; // a job is being run
    bool held_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::duration longestWait_{};
    std::thread worker_; // last: started once the rest is ready
};

} // namespace Utils
