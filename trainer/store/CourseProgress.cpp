// Course progress in the learner's history, with this session's attempts in memory beside it.
#include "store/CourseProgress.h"

#include "store/RunStore.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace Course {

std::string TrackName(InputMode track) { return std::string(NameOf(track)); }

// The stage is padded to two digits, so the ids sort as text in stage order: "02-1" comes before
// "10-1".
std::string LessonId(std::size_t stage, int lesson)
{
    char id[32];
    std::snprintf(id, sizeof id, "%02zu-%d", stage + 1, lesson + 1);
    return id;
}

// The suffix gives tests a track of their own, so their ids do not turn up among the lessons
// passed on "romaji" or "kana".
std::string TestTrackName(InputMode mode) { return TrackName(mode) + "-test"; }
std::string TestId(int minutes) { return std::to_string(minutes) + "min"; }

namespace {

// The attempts of this session, in memory: what the course shows of them before their write is
// done, or when it failed.
class SessionProgress : public Progress {
public:
    std::set<std::string> PassedLessons(InputMode track, Utils::Problems&) override
    {
        // A track not seen before gets an empty set here; the caller receives a copy.
        return passed_[TrackName(track)];
    }
    Utils::Problems RecordLesson(InputMode track, const std::string& lessonId, bool passed,
                                 std::int64_t, double) override
    {
        // A failed attempt leaves no trace and does not take back an earlier pass. Speed and
        // accuracy are not kept in the session.
        if (passed)
            passed_[TrackName(track)].insert(lessonId);
        return {};
    }
    Utils::Problems RecordTest(InputMode mode, int minutes, std::int64_t speedTenths,
                               double) override
    {
        // Track and id together form the key, such as "romaji-test3min". A new entry starts at 0,
        // so the first result replaces it unless it is 0 itself.
        auto& best = best_[TestTrackName(mode) + TestId(minutes)];
        best = std::max(best, speedTenths);
        return {};
    }
    std::optional<std::int64_t> BestTest(InputMode mode, int minutes, Utils::Problems&) override
    {
        // Looked up with find, because operator[] would enter a 0 and make a test not yet taken
        // look like one with a result.
        const auto found = best_.find(TestTrackName(mode) + TestId(minutes));
        return found == best_.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    }
    bool Kept() const override { return false; }

private:
    std::map<std::string, std::set<std::string>> passed_;
    std::map<std::string, std::int64_t> best_;
};

// Reads the history where the course asks (the window's thread) and writes through the run
// store, where the runs are written. What this session recorded counts at once, whether or not
// its write is done yet: the marks never lag behind the lesson just passed.
class HistoryProgress : public Progress {
public:
    explicit HistoryProgress(Utils::RunStore& store) : store_(store) {}

    std::set<std::string> PassedLessons(InputMode track, Utils::Problems& problems) override
    {
        std::set<std::string> passed = session_.PassedLessons(track, problems);
        try {
            if (const auto history = store_.ReadHistory(History::Use::Looked, problems))
                passed.merge(history->PassedLessons(TrackName(track)));
        } catch (const std::exception& e) {
            problems.push_back(Utils::ErrorProblem(e.what()));
        }
        return passed;
    }
    Utils::Problems RecordLesson(InputMode track, const std::string& lessonId, bool passed,
                                 std::int64_t speedTenths, double accuracyPercent) override
    {
        (void)session_.RecordLesson(track, lessonId, passed, speedTenths, accuracyPercent);
        Record(TrackName(track), lessonId, passed, speedTenths, accuracyPercent);
        return {};
    }
    Utils::Problems RecordTest(InputMode mode, int minutes, std::int64_t speedTenths,
                               double accuracyPercent) override
    {
        (void)session_.RecordTest(mode, minutes, speedTenths, accuracyPercent);
        Record(TestTrackName(mode), TestId(minutes), false, speedTenths, accuracyPercent);
        return {};
    }
    std::optional<std::int64_t> BestTest(InputMode mode, int minutes,
                                         Utils::Problems& problems) override
    {
        std::optional<std::int64_t> best = session_.BestTest(mode, minutes, problems);
        try {
            const auto history = store_.ReadHistory(History::Use::Looked, problems);
            const auto kept =
                history ? history->BestResult(TestTrackName(mode), TestId(minutes)) : std::nullopt;
            if (kept)
                best = std::max(best.value_or(kept->speedTenths), kept->speedTenths);
        } catch (const std::exception& e) {
            problems.push_back(Utils::ErrorProblem(e.what()));
        }
        return best;
    }
    bool Kept() const override { return true; }

private:
    // The write's problems reach the user through the run store, as a run's do.
    void Record(const std::string& track, const std::string& lessonId, bool passed,
                std::int64_t speedTenths, double accuracyPercent)
    {
        History::LessonResult result;
        result.track = track;
        result.lessonId = lessonId;
        result.passed = passed;
        result.speedTenths = speedTenths;
        result.accuracyPercent = accuracyPercent;
        store_.RecordLesson(std::move(result));
    }

    Utils::RunStore& store_;
    SessionProgress session_; // this session's attempts, written or on their way
};

} // namespace

std::unique_ptr<Progress> UsersProgress(Utils::RunStore& store)
{
    return std::make_unique<HistoryProgress>(store);
}

} // namespace Course
