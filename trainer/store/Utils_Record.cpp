// The practice record log.
#include "store/Records.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <exception>

namespace Utils {

namespace {

// Windows' long time carries no time zone, and a zone name need not fit the code page.
QString WithoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

bool IsMidnight(const QTime& time)
{
    return time.hour() == 0 && time.minute() == 0 && time.second() == 0;
}

Problem RecordError(const std::exception& e)
{
    std::string text = e.what();
    // The system's reason, when it gave one: the user name is rarely the cause.
    if (const auto* file = dynamic_cast<const FileError*>(&e); file && file->systemError != 0)
        text += "\r\n" + SystemReason(file->systemError);
    return ErrorProblem(Cp932::Tr("Store", "タイピング記録中のエラー。\r\n\r\nユーザー名( ") +
                        UserName + Cp932::Tr("Store", " )が不適切な可能性があります。") +
                        "\r\n\r\n" + text);
}

// Throws when the log's path must not be written: a name that leaves the folder. (A link at the
// log's name is refused by the write itself.)
void CheckLogPath(const std::string& path)
{
    if (IsSafeUserName(UserName))
        return;
    throw LorvanError(FormatText(Cp932::Tr("Store", "ファイル %s を作成できません"), path));
}

} // namespace

const std::string& RecordLogHeader()
{
    static const std::string header =
        Cp932::Text("記録日時\t問題タイトル\tタイプミス数\tタイピング時間(秒)\t打数");
    return header;
}

QString RecordTimeFormat(const QLocale& locale, bool withTime)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (withTime)
        format += QLatin1Char(' ') + WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    return format;
}

std::string RecordTimeText(const QDateTime& when, const QLocale& locale)
{
    const bool withTime = !IsMidnight(when.time());
    const QString text = locale.toString(when, RecordTimeFormat(locale, withTime));
    const std::string bytes = Cp932::FromUnicode(text);
    if (Cp932::ToUnicode(bytes) == text)
        return bytes;
    // A locale whose date or time the code page cannot hold would leave "?" for good: the
    // Japanese form keeps the record's time readable instead.
    return Cp932::FromUnicode(
        QLocale::c().toString(when, withTime ? FixedRecordTimeFormat : FixedRecordDateFormat));
}

std::string RecordLine(const std::string& timeText, const RunSummary& run)
{
    return timeText + "\t" + run.questTitle + "\t" + std::to_string(run.missCount) + "\t" +
           std::to_string(run.elapsedSec) + "\t" + std::to_string(run.typeCount);
}

std::vector<std::string> UpdatedRecordLog(std::vector<std::string> lines, const std::string& record)
{
    if (lines.empty())
        lines.push_back(RecordLogHeader());
    lines.front() = RecordLogHeader();
    lines.push_back(record);
    if (lines.size() > RecordLogMaxLines) {
        const auto surplus = static_cast<std::ptrdiff_t>(lines.size() - RecordLogMaxLines);
        lines.erase(lines.begin() + 1, lines.begin() + 1 + surplus);
    }
    return lines;
}

bool IsSafeUserName(const std::string& name)
{
    if (name == "." || name == "..")
        return false;
    // "/" and NUL are never trail bytes; a reverse solidus is a separator only as a character.
    if (name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A character that the code page cannot hold arrives as "?": every such name would share
        // one log with every other.
        if (c == '\\' || c == '?')
            return false;
        if (Cp932::IsLeadByte(c))
            ++i;
    }
    return true;
}

std::string RecordLogPath() { return DataFile(UserName + ".csv"); }

std::string UserFilePath(const std::string& extension)
{
    return IsSafeUserName(UserName) ? DataFile(UserName + extension) : std::string();
}

Problems SaveTypingRecordAt(const QDateTime& when, const RunSummary& run)
{
    if (CdrMode)
        return {};
    const std::string record = RecordLine(RecordTimeText(when), run);
    try {
        const std::string path = RecordLogPath();
        CheckLogPath(path);
        // Under the folder's lock: two copies finishing runs at the same moment both keep theirs.
        // A NUL in the log (outside damage) is kept with its line: the update never drops what
        // follows it.
        TextFile::UpdateLines(
            path,
            [&](std::vector<std::string> lines) {
                return UpdatedRecordLog(std::move(lines), record);
            },
            TextFile::Nul::Kept);
    } catch (const std::exception& e) {
        return {RecordError(e)};
    }
    return {};
}

Problems SaveTypingRecord(const RunSummary& run)
{
    return SaveTypingRecordAt(QDateTime::currentDateTime(), run);
}

} // namespace Utils
