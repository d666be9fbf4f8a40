// Course progress in the learner's history database, or in the session's memory.
#include "store/CourseProgress.h"

#include <algorithm>
#include <cstdio>
#include <map>

#if __has_include("store/History.h")
#include "store/History.h"
#define LORVAN_COURSE_HISTORY 1
#endif

namespace Course {

std::string TrackName(InputMode track) { return std::string(NameOf(track)); }

std::string LessonId(std::size_t stage, int lesson)
{
    char id[32];
    std::snprintf(id, sizeof id, "%02zu-%d", stage + 1, lesson + 1);
    return id;
}

std::string TestTrackName(InputMode mode) { return TrackName(mode) + "-test"; }
std::string TestId(int minutes) { return std::to_string(minutes) + "min"; }

namespace {

// The lessons passed in this session: what the course shows when there is no history to keep
// them in.
class SessionProgress : public Progress {
public:
    std::set<std::string> PassedLessons(InputMode track, Utils::Problems&) override
    {
        return passed_[TrackName(track)];
    }
    Utils::Problems RecordLesson(InputMode track, const std::string& lessonId, bool passed,
                                 std::int64_t, double) override
    {
        if (passed)
            passed_[TrackName(track)].insert(lessonId);
        return {};
    }
    Utils::Problems RecordTest(InputMode mode, int minutes, std::int64_t speedTenths,
                               double) override
    {
        auto& best = best_[TestTrackName(mode) + TestId(minutes)];
        best = std::max(best, speedTenths);
        return {};
    }
    std::optional<std::int64_t> BestTest(InputMode mode, int minutes, Utils::Problems&) override
    {
        const auto found = best_.find(TestTrackName(mode) + TestId(minutes));
        return found == best_.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    }
    bool Kept() const override { return false; }

private:
    std::map<std::string, std::set<std::string>> passed_;
    std::map<std::string, std::int64_t> best_;
};

#ifdef LORVAN_COURSE_HISTORY
// Opens the database for each question and closes it again, as every other user of it does.
class HistoryProgress : public Progress {
public:
    std::set<std::string> PassedLessons(InputMode track, Utils::Problems& problems) override
    {
        try {
            const auto db = History::Database::Open(
                History::HistoryPath(), History::Database::Access::ReadOnly, notices_, problems);
            return db ? db->PassedLessons(TrackName(track)) : std::set<std::string>{};
        } catch (const std::exception& e) {
            problems.push_back(Utils::ErrorProblem(e.what()));
            return {};
        }
    }
    Utils::Problems RecordLesson(InputMode track, const std::string& lessonId, bool passed,
                                 std::int64_t speedTenths, double accuracyPercent) override
    {
        return Record(TrackName(track), lessonId, passed, speedTenths, accuracyPercent);
    }
    Utils::Problems RecordTest(InputMode mode, int minutes, std::int64_t speedTenths,
                               double accuracyPercent) override
    {
        return Record(TestTrackName(mode), TestId(minutes), false, speedTenths, accuracyPercent);
    }
    std::optional<std::int64_t> BestTest(InputMode mode, int minutes,
                                         Utils::Problems& problems) override
    {
        try {
            const auto db = History::Database::Open(
                History::HistoryPath(), History::Database::Access::ReadOnly, notices_, problems);
            if (!db)
                return std::nullopt;
            const auto best = db->BestResult(TestTrackName(mode), TestId(minutes));
            return best ? std::optional<std::int64_t>(best->speedTenths) : std::nullopt;
        } catch (const std::exception& e) {
            problems.push_back(Utils::ErrorProblem(e.what()));
            return std::nullopt;
        }
    }
    bool Kept() const override { return true; }

private:
    Utils::Problems Record(const std::string& track, const std::string& lessonId, bool passed,
                           std::int64_t speedTenths, double accuracyPercent)
    {
        Utils::Problems problems;
        const auto db = History::Database::Open(
            History::HistoryPath(), History::Database::Access::ReadWrite, notices_, problems);
        if (!db)
            return problems;
        History::LessonResult result;
        result.track = track;
        result.lessonId = lessonId;
        result.passed = passed;
        result.speedTenths = speedTenths;
        result.accuracyPercent = accuracyPercent;
        for (auto& p : db->RecordLesson(result))
            problems.push_back(std::move(p));
        return problems;
    }

    History::Notices notices_;
};
#endif

} // namespace

std::unique_ptr<Progress> UsersProgress()
{
#ifdef LORVAN_COURSE_HISTORY
    return std::make_unique<HistoryProgress>();
#else
    return std::make_unique<SessionProgress>();
#endif
}

} // namespace Course
