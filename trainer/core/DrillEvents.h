// What a practice run tells its listeners (statistics, the records window): every keystroke as
// the drill judged it, and how the run ended. Plain C++, no Qt; texts are CP932 byte strings.
#pragma once
#include "core/InputMode.h"

#include <cstdint>
#include <string>

// One keystroke as the drill judged it.
struct JudgedKey {
    std::string expected;               // the next byte of the key sequence being followed
    std::string pressed;                // the byte of the key struck (or of the key panel clicked)
    bool hit = false;                   // accepted as the next key of some sequence of the unit
    std::string unit;                   // the typing unit the keystroke belongs to, e.g. "し"
    InputMode mode = InputMode::Romaji; // the input mode the unit is typed in
    std::int64_t msSincePrevious = 0;   // 0 for the first keystroke of a run
};

// The totals of a run that was typed through to its end.
struct RunSummary {
    std::string questTitle;
    InputMode mode = InputMode::Romaji; // the mode the run started in
    std::int32_t typeCount = 0;
    std::int32_t missCount = 0;
    std::int32_t elapsedSec = 0;
    // Milliseconds from the run's first keystroke to its last (0 with fewer than two): the time
    // the typing took, without the wait before the first key.
    std::int64_t typedMs = 0;
    bool recordValid = false; // no line was skipped; the run counts for the record log
};

class DrillListener {
public:
    virtual ~DrillListener() = default;
    virtual void RunStarted(const std::string& questTitle, InputMode mode)
    {
        (void)questTitle;
        (void)mode;
    }
    virtual void KeyJudged(const JudgedKey& key) = 0;
    // A run typed through to its end; a stopped run ends with RunAbandoned instead.
    virtual void RunCompleted(const RunSummary& summary) { (void)summary; }
    virtual void RunAbandoned() {}
};
