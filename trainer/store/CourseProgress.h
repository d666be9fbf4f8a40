// Which lessons of the course the learner has passed, per user and track, and the attempts: kept
// in the learner's history, read and written through the run store.
#pragma once
#include "core/InputMode.h"
#include "store/Problem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Utils {
class RunStore;
}

namespace Course {

// "romaji" or "kana": the track's name in the history.
std::string TrackName(InputMode track);
// "03-2": the third stage's second lesson (stage and lesson counted from 0).
std::string LessonId(std::size_t stage, int lesson);
// The timed tests' track in the history ("romaji-test") and a test's id ("3min").
std::string TestTrackName(InputMode mode);
std::string TestId(int minutes);

class Progress {
public:
    virtual ~Progress() = default;
    // The lessons of the track passed at least once; problems when the history cannot be read.
    virtual std::set<std::string> PassedLessons(InputMode track, Utils::Problems& problems) = 0;
    [[nodiscard]] virtual Utils::Problems RecordLesson(InputMode track, const std::string& lessonId,
                                                       bool passed, std::int64_t speedTenths,
                                                       double accuracyPercent) = 0;
    // The timed tests: every result kept, the best speed (keystrokes a minute, in tenths) read.
    [[nodiscard]] virtual Utils::Problems
    RecordTest(InputMode mode, int minutes, std::int64_t speedTenths, double accuracyPercent) = 0;
    virtual std::optional<std::int64_t> BestTest(InputMode mode, int minutes,
                                                 Utils::Problems& problems) = 0;
    // True when the progress outlives the session.
    virtual bool Kept() const = 0;
};

// The user's history, through the store that writes the runs: the attempts are written where and
// after the runs are (its `defer`), and the reads open the history the way the store gives it.
std::unique_ptr<Progress> UsersProgress(Utils::RunStore& store);

} // namespace Course
