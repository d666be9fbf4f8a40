// The worker thread of the writes of stored runs.
#include "store/WriteQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Utils {

// Runs posted jobs one after another on a single worker thread. The deque and the flags are shared
// under mutex_, and changed_ serves two kinds of waiter: the worker, waiting for a job or the end,
// and Wait, waiting for an empty queue with no job running.
WriteQueue::WriteQueue() : worker_([this] { Work(); }) {}

WriteQueue::~WriteQueue()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // A hold left on would keep the worker asleep while jobs remain, and join would never
        // return.
        held_ = false;
    }
    changed_.notify_all();
    worker_.join();
}

void WriteQueue::Post(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void WriteQueue::Wait()
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return jobs_.empty() && !running_; });
    longestWait_ = std::max(longestWait_, std::chrono::steady_clock::now() - start);
}

bool WriteQueue::WaitFor(std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
    const bool done = changed_.wait_for(lock, limit, [this] { return jobs_.empty() && !running_; });
    longestWait_ = std::max(longestWait_, std::chrono::steady_clock::now() - start);
    return done;
}

std::chrono::steady_clock::duration WriteQueue::LongestWait() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return longestWait_;
}

void WriteQueue::Hold()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
}

void WriteQueue::Release()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

bool WriteQueue::Idle() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty() && !running_;
}

void WriteQueue::Run(const std::function<void()>& job) const
{
    try {
        job();
    } catch (const std::exception& e) {
        if (onFailure)
            onFailure(e.what());
    } catch (...) {
        if (onFailure)
            onFailure("unknown error");
    }
}

void WriteQueue::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(
            lock, [this] { return (!jobs_.empty() && !held_) || (stopping_ && jobs_.empty()); });
        if (jobs_.empty())
            return; // stopping, and nothing is left to write
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has already left the deque, so this flag alone tells Wait and Idle that work is
        // unfinished while the lock is open for Post.
        running_ = true;
        lock.unlock();
        Run(job);
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

} // namespace Utils
