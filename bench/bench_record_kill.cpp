// The record log under kill -9: a child process saves records one after another and is killed at
// random moments, mostly in the middle of a write. Reports the records that were saved (the save
// returned) but are missing from the log, logs that no longer read as a log, and stray files left
// beside it, right after each kill and after the next write.
//
//   bench_record_kill [kills=100] [folder]
#include "TestSupport.h"
#include "platform/TextFile.h"
#include "store/Records.h"
#include "store/Utils.h"
#include "support/KillWhileWriting.h"
#include "ui/ProblemBoxes.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// In the child: save records numbered from `first` on, telling the parent of each one saved.
[[noreturn]] void SaveForEver(int first, int ackFd)
{
    BoxRecorder boxes;
    RunSummary run;
    run.questTitle = "kill";
    for (int n = first;; ++n) {
        run.typeCount = n;
        Bench::Begin(ackFd, n);
        ShowProblems(Utils::SaveTypingRecordAt(QDateTime::currentDateTime(), run));
        if (!boxes.boxes.empty())
            _exit(3);
        Bench::Acknowledge(ackFd, n);
    }
}

QStringList Strays(const std::string& folder)
{
    QStringList strays;
    for (const QString& name : QDir(Q(folder)).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot))
        if (name != "Env" && name != "Quest" && name != "Lorvan.csv")
            strays << name;
    return strays;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int kills = argc > 1 ? std::atoi(argv[1]) : 100;
    TempProgramFolder folder;

    int acknowledged = 0; // the last record number whose save returned
    int lost = 0, brokenLogs = 0, straysAfterKill = 0, straysAfterNextWrite = 0, killsMidWrite = 0;
    const bool ran = Bench::KillWhileWriting(kills, 40000, SaveForEver, [&](int k, int lastAck) {
        // Every acknowledged record among the newest hundred is in the log, in order; a record
        // whose save was cut short may be there too, as the next number, and has then pushed the
        // oldest acknowledged one out of the hundred.
        const auto lines = TextFile::SplitLines(folder.Read("Lorvan.csv"));
        const bool headerOk = !lines.empty() && lines[0] == Utils::RecordLogHeader();
        std::vector<int> numbers;
        for (size_t i = 1; i < lines.size(); ++i)
            numbers.push_back(std::atoi(lines[i].substr(lines[i].rfind('\t') + 1).c_str()));
        if (!headerOk || lines.size() > Utils::RecordLogMaxLines)
            ++brokenLogs;
        const int newest = numbers.empty() ? 0 : numbers.back();
        if (newest == lastAck + 1)
            ++killsMidWrite; // killed after the rename, before the save returned
        for (int want = std::max(1, std::max(lastAck, newest) - 99); want <= lastAck; ++want)
            if (std::find(numbers.begin(), numbers.end(), want) == numbers.end())
                ++lost;
        acknowledged = std::max(lastAck, newest);
        const QStringList strays = Strays(folder.Path());
        if (!strays.isEmpty()) {
            ++straysAfterKill;
            std::printf("after kill %d: %s\n", k, strays.join(' ').toLocal8Bit().constData());
        }
        return acknowledged;
    });
    if (!ran)
        return 1;
    // One more write, as the next run of the program would make.
    {
        BoxRecorder boxes;
        RunSummary run;
        run.questTitle = "after";
        ShowProblems(Utils::SaveTypingRecordAt(QDateTime::currentDateTime(), run));
        straysAfterNextWrite = Strays(folder.Path()).size();
    }
    std::printf("kills=%d records_saved=%d records_lost=%d broken_logs=%d "
                "kills_leaving_a_temporary=%d strays_after_next_write=%d "
                "kills_after_rename_before_return=%d\n",
                kills, acknowledged, lost, brokenLogs, straysAfterKill, straysAfterNextWrite,
                killsMidWrite);
    return lost == 0 && brokenLogs == 0 && straysAfterNextWrite == 0 ? 0 : 1;
}
