// A lesson's verdict without a window: the pass bar of accuracy and speed, the exact speed of the
// typing's own time, and where the learner goes on.
#include "core/Course.h"

#include <gtest/gtest.h>

namespace {

// One run and the verdict expected of it. Stages and lessons count from 0. The name becomes the
// suffix of the test's name, so it must be unique and hold only letters, digits or underscores.
struct VerdictCase {
    const char* name;
    Course::LessonPlace place;
    // Misses come on top of typeCount: 2400 keystrokes with 100 misses are 2500 in all, an
    // accuracy of 96 %.
    std::int32_t typeCount, missCount, elapsedSec;
    // Milliseconds of typing. When it is above 0 it decides the speed, so 2'400'001 fails although
    // elapsedSec still says 2400; at 0 the speed comes from elapsedSec.
    std::int64_t typedMs;
    bool passed;
    // Ten times the keystrokes a minute, rounded down, so a speed just under the target can't be
    // rounded up to it.
    std::int64_t speedTenths;
    // Empty when no lesson follows, which is so only after the last lesson of the last stage.
    std::optional<Course::LessonPlace> next;
};

class LessonVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(LessonVerdict, PassBarSpeedAndWhereToGoOn)
{
    const VerdictCase& c = GetParam();
    const Course::Verdict v = Course::JudgeLesson(InputMode::Romaji, c.place, c.typeCount,
                                                  c.missCount, c.elapsedSec, c.typedMs);
    EXPECT_EQ(v.passed, c.passed);
    EXPECT_EQ(v.speedTenths, c.speedTenths);
    // Worked out again from the two counts. A case needs at least one keystroke or miss, since 0 /
    // 0 gives NaN, which equals nothing.
    EXPECT_DOUBLE_EQ(v.accuracyPercent, 100.0 * c.typeCount / (c.typeCount + c.missCount));
    // Fatal on a mismatch, because the next check reads v.next, which must not be empty there.
    ASSERT_EQ(v.next.has_value(), c.next.has_value());
    if (c.next)
        EXPECT_TRUE(*v.next == *c.next) << v.next->stage << "-" << v.next->lesson;
}

// The first romaji stage asks for 96 % and its target speed; 2,400 keystrokes in 40 minutes of
// typing are exactly 60 a minute.
const std::size_t Last = Course::Plan(InputMode::Romaji).size() - 1;
// Read from the plan, so most cases follow a changed target. The 60-second case for stage 0 types
// a fixed 120 a minute and passes only while the target is no higher.
const int Target = Course::Plan(InputMode::Romaji)[0].targetKpm;
// With a target of 60 this is 2400, and a 24th of it is 100 misses: 2400 / 2500 is exactly 96 %.
// The 24th comes out even only for a target divisible by 3. For others it rounds down and the
// accuracy lies just above the bar, yet one more miss still falls below it.
const std::int32_t AtTarget = Target * 40; // keystrokes in 40 minutes at the target

// The first two cases stand on either side of the accuracy bar, at full speed. One millisecond
// more turns a target of 60 into 2400 * 600'000 / 2'400'001 = 599.9998 tenths, cut to 599, and
// fails without a single miss. A failed run leads back to its own place. A passed one leads to the
// next lesson, or from a stage's last lesson to lesson 0 of the next stage. Without typed
// milliseconds, 120 keystrokes in 60 seconds make 1200 tenths.
INSTANTIATE_TEST_SUITE_P(Runs, LessonVerdict,
                         ::testing::Values(VerdictCase{"AtTheBarPassesToTheNextLesson",
                                                       {0, 0},
                                                       AtTarget,
                                                       AtTarget / 24,
                                                       2400,
                                                       2'400'000,
                                                       true,
                                                       Target * 10,
                                                       Course::LessonPlace{0, 1}},
                                           VerdictCase{"OneMissTooManyRepeatsTheLesson",
                                                       {0, 1},
                                                       AtTarget,
                                                       AtTarget / 24 + 1,
                                                       2400,
                                                       2'400'000,
                                                       false,
                                                       Target * 10,
                                                       Course::LessonPlace{0, 1}},
                                           VerdictCase{"AMillisecondTooSlowRepeatsTheLesson",
                                                       {0, 0},
                                                       AtTarget,
                                                       0,
                                                       2400,
                                                       2'400'001,
                                                       false,
                                                       Target * 10 - 1,
                                                       Course::LessonPlace{0, 0}},
                                           VerdictCase{"TheLastLessonOfAStageLeadsToTheNextStage",
                                                       {0, Course::LessonsPerStage - 1},
                                                       AtTarget,
                                                       0,
                                                       2400,
                                                       2'400'000,
                                                       true,
                                                       Target * 10,
                                                       Course::LessonPlace{1, 0}},
                                           VerdictCase{"WithoutTypedTimeTheClocksSecondsCount",
                                                       {0, 0},
                                                       120,
                                                       0,
                                                       60,
                                                       0,
                                                       true,
                                                       1200,
                                                       Course::LessonPlace{0, 1}},
                                           VerdictCase{"TheTracksLastLessonLeadsNowhere",
                                                       {Last, Course::LessonsPerStage - 1},
                                                       20000,
                                                       0,
                                                       60,
                                                       60'000,
                                                       true,
                                                       200000,
                                                       std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
