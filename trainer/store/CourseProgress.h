// Which lessons of the course the learner has passed, per user and track, and the attempts.
// Kept in the learner's history database when the program is built with it; without it, for the
// session only.
#pragma once
#include "core/InputMode.h"
#include "store/Problem.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Course {

// "romaji" or "kana": the track's name in the history.
std::string TrackName(InputMode track);
// "03-2": the third stage's second lesson (stage and lesson counted from 0).
std::string LessonId(std::size_t stage, int lesson);

class Progress {
public:
    virtual ~Progress() = default;
    // The lessons of the track passed at least once; problems when the history cannot be read.
    virtual std::set<std::string> PassedLessons(InputMode track, Utils::Problems& problems) = 0;
    [[nodiscard]] virtual Utils::Problems RecordLesson(InputMode track, const std::string& lessonId,
                                                       bool passed, std::int64_t speedTenths,
                                                       double accuracyPercent) = 0;
    // True when the progress outlives the session.
    virtual bool Kept() const = 0;
};

// The history database of the user, or the session's memory when the program has none.
std::unique_ptr<Progress> UsersProgress();

} // namespace Course
