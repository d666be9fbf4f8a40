// Reading the practice record log back for the records window.
#include "store/RecordLog.h"

#include "core/Stats.h"
#include "store/Records.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdlib>

namespace Utils {

namespace {

struct TimeFormat {
    QLocale locale;
    QString withTime;
    QString dateOnly;
};

TimeFormat FormatOf(const QLocale& locale)
{
    return {locale, RecordTimeFormat(locale, true), RecordTimeFormat(locale, false)};
}

// A format that writes month or day names or an am/pm text reads only with its own locale;
// a numeric one reads the same in every locale that has it.
bool UsesNames(const QString& format)
{
    static const QRegularExpression names(QStringLiteral("MMM|ddd|[aA]"));
    return names.match(format).hasMatch();
}

// The formats of the locales the program is most often run under, then of every other locale,
// each distinct format once.
const std::vector<TimeFormat>& KnownFormats()
{
    static const std::vector<TimeFormat> formats = [] {
        std::vector<TimeFormat> list;
        QSet<QString> seen;
        const auto add = [&](const QLocale& locale) {
            const TimeFormat f = FormatOf(locale);
            QString key = f.withTime;
            if (UsesNames(f.withTime))
                key += QLatin1Char('|') + locale.name();
            if (seen.contains(key))
                return;
            seen.insert(key);
            list.push_back(f);
        };
        add(QLocale::system());
        list.push_back({QLocale::c(), FixedRecordTimeFormat, FixedRecordDateFormat});
        seen.insert(FixedRecordTimeFormat);
        add(QLocale(QLocale::Japanese, QLocale::Japan));
        add(QLocale::c());
        add(QLocale(QLocale::English, QLocale::UnitedStates));
        add(QLocale(QLocale::English, QLocale::UnitedKingdom));
        for (const QLocale& locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
            add(locale);
        return list;
    }();
    return formats;
}

bool HasTwoDigitYear(const QString& format)
{
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// A two-digit year reads as 19yy; it is taken instead as the year with those last two digits
// that lies nearest the present, from 79 years back to 20 years ahead.
int CenturyShift(int parsedYear)
{
    const int now = QDate::currentDate().year();
    const int twoDigits = ((parsedYear % 100) + 100) % 100;
    int year = now - now % 100 + twoDigits;
    if (year > now + 20)
        year -= 100;
    else if (year < now - 79)
        year += 100;
    return year - parsedYear;
}

std::optional<QDateTime> ReadWith(const QString& text, const TimeFormat& f)
{
    QDateTime when = f.locale.toDateTime(text, f.withTime);
    if (!when.isValid()) {
        const QDate date = f.locale.toDate(text, f.dateOnly);
        if (!date.isValid())
            return std::nullopt;
        when = QDateTime(date, QTime(0, 0));
    }
    if (HasTwoDigitYear(f.withTime))
        when = when.addYears(CenturyShift(when.date().year()));
    return when;
}

std::optional<std::int32_t> ReadCount(const std::string& text)
{
    const auto value = Utils::ParseDigits(text, 10);
    if (!value || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// The locales the program is most often run under, at the head of KnownFormats.
constexpr std::size_t CommonFormats = 6;

std::optional<QDateTime> ReadTime(const std::string& timeText, const std::vector<QLocale>& first,
                                  QLocale* which, bool everyLocale = true)
{
    const QString text = Cp932::ToUnicode(timeText).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto attempt = [&](const TimeFormat& f) {
        auto when = ReadWith(text, f);
        if (when && which)
            *which = f.locale;
        return when;
    };
    for (const QLocale& locale : first)
        if (auto when = attempt(FormatOf(locale)))
            return when;
    const auto& known = KnownFormats();
    const std::size_t tried = everyLocale ? known.size() : std::min(CommonFormats, known.size());
    for (std::size_t i = 0; i < tried; ++i)
        if (auto when = attempt(known[i]))
            return when;
    return std::nullopt;
}

// A time that no locale reads costs a pass over every locale's format; after this many such
// lines in one log (a locale whose time text the code page cannot hold, say) only the formats
// already met and the common ones are tried, so the window still opens at once.
constexpr int FullSearches = 3;

} // namespace

std::int64_t RecordEntry::SpeedTenths() const { return Utils::SpeedTenths(typeCount, elapsedSec); }

std::optional<double> RecordEntry::AccuracyPercent() const
{
    return Stats::AccuracyPercent(typeCount, missCount);
}

std::optional<QDateTime> ReadRecordTime(const std::string& timeText,
                                        const std::vector<QLocale>& first)
{
    return ReadTime(timeText, first, nullptr);
}

std::vector<RecordEntry> ReadRecordLog(const std::vector<std::string>& lines)
{
    std::vector<RecordEntry> entries;
    // The locales that read earlier lines are tried first: a log holds one or two formats.
    std::vector<QLocale> found;
    int unreadTimes = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        RecordEntry e;
        e.line = lines[i];
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t tab = e.line.find('\t', start);
            fields.push_back(e.line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() == 5) {
            const auto miss = ReadCount(fields[2]);
            const auto sec = ReadCount(fields[3]);
            const auto type = ReadCount(fields[4]);
            if (miss && sec && type) {
                e.readable = true;
                e.timeText = fields[0];
                e.questTitle = fields[1];
                e.missCount = *miss;
                e.elapsedSec = *sec;
                e.typeCount = *type;
                QLocale which;
                e.when = ReadTime(e.timeText, found, &which, unreadTimes < FullSearches);
                if (!e.when)
                    ++unreadTimes;
                if (e.when && std::find(found.begin(), found.end(), which) == found.end())
                    found.push_back(which);
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<RecordEntry> LoadRecordLog()
{
    const std::string path = UserFilePath(".csv");
    if (!TextFile::FileExists(path))
        return {};
    return ReadRecordLog(TextFile::ReadLines(path));
}

std::string SpeedText(std::int64_t tenths)
{
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(std::abs(tenths % 10));
    return text;
}

} // namespace Utils
