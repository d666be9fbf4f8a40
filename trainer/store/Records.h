// The practice record log: the pieces that tests call without a window.
#pragma once
#include "core/DrillEvents.h"
#include "store/Problem.h"

#include <QDateTime>
#include <QLocale>
#include <cstddef>
#include <string>
#include <vector>

namespace Utils {

// The first line of every log (CP932).
const std::string& RecordLogHeader();
// The header and the 100 most recent records.
constexpr std::size_t RecordLogMaxLines = 101;

// Field 1 of a record: the locale's short date, one blank and its long time without the time
// zone; the date alone at exactly 0:00:00. When the code page cannot hold the locale's text,
// the fixed form below instead.
// The format of field 1 in a locale: its short date, and with the time its long time without
// the time zone.
QString RecordTimeFormat(const QLocale& locale, bool withTime);
inline const QString FixedRecordTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
inline const QString FixedRecordDateFormat = QStringLiteral("yyyy/MM/dd");
std::string RecordTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());
// The record of a run, after its time text.
std::string RecordLine(const std::string& timeText, const RunSummary& run);
// The log after one more record: the header put in place, the record appended, the oldest
// records dropped beyond the limit.
std::vector<std::string> UpdatedRecordLog(std::vector<std::string> lines,
                                          const std::string& record);

// A user name that names a plain file in the program folder: no separator, no NUL, not "." or "..".
bool IsSafeUserName(const std::string& name);
// The program folder, the user name and ".csv".
std::string RecordLogPath();
// The path of one of the user's files: the data folder, the user name and `extension` (".csv",
// ".db", ".stats.txt"). Empty when IsSafeUserName refuses the name: no file is read, opened or
// created for such a name anywhere, and every file operation refuses an empty path.
std::string UserFilePath(const std::string& extension);

// SaveTypingRecord with the time of the record given.
[[nodiscard]] Problems SaveTypingRecordAt(const QDateTime& when, const RunSummary& run);

} // namespace Utils
