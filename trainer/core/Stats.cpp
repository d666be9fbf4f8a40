// Per-key and per-unit practice statistics: the counts, the runs and their text.
#include "core/Stats.h"

#include "core/Text.h"

#include "core/KanaLayout.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace Stats {

namespace {

// Counts are halved beyond this, so every number keeps a bounded number of digits and the
// rates follow recent practice more than very old practice.
constexpr std::int64_t MaxCount = 1000000000;

// Converted once, on first use; later calls hand out the same string. Parse() accepts a file only
// when its first line equals this text byte for byte, so changing it makes files already written
// unreadable.
const std::string& Magic()
{
    static const std::string text = Cp932::Text("Lorvan 打鍵統計 1");
    return text;
}
const std::string& KeySection()
{
    static const std::string text = Cp932::Text("[キー]");
    return text;
}
const std::string& UnitSection()
{
    static const std::string text = Cp932::Text("[文字]");
    return text;
}
const std::string& RunSection()
{
    static const std::string text = Cp932::Text("[練習]");
    return text;
}
// The names come from the statsName of each InputModes row and are written into the file. Renaming
// one makes ModeNamed() miss it in existing files, and Parse() then rejects the whole file.
const std::string& ModeName(Mode mode)
{
    static const PerInputMode<std::string> names = [] {
        PerInputMode<std::string> n;
        for (const InputModeRow& row : InputModes)
            n[row.mode] = Cp932::Text(row.statsName);
        return n;
    }();
    return names[mode];
}
std::optional<Mode> ModeNamed(const std::string& text)
{
    for (const Mode mode : AllInputModes)
        if (text == ModeName(mode))
            return mode;
    return std::nullopt;
}

// Both cases of a letter are one key of the keyboard.
unsigned char KeyOf(const std::string& byte)
{
    if (byte.empty())
        return 0;
    const auto c = static_cast<unsigned char>(byte[0]);
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Printable ASCII without the space, and the half-width katakana that CP932 holds in one byte. The
// rest would be invisible, would split the line (a tab) or would be half of a two-byte character,
// so KeyField() writes it in hex.
bool IsShownAsItself(unsigned char c) { return (c > 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF); }

// A space gives "0x20" and a tab "0x09", while 'a' stays "a". ParseKeyField() must go on reading
// both forms.
std::string KeyField(unsigned char c)
{
    if (IsShownAsItself(c))
        return std::string(1, static_cast<char>(c));
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return hex;
}

// The length tells the two forms apart: a lone "0" is the key 0, and four characters starting with
// "0x" are a byte value. Both digits are checked before std::stoi, which would throw on text that
// is no number; two hex digits give 255 at most, so the cast loses nothing.
std::optional<unsigned char> ParseKeyField(const std::string& text)
{
    if (text.size() == 1 && IsShownAsItself(static_cast<unsigned char>(text[0])))
        return static_cast<unsigned char>(text[0]);
    if (text.size() == 4 && text.compare(0, 2, "0x") == 0 &&
        std::isxdigit(static_cast<unsigned char>(text[2])) &&
        std::isxdigit(static_cast<unsigned char>(text[3])))
        return static_cast<unsigned char>(std::stoi(text.substr(2), nullptr, 16));
    return std::nullopt;
}

std::optional<std::int64_t> ParseCount(const std::string& text)
{
    // The largest 64-bit count has 19 digits, so 18 digits of any value fit, and the sum of two
    // such counts in Count::Add() still does.
    return Utils::ParseDigits(text, 18);
}

// Empty fields are kept: n tabs give n + 1 fields. A run line with an empty title therefore still
// has the six fields Parse() asks for, the last one being "".
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += fields[i];
    }
    return line;
}

// The order of these four fields is the one ParseCountFields() reads back; change both together.
std::string CountFields(const Count& c)
{
    return std::to_string(c.strokes) + "\t" + std::to_string(c.misses) + "\t" +
           std::to_string(c.timed) + "\t" + std::to_string(c.totalMs);
}

// Reads f[first] to f[first + 3] without a bounds check, so the caller must test the number of
// fields first; Parse() demands six and passes 2. Misses and timed strokes are subsets of the
// strokes, so a line where either is larger is refused.
std::optional<Count> ParseCountFields(const std::vector<std::string>& f, size_t first)
{
    Count c;
    const auto strokes = ParseCount(f[first]);
    const auto misses = ParseCount(f[first + 1]);
    const auto timed = ParseCount(f[first + 2]);
    const auto totalMs = ParseCount(f[first + 3]);
    if (!strokes || !misses || !timed || !totalMs || *misses > *strokes || *timed > *strokes)
        return std::nullopt;
    c.strokes = *strokes;
    c.misses = *misses;
    c.timed = *timed;
    c.totalMs = *totalMs;
    return c;
}

bool IsValidTime(const std::string& text)
{
    return QDateTime::fromString(QString::fromLatin1(text.c_str()), Qt::ISODate).isValid();
}

// Ranks by miss rate, highest first, and returns at most n entries. Entries without a miss or with
// fewer than MinStrokesForRate strokes are removed first, so the result may be shorter than n or
// empty.
std::vector<WeakSpot> Weakest(std::vector<WeakSpot> spots, std::size_t n)
{
    spots.erase(std::remove_if(spots.begin(), spots.end(),
                               [](const WeakSpot& s) {
                                   return s.count.misses == 0 ||
                                          s.count.strokes < MinStrokesForRate;
                               }),
                spots.end());
    std::sort(spots.begin(), spots.end(), [](const WeakSpot& a, const WeakSpot& b) {
        // a.misses / a.strokes > b.misses / b.strokes, without rounding; the products of two
        // counts of up to 18 digits (a hand-edited file) need 128 bits.
        const __int128 left = static_cast<__int128>(a.count.misses) * b.count.strokes;
        const __int128 right = static_cast<__int128>(b.count.misses) * a.count.strokes;
        if (left != right)
            return left > right;
        // At equal rates, such as 2 of 20 and 4 of 40, the one with more misses comes first. The
        // name settles what is left, so that the order does not depend on how the input was
        // ordered.
        if (a.count.misses != b.count.misses)
            return a.count.misses > b.count.misses;
        return a.name < b.name;
    });
    if (spots.size() > n)
        spots.resize(n);
    return spots;
}

} // namespace

// Cuts a title to MaxTitleBytes without splitting a two-byte character: the walk goes character by
// character and stops before the one that would pass the limit. Cutting a title twice gives the
// same result as cutting it once.
std::string KeptTitle(const std::string& title)
{
    size_t end = 0;
    while (end < title.size()) {
        const size_t step = Cp932::IsLeadByte(static_cast<unsigned char>(title[end])) ? 2 : 1;
        if (end + step > MaxTitleBytes)
            break;
        end += step;
    }
    // A title ending in a lone lead byte takes the walk one past its end, for example from 4 to 6
    // in a title of 5 bytes; the minimum brings it back.
    return title.substr(0, std::min(end, title.size()));
}

void Count::Add(const Count& other)
{
    strokes += other.strokes;
    misses += other.misses;
    timed += other.timed;
    totalMs += other.totalMs;
    // All four numbers are halved together, which keeps the miss rate and the mean interval nearly
    // unchanged. With 1000000001 strokes and 50000001 misses, 500000000 and 25000000 remain.
    // Rounding down alike also keeps misses and timed no larger than strokes.
    if (strokes > MaxCount || totalMs > MaxCount * MaxIntervalMs) {
        strokes /= 2;
        misses /= 2;
        timed /= 2;
        totalMs /= 2;
    }
}

std::int64_t RunTotals::SpeedTenths() const { return Utils::SpeedTenths(typeCount, elapsedSec); }

// Here typeCount holds the correct strokes alone, unlike Count::strokes, which includes the
// misses: 95 typed and 5 missed give 95.0. A run without any stroke has no accuracy rather than 0.
std::optional<double> AccuracyPercent(std::int64_t typeCount, std::int64_t missCount)
{
    if (typeCount + missCount <= 0)
        return std::nullopt;
    return 100.0 * double(typeCount) / double(typeCount + missCount);
}

void Table::AddKey(const JudgedKey& key)
{
    const Mode mode = key.mode;
    Count c;
    c.strokes = 1;
    c.misses = key.hit ? 0 : 1;
    // Only a hit with a positive interval is timed, so the mean is totalMs / timed, not totalMs /
    // strokes. The cap keeps one long pause from outweighing many ordinary strokes.
    if (key.hit && key.msSincePrevious > 0) {
        c.timed = 1;
        c.totalMs = std::min(key.msSincePrevious, MaxIntervalMs);
    }
    // A miss is charged to the key that should have been struck: pressing 's' where 'a' was
    // expected adds one stroke and one miss to 'a' and nothing to 's'.
    keys_[mode][KeyOf(key.hit ? key.pressed : key.expected)].Add(c);
    // A unit is a piece of one line: a tab or a line break would be a fault of the caller and
    // would break the file's fields.
    if (!key.unit.empty() && key.unit.size() <= MaxUnitBytes &&
        key.unit.find_first_of(std::string("\t\r\n\0", 4)) == std::string::npos)
        units_[mode][key.unit].Add(c);
}

// Adds the counts and appends the other table's runs behind this one's. As AddRun() drops runs
// from the front, the other table should be the one with the newer runs.
void Table::Merge(const Table& other)
{
    for (const Mode mode : {Romaji, Kana}) {
        for (size_t k = 0; k < 256; ++k)
            if (!other.keys_[mode][k].Empty())
                keys_[mode][k].Add(other.keys_[mode][k]);
        for (const auto& [unit, count] : other.units_[mode])
            units_[mode][unit].Add(count);
        // Trimmed only after all units are added, so that a unit is judged by its combined strokes
        // and not dropped for being rare in one of the two tables.
        TrimUnits(mode);
    }
    for (const auto& run : other.runs_)
        AddRun(run);
}

void Table::AddRun(RunTotals run)
{
    // Titles are cut before they are stored, which is why CompareRun() cuts the title it looks for
    // in the same way.
    run.questTitle = KeptTitle(run.questTitle);
    runs_.push_back(std::move(run));
    while (runs_.size() > MaxRuns)
        runs_.erase(runs_.begin());
}

bool Table::Empty() const
{
    if (!runs_.empty())
        return false;
    for (const Mode mode : {Romaji, Kana}) {
        if (!units_[mode].empty())
            return false;
        for (const auto& c : keys_[mode])
            if (!c.Empty())
                return false;
    }
    return true;
}

// Removes the units with the fewest strokes until MaxUnitsPerMode are left; among equals the name
// that sorts first goes first. AddKey() does not call this, so a table may exceed the limit until
// it is merged or parsed.
void Table::TrimUnits(Mode mode)
{
    auto& units = units_[mode];
    if (units.size() <= MaxUnitsPerMode)
        return;
    // The names are copied, because erasing a unit destroys the string the map holds.
    std::vector<std::pair<std::int64_t, std::string>> order;
    for (const auto& [unit, count] : units)
        order.emplace_back(count.strokes, unit);
    std::sort(order.begin(), order.end());
    for (size_t i = 0; units.size() > MaxUnitsPerMode; ++i)
        units.erase(order[i].second);
}

// Looks through both modes together. The strict comparison lets the first unit found win a tie, so
// with equal strokes a Romaji unit goes before a Kana one. Does nothing when there are no units.
void Table::DropLeastPractisedUnit()
{
    std::optional<std::pair<Mode, std::string>> least;
    std::int64_t fewest = 0;
    for (const Mode mode : {Romaji, Kana})
        for (const auto& [unit, count] : units_[mode])
            if (!least || count.strokes < fewest) {
                least = std::make_pair(mode, unit);
                fewest = count.strokes;
            }
    if (least)
        units_[least->first].erase(least->second);
}

void Table::DropOldestRun()
{
    if (!runs_.empty())
        runs_.erase(runs_.begin());
}

// Builds the file's text in the layout Parse() reads. The explanatory lines and column heads must
// start with "//", since Parse() would otherwise take them for data and reject the file.
std::vector<std::string> Table::Lines() const
{
    std::vector<std::string> lines;
    lines.push_back(Magic());
    lines.push_back(
        Cp932::Text("// Lorvan の練習の統計です。記録を保存する設定のとき、最後まで打った"
                    "練習ごとに書き足されます。"));
    lines.push_back(Cp932::Text("// ミス率 = ミス数 / 打鍵数。間隔合計は、正しく打ったキーの前の間"
                                "(ミリ秒、長い休みは2秒まで)の合計です。"));
    lines.push_back(KeySection());
    lines.push_back(Cp932::Text("// 入力\tキー\t打鍵数\tミス数\t計時数\t間隔合計(ms)"));
    for (const Mode mode : {Romaji, Kana})
        for (size_t k = 0; k < 256; ++k)
            if (!keys_[mode][k].Empty())
                lines.push_back(ModeName(mode) + "\t" + KeyField(static_cast<unsigned char>(k)) +
                                "\t" + CountFields(keys_[mode][k]));
    lines.push_back(UnitSection());
    lines.push_back(Cp932::Text("// 入力\t文字\t打鍵数\tミス数\t計時数\t間隔合計(ms)"));
    for (const Mode mode : {Romaji, Kana}) {
        // Sorted in a copy, most practised first and then by name, so that equal tables give equal
        // text however units_ orders its entries.
        std::vector<std::pair<std::string, Count>> units(units_[mode].begin(), units_[mode].end());
        std::sort(units.begin(), units.end(), [](const auto& a, const auto& b) {
            return a.second.strokes != b.second.strokes ? a.second.strokes > b.second.strokes
                                                        : a.first < b.first;
        });
        for (const auto& [unit, count] : units)
            lines.push_back(ModeName(mode) + "\t" + unit + "\t" + CountFields(count));
    }
    lines.push_back(RunSection());
    lines.push_back(Cp932::Text("// 日時\t入力\t打数\tミス数\t時間(秒)\t問題タイトル"));
    // Runs keep their stored order, oldest first, which Parse() restores by adding them one after
    // another. Only whole seconds are written; elapsedMs does not survive saving.
    for (const auto& run : runs_)
        lines.push_back(
            Join({run.when, ModeName(run.mode), std::to_string(run.typeCount),
                  std::to_string(run.missCount), std::to_string(run.elapsedSec), run.questTitle}));
    return lines;
}

std::vector<std::string> Table::Serialize() const
{
    std::vector<std::string> lines = Lines();
    size_t bytes = 0;
    // Two bytes are added per line for its line end, so the limit applies to the file and not just
    // to the text.
    for (const auto& line : lines)
        bytes += line.size() + 2;
    if (bytes <= MaxFileBytes)
        return lines;
    // Only a very unusual practice gets here (hundreds of long units): the least practised
    // units go first, then the oldest runs.
    Table smaller = *this;
    // Works on the copy, so the table in memory keeps everything. Runs are touched only once no
    // unit is left in either mode, and the loop gives up when just the key counts and headings
    // remain.
    while (bytes > MaxFileBytes) {
        bool unitsLeft = false;
        for (const Mode mode : {Romaji, Kana})
            unitsLeft = unitsLeft || !smaller.units_[mode].empty();
        if (unitsLeft)
            smaller.DropLeastPractisedUnit();
        else if (!smaller.runs_.empty())
            smaller.DropOldestRun();
        else
            break;
        bytes = 0;
        // Recounted from scratch; each pass removes at least one line of 10 bytes or more.
        for (const auto& line : smaller.Lines())
            bytes += line.size() + 2;
    }
    return smaller.Lines();
}

// The table is usable only when this returns true: out is cleared at the start and filled line by
// line, so a bad line leaves it with what came before. One malformed line rejects the whole file.
bool Table::Parse(const std::vector<std::string>& lines, Table& out)
{
    out = Table();
    if (lines.empty() || lines.front() != Magic())
        return false;
    enum { None, Keys, Units, Runs } section = None;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Tested before the headings, so blank lines and remarks may stand anywhere after the
        // first line.
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        if (line == KeySection()) {
            section = Keys;
            continue;
        }
        if (line == UnitSection()) {
            section = Units;
            continue;
        }
        if (line == RunSection()) {
            section = Runs;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (section == Keys || section == Units) {
            if (f.size() != 6)
                return false;
            const auto mode = ModeNamed(f[0]);
            const auto count = ParseCountFields(f, 2);
            if (!mode || !count)
                return false;
            if (section == Keys) {
                const auto key = ParseKeyField(f[1]);
                if (!key)
                    return false;
                // Assigned, not added: when a key or unit appears twice in the file, the later
                // line replaces the earlier one.
                out.keys_[*mode][*key] = *count;
            } else {
                if (f[1].empty() || f[1].size() > MaxUnitBytes)
                    return false;
                out.units_[*mode][f[1]] = *count;
            }
        } else if (section == Runs) {
            if (f.size() != 6)
                return false;
            const auto mode = ModeNamed(f[1]);
            const auto type = ParseCount(f[2]);
            const auto miss = ParseCount(f[3]);
            const auto sec = ParseCount(f[4]);
            // ParseCount() lets through up to 18 digits, but a run holds 32-bit numbers; the limit
            // is checked here so that the casts below cannot change a value.
            if (!IsValidTime(f[0]) || !mode || !type || !miss || !sec || *type > INT32_MAX ||
                *miss > INT32_MAX || *sec > INT32_MAX)
                return false;
            RunTotals run;
            run.when = f[0];
            run.mode = *mode;
            run.typeCount = static_cast<std::int32_t>(*type);
            run.missCount = static_cast<std::int32_t>(*miss);
            run.elapsedSec = static_cast<std::int32_t>(*sec);
            run.questTitle = f[5];
            // AddRun() applies the limits on title length and number of runs to a hand-edited file
            // too.
            out.AddRun(std::move(run));
        } else {
            // Data before the first section heading has no meaning.
            return false;
        }
    }
    for (const Mode mode : {Romaji, Kana})
        out.TrimUnits(mode);
    return true;
}

// The name of each spot is the raw key byte, not the hex form KeyField() writes to the file, so a
// space comes back as " ".
std::vector<WeakSpot> WeakestKeys(const Table& table, Mode mode, std::size_t n)
{
    std::vector<WeakSpot> spots;
    for (size_t k = 0; k < 256; ++k) {
        const Count& c = table.KeyCount(mode, static_cast<unsigned char>(k));
        if (!c.Empty())
            spots.push_back({std::string(1, static_cast<char>(k)), c});
    }
    return Weakest(std::move(spots), n);
}

std::vector<WeakSpot> WeakestUnits(const Table& table, Mode mode, std::size_t n)
{
    std::vector<WeakSpot> spots;
    for (const auto& [unit, count] : table.Units(mode))
        spots.push_back({unit, count});
    return Weakest(std::move(spots), n);
}

// The space bar is looked up by its character in kana input as well, giving 49. A byte that
// GetKeyNumber() finds on no key gives NoKey (99), which callers must not use as an index into the
// 49 keys.
std::int32_t KeyNumberOf(Mode mode, unsigned char key, Utils::KeyLayout layout)
{
    if (KeySourceOf(mode) == KeySource::LayoutCharacters || key == ' ')
        return Utils::GetKeyNumber(std::string(1, static_cast<char>(key)), layout);
    // The key that types the kana (ｦ: Shift and the 0 key), as the kana guide lights it.
    return KanaKeys::KeyOfKana(key, layout).key;
}

unsigned char KanaOfKey(std::int32_t number, Utils::KeyLayout layout)
{
    return KanaKeys::KanaOfKeyNumber(number, false, layout).byte;
}

namespace {

// The speeds of two runs in one measure. Runs kept by earlier versions have only the clock's
// seconds, which count the wait before the first key: set against them, this run's seconds are
// the fair measure, not its milliseconds.
std::pair<std::int64_t, std::int64_t> SpeedsOf(const RunTotals& a, const RunTotals& b)
{
    if (a.elapsedMs > 0 && b.elapsedMs > 0)
        return {Utils::SpeedTenthsOfMs(a.typeCount, a.elapsedMs),
                Utils::SpeedTenthsOfMs(b.typeCount, b.elapsedMs)};
    return {a.SpeedTenths(), b.SpeedTenths()};
}

} // namespace

// The earlier runs must be in order, oldest first, and must not yet contain this run: otherwise it
// would be compared with itself, giving a change of 0 and no best. Only runs with the same title
// and input mode count.
RunOutcome CompareRun(const std::vector<RunTotals>& earlier, const RunTotals& run)
{
    RunOutcome outcome;
    outcome.accuracy = AccuracyPercent(run.typeCount, run.missCount);
    const std::string title = KeptTitle(run.questTitle);
    const RunTotals* previous = nullptr;
    bool fastest = true;
    for (const auto& r : earlier) {
        if (r.questTitle != title || r.mode != run.mode)
            continue;
        // Overwritten at each match, so the most recent matching run is left for the change. The
        // best, by contrast, is judged against all of them: after runs at 250.0 and 300.0, one at
        // 280.0 shows -20.0 and is no best.
        previous = &r;
        const auto [mine, theirs] = SpeedsOf(run, r);
        // Equalling an earlier speed is not a new best.
        fastest = fastest && mine > theirs;
    }
    outcome.first = previous == nullptr;
    if (previous) {
        const auto [mine, theirs] = SpeedsOf(run, *previous);
        outcome.changeTenths = mine - theirs;
        // Set only when there is something to beat, so a first run is reported as first and not
        // also as best.
        outcome.best = fastest;
    }
    return outcome;
}

std::string OutcomeText(const RunOutcome& outcome)
{
    std::string text;
    const auto add = [&text](const std::string& piece) {
        if (!text.empty())
            text += "  ";
        text += piece;
    };
    if (outcome.accuracy) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", *outcome.accuracy);
        add(Cp932::FromUnicode(
            QCoreApplication::translate("Stats", "正確さ %1").arg(QString::fromLatin1(buf))));
    }
    // Asks whether there is a change at all, not whether it differs from zero: an unchanged speed
    // is shown as +0.0.
    if (outcome.changeTenths) {
        const std::int64_t t = *outcome.changeTenths;
        // The sign is written apart from the digits, because -5 / 10 is 0 and would lose it: -5
        // becomes "-0.5" and 123 becomes "+12.3".
        const std::int64_t a = t < 0 ? -t : t;
        const std::string change =
            (t < 0 ? "-" : "+") + std::to_string(a / 10) + "." + std::to_string(a % 10);
        add(Cp932::FromUnicode(QCoreApplication::translate("Stats", "前回比 %1打/分")
                                   .arg(QString::fromLatin1(change))));
    }
    if (outcome.best)
        add(Cp932::Tr("Stats", "自己ベスト"));
    if (outcome.first)
        add(Cp932::Tr("Stats", "この問題の初めての記録"));
    return text;
}

} // namespace Stats
