// The course menu.
#include "ui/CourseMenu.h"

#include "core/Text.h"
#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "store/CourseMaterial.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

QString LessonCaption(const Course::Stage& stage, int lesson)
{
    const QString number = QStringLiteral("レッスン%1").arg(lesson + 1);
    if (lesson == Course::LessonsPerStage - 1)
        return number + QStringLiteral("（復習）");
    if (lesson == 0 && !stage.newKeys.empty()) {
        QStringList keys;
        for (const char k : stage.newKeys)
            keys << Cp932::ToUnicode(std::string(1, k));
        return number + QStringLiteral("（新しいキー: %1）").arg(keys.join(QLatin1Char(' ')));
    }
    return number;
}

QString StageCaption(std::size_t index, const Course::Stage& stage)
{
    return QStringLiteral("%1. %2（目標 %3打/分）")
        .arg(index + 1)
        .arg(Cp932::ToUnicode(stage.title))
        .arg(stage.targetKpm);
}

} // namespace

CourseMenu::CourseMenu(TForm1* form, QMenu* menu)
    : QObject(form), form_(form), progress_(Course::UsersProgress()), rng_(std::random_device{}())
{
    trackMenus_[0] = menu->addMenu(QStringLiteral("ローマ字入力(&R)"));
    trackMenus_[1] = menu->addMenu(QStringLiteral("カナ入力(&K)"));
    trackMenus_[0]->setObjectName(QStringLiteral("mnuCourseRomaji"));
    trackMenus_[1]->setObjectName(QStringLiteral("mnuCourseKana"));
    for (const InputMode track : AllInputModes) {
        FillTrack(track);
        // The marks are read when the menu opens: the history is opened only when needed.
        connect(trackMenus_[Index(track)], &QMenu::aboutToShow, this,
                [this, track] { ShowMarks(track); });
    }
    form_->Engine().AddListener(this);
}

CourseMenu::~CourseMenu() = default;

void CourseMenu::FillTrack(InputMode track)
{
    const auto& plan = Course::Plan(track);
    for (std::size_t s = 0; s < plan.size(); ++s) {
        QMenu* stageMenu = trackMenus_[Index(track)]->addMenu(StageCaption(s, plan[s]));
        for (int l = 0; l < Course::LessonsPerStage; ++l) {
            QAction* item = stageMenu->addAction(LessonCaption(plan[s], l));
            item->setCheckable(true);
            item->setData(QString::fromStdString(Course::LessonId(s, l)));
            connect(item, &QAction::triggered, this,
                    [this, track, s, l] { ChooseLesson(track, s, l); });
        }
    }
}

void CourseMenu::ShowMarks(InputMode track)
{
    Utils::Problems problems;
    const std::set<std::string> passed = progress_->PassedLessons(track, problems);
    ShowProblems(problems);
    const auto& plan = Course::Plan(track);
    bool suggested = false;
    const auto stages = trackMenus_[Index(track)]->actions();
    for (int s = 0; s < stages.size() && s < static_cast<int>(plan.size()); ++s) {
        QMenu* stageMenu = stages[s]->menu();
        if (!stageMenu)
            continue;
        bool all = true;
        bool next = false;
        const auto lessons = stageMenu->actions();
        for (int l = 0; l < lessons.size(); ++l) {
            const bool done = passed.count(lessons[l]->data().toString().toStdString()) > 0;
            lessons[l]->setChecked(done);
            // The first lesson not passed yet is the one to take next.
            const bool isNext = !done && !suggested;
            suggested = suggested || isNext;
            next = next || isNext;
            QString caption = LessonCaption(plan[static_cast<std::size_t>(s)], l);
            lessons[l]->setText(isNext ? caption + QStringLiteral(" ← 次") : caption);
            all = all && done;
        }
        const QString caption = StageCaption(static_cast<std::size_t>(s), plan[s]);
        stageMenu->setTitle(all    ? QStringLiteral("✔ ") + caption
                            : next ? QStringLiteral("→ ") + caption
                                   : caption);
    }
}

const Course::Generator* CourseMenu::GeneratorOf(InputMode track)
{
    if (!material_) {
        Course::LoadedMaterial loaded = Course::LoadMaterial();
        ShowProblems(loaded.problems);
        material_ = std::move(loaded.material);
    }
    auto& generator = generators_[Index(track)];
    if (!generator)
        generator = std::make_unique<Course::Generator>(
            track, IsKana(track) ? Utils::KanaKeyMap : Utils::RomaKeyMap, *material_);
    return generator.get();
}

void CourseMenu::ChooseLesson(InputMode track, std::size_t stage, int lesson)
{
    const Course::Generator* generator = GeneratorOf(track);
    Course::Lesson made = generator->Make(stage, lesson, rng_, &previous_[Index(track)]);
    if (made.lines.empty()) {
        Dialogs::ShowInformation(Cp932::Text(
            "このレッスンを作る単語がありません。コースの単語リストを確かめてください。"));
        return;
    }
    previous_[Index(track)] = made;
    // A lesson is typed in its track's input mode: switched as a click on the mode's indicator
    // does, for this session.
    if (Utils::KanaMode != IsKana(track))
        form_->TempSetting(form_->PanKana);
    chosen_ = Chosen{track, stage, lesson, made.title};
    form_->LoadGeneratedQuest(made.title, made.lines);
}

std::optional<std::pair<std::size_t, int>> CourseMenu::NextLesson(InputMode track,
                                                                  std::size_t stage, int lesson)
{
    if (lesson + 1 < Course::LessonsPerStage)
        return std::make_pair(stage, lesson + 1);
    if (stage + 1 < Course::Plan(track).size())
        return std::make_pair(stage + 1, 0);
    return std::nullopt;
}

void CourseMenu::KeyJudged(const JudgedKey& key)
{
    if (running_)
        typedMs_ += key.msSincePrevious; // 0 for the run's first keystroke
}

void CourseMenu::RunStarted(const std::string& questTitle, InputMode mode)
{
    typedMs_ = 0;
    // Only a run of the lesson in hand, in its track's mode, counts for the course.
    running_.reset();
    if (chosen_ && chosen_->title == questTitle && chosen_->track == mode &&
        Utils::QuestTitle == questTitle)
        running_ = chosen_;
}

void CourseMenu::RunCompleted(const RunSummary& summary)
{
    if (!running_ || running_->title != summary.questTitle)
        return;
    const Chosen lesson = *running_;
    running_.reset();
    // After the window has shown the run's end: a box must not come inside the keystroke.
    QTimer::singleShot(0, this, [this, lesson, summary, ms = typedMs_] {
        Judge(lesson, summary, ms);
    });
}

void CourseMenu::Judge(const Chosen& lesson, const RunSummary& summary, std::int64_t typedMs)
{
    const Course::Stage& stage = Course::Plan(lesson.track)[lesson.stage];
    const double accuracy =
        Stats::AccuracyPercent(summary.typeCount, summary.missCount).value_or(0.0);
    // The exact speed: keystrokes over the time from the first to the last (a run of a single
    // keystroke, or one typed within a millisecond, by the clock's seconds).
    const std::int64_t tenths =
        typedMs > 0 ? std::int64_t(summary.typeCount) * 600'000 / typedMs
                    : Utils::SpeedTenths(summary.typeCount, summary.elapsedSec);
    const bool passed = Course::Passed(stage, accuracy, double(tenths) / 10.0);
    ShowProblems(progress_->RecordLesson(
        lesson.track, Course::LessonId(lesson.stage, lesson.lesson), passed, tenths, accuracy));
    const QString result = QStringLiteral("正確さ %1%、速さ %2打/分")
                               .arg(accuracy, 0, 'f', 1)
                               .arg(double(tenths) / 10.0, 0, 'f', 1);
    if (!passed) {
        Dialogs::ShowInformation(Cp932::FromUnicode(
            QStringLiteral("今回は%1でした。合格には正確さ %2%以上と %3打/分以上が要ります。"
                           "もう一度 F5 で新しいレッスンを始めます。")
                .arg(result)
                .arg(Course::PassAccuracy, 0, 'f', 0)
                .arg(stage.targetKpm)));
        ChooseLesson(lesson.track, lesson.stage, lesson.lesson);
        return;
    }
    const auto next = NextLesson(lesson.track, lesson.stage, lesson.lesson);
    if (!next) {
        Dialogs::ShowInformation(Cp932::FromUnicode(
            QStringLiteral("合格です（%1）。このコースの最後のレッスンでした。").arg(result)));
        return;
    }
    const Course::Stage& nextStage = Course::Plan(lesson.track)[next->first];
    Dialogs::ShowInformation(
        Cp932::FromUnicode(QStringLiteral("合格です（%1）。次は %2. %3 の%4です。F5 で始めます。")
                               .arg(result)
                               .arg(next->first + 1)
                               .arg(Cp932::ToUnicode(nextStage.title))
                               .arg(LessonCaption(nextStage, next->second))));
    ChooseLesson(lesson.track, next->first, next->second);
}
