// Reading the practice record log back for the records window: every record with its speed and
// accuracy, whatever locale wrote its time, and lines that cannot be read kept as they are.
#pragma once
#include <QDateTime>
#include <QLocale>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Utils {

struct RecordEntry {
    std::string line;              // the line as read (CP932)
    bool readable = false;         // five fields, the counts in decimal
    std::string timeText;          // field 1 as written
    std::optional<QDateTime> when; // field 1 read back; nothing when no known format fits
    std::string questTitle;
    std::int32_t missCount = 0;
    std::int32_t elapsedSec = 0;
    std::int32_t typeCount = 0;

    std::int64_t SpeedTenths() const;
    std::optional<double> AccuracyPercent() const;
};

// Field 1 of a record read back: the time text of the given locales first, then of every locale
// the program may have run under. Nothing when no format fits.
std::optional<QDateTime> ReadRecordTime(const std::string& timeText,
                                        const std::vector<QLocale>& first = {});

// The records of a log's lines, oldest first; the header line (the first line) is left out.
std::vector<RecordEntry> ReadRecordLog(const std::vector<std::string>& lines);

// The records of the user's log; an absent log gives none. Throws LorvanError when the log
// exists but cannot be read.
std::vector<RecordEntry> LoadRecordLog();

// A speed in tenths as the result line writes it: "230.7", "60".
std::string SpeedText(std::int64_t tenths);

} // namespace Utils
