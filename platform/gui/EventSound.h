// The desktop's event sounds, played through its sound server, with the X bell in their stead.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Plays a sound of the desktop's sound theme ("bell", say) on a thread of its own, so that the
// caller never waits on the sound server or on the disk the sound file is read from. A request
// made while one is waiting replaces it: a burst of misses sounds as one.
class EventSound {
public:
    // fallback runs on the application's thread when the sound cannot be played (no sound
    // server, no sound of that name); by default it rings the X bell.
    explicit EventSound(std::function<void()> fallback = {});
    ~EventSound();
    EventSound(const EventSound&) = delete;
    EventSound& operator=(const EventSound&) = delete;

    void Play(const std::string& eventId);
    // Sounds the fallback instead, from any thread.
    void PlayFallback();

private:
    void Serve();

    std::function<void()> fallback_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_; // the event waiting for the thread, empty when none
    bool stopping_ = false;
    std::thread thread_; // started by the first request
};
