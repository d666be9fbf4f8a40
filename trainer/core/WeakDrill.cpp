// The weak-spot drill.
#include "core/WeakDrill.h"

#include "core/Text.h"
#include "core/UnitIndex.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace WeakDrill {

namespace {

std::string DrillTitle(Stats::Mode mode)
{
    return Cp932::Tr("WeakDrill", RowOf(mode).weakDrillTitle);
}

// Units of a drill line: a line is about as long as a line of the shipped texts.
constexpr std::size_t UnitsPerLine = 14;
constexpr std::size_t WeakUnitsShown = 5;
constexpr double MaxWeakShare = 0.5;

// Converted on the first call and kept, so the reference stays valid. In CP932 the blank takes two
// bytes, which the line length sums in BuildWordDrill count through size().
const std::string& FullWidthBlank()
{
    static const std::string text = Cp932::Text("　");
    return text;
}

// Zero stands for "not known to be weak": a record with too few keystrokes adds nothing to a
// weight, however many of them were misses.
double RateOf(const Stats::Count& c)
{
    if (c.misses == 0 || c.strokes < Stats::MinStrokesForRate)
        return 0.0;
    return c.MissRate();
}

// How much typing the word practises the learner's weak spots.
double Weight(const std::vector<Unit>& units, const Stats::Table& table, Stats::Mode mode)
{
    double weight = 0.0;
    for (const Unit& unit : units) {
        // One such unit drops the whole word, since BuildDrill keeps only weights above zero.
        if (unit.keys.empty())
            return 0.0; // a character the learner cannot type in this mode
        const auto found = table.Units(mode).find(unit.text);
        if (found != table.Units(mode).end())
            weight += RateOf(found->second);
        // The worst key counts, not the sum, so a unit with a long key sequence gains nothing by
        // its length. Keys with rates 0.1, 0.3 and 0.05 add 0.3.
        double keyRate = 0.0;
        for (const char k : unit.keys) {
            unsigned char c = static_cast<unsigned char>(k);
            // Folded so that a capital in the key map looks up the same count as its small letter.
            if (c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char>(c - 'A' + 'a');
            keyRate = std::max(keyRate, RateOf(table.KeyCount(mode, c)));
        }
        weight += keyRate;
    }
    return weight;
}

} // namespace

namespace {
std::vector<Unit> UnitsOf(const std::string& text, const Utils::UnitIndex& index)
{
    std::vector<Unit> units;
    // A character the map does not cover is passed over with the space bar: not practice.
    Utils::ForEachUnit(text, index, [&](const Utils::CutUnit& unit) {
        units.push_back({std::string(unit.text), std::string(unit.keys)});
    });
    return units;
}
} // namespace

std::vector<Unit> CutUnits(const std::string& text, const Utils::KeyMapTable& map)
{
    return UnitsOf(text, Utils::UnitIndex(map));
}

std::vector<std::string> WordsOf(const std::vector<std::string>& questLines)
{
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (const std::string& line : questLines) {
        const std::string typed(Utils::SplitQuestLine(line).typed);
        std::string word;
        const auto flush = [&] {
            if (!word.empty() && seen.insert(word).second)
                words.push_back(word);
            word.clear();
        };
        for (size_t i = 0; i < typed.size();) {
            if (typed[i] == ' ') {
                flush();
                ++i;
            } else if (typed.compare(i, FullWidthBlank().size(), FullWidthBlank()) == 0) {
                flush();
                i += FullWidthBlank().size();
            } else {
                const size_t step = Cp932::IsLeadByte(static_cast<unsigned char>(typed[i])) ? 2 : 1;
                word += typed.substr(i, step);
                i += step;
            }
        }
        flush();
    }
    return words;
}

std::optional<Drill> BuildDrill(const Stats::Table& table, Stats::Mode mode,
                                const Utils::KeyMapTable& map,
                                const std::vector<std::string>& words, std::mt19937& rng)
{
    const auto weakUnits = Stats::WeakestUnits(table, mode, WeakUnitsShown);
    const auto weakKeys = Stats::WeakestKeys(table, mode, WeakUnitsShown);
    if (weakUnits.empty() && weakKeys.empty())
        return std::nullopt;

    Drill drill;
    drill.title = DrillTitle(mode);

    // The weakest units themselves, each twice, as the key map spells them.
    if (!weakUnits.empty()) {
        std::string line;
        for (const auto& spot : weakUnits)
            for (int twice = 0; twice < 2; ++twice)
                line += (line.empty() ? "" : FullWidthBlank()) + spot.name;
        drill.lines.push_back(line);
    }

    struct Candidate {
        std::string word;
        std::size_t units;
        double weight;
    };
    std::vector<Candidate> pool;
    const Utils::UnitIndex index(map);
    for (const auto& word : words) {
        const auto units = UnitsOf(word, index);
        const double w = Weight(units, table, mode);
        if (w > 0.0)
            pool.push_back({word, units.size(), w});
    }

    // Words drawn without repeats, each with a chance that follows its weight, until the lines
    // are full or the words run out.
    std::string line;
    std::size_t lineUnits = 0;
    while (drill.lines.size() < LineCount && !pool.empty()) {
        std::vector<double> weights;
        for (const auto& c : pool)
            weights.push_back(c.weight);
        std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
        const std::size_t i = pick(rng);
        line += (line.empty() ? "" : FullWidthBlank()) + pool[i].word;
        lineUnits += pool[i].units;
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        if (lineUnits >= UnitsPerLine) {
            drill.lines.push_back(line);
            line.clear();
            lineUnits = 0;
        }
    }
    if (!line.empty() && drill.lines.size() < LineCount)
        drill.lines.push_back(line);

    // Too few words of the texts hold the weak spots: the weak units fill the remaining lines.
    while (drill.lines.size() < LineCount && !weakUnits.empty()) {
        std::string fill;
        for (std::size_t k = 0; k < 3; ++k)
            for (const auto& spot : weakUnits)
                fill += (fill.empty() ? "" : FullWidthBlank()) + spot.name;
        drill.lines.push_back(fill);
        if (drill.lines.size() >= 3)
            break;
    }
    // Weak keys alone: the keys themselves, which the drill passes as one-key units.
    if (drill.lines.empty()) {
        std::string keys;
        for (const auto& spot : weakKeys)
            if (static_cast<unsigned char>(spot.name[0]) > 0x20)
                for (int k = 0; k < 3; ++k)
                    keys += (keys.empty() ? "" : FullWidthBlank()) + spot.name;
        if (!keys.empty())
            drill.lines.push_back(keys);
    }
    if (drill.lines.empty())
        return std::nullopt;
    return drill;
}

// Works in two passes: the first sums the totals for the averages, the second scores each key
// against them. Both start at 0x21, so the space bar is neither judged nor part of the averages,
// and both must skip the same keys.
std::vector<KeyWeakness> KeyWeaknesses(const Stats::Table& table, Stats::Mode mode)
{
    // The learner's averages, from the keys with enough keystrokes.
    std::int64_t strokes = 0, misses = 0, timed = 0, ms = 0;
    for (int k = 0x21; k < 256; ++k) {
        const Stats::Count& c = table.KeyCount(mode, static_cast<unsigned char>(k));
        if (c.strokes < Stats::MinStrokesForRate)
            continue;
        strokes += c.strokes;
        misses += c.misses;
        timed += c.timed;
        ms += c.totalMs;
    }
    // No key has enough keystrokes yet; this also keeps the division below from zero.
    if (strokes == 0)
        return {};
    // A little slack, so that a single miss in a clean record does not make a key "weak".
    constexpr double Slack = 0.02;
    // Taken over the summed keystrokes, so a key used often weighs more than a rare one.
    const double averageMiss = double(misses) / double(strokes) + Slack;
    const double averageMs = timed > 0 ? double(ms) / double(timed) : 0.0;
    std::vector<KeyWeakness> keys;
    for (int k = 0x21; k < 256; ++k) {
        const Stats::Count& c = table.KeyCount(mode, static_cast<unsigned char>(k));
        if (c.strokes < Stats::MinStrokesForRate)
            continue;
        KeyWeakness w;
        w.key = static_cast<unsigned char>(k);
        w.missRate = c.MissRate();
        w.msPerKey =
            c.timed >= Stats::MinStrokesForRate ? double(c.totalMs) / double(c.timed) : 0.0;
        // The slack stands on both sides, so a key with the average rate scores exactly 1. With an
        // average of 0.03, a key at 0.08 scores 0.10 / 0.05 = 2; at average speed its final score
        // is (2 + 1) / 2 = 1.5.
        const double missScore = (w.missRate + Slack) / averageMiss;
        // A key without enough timed keystrokes counts as average in speed, so its misses alone
        // move the score.
        const double slowScore = w.msPerKey > 0.0 && averageMs > 0.0 ? w.msPerKey / averageMs : 1.0;
        w.score = (missScore + slowScore) / 2.0;
        keys.push_back(w);
    }
    // Stable, so keys with equal scores stay in the order of their codes and the choice of the
    // weakest three is repeatable.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyWeakness& a, const KeyWeakness& b) { return a.score > b.score; });
    return keys;
}

std::optional<Drill> BuildWordDrill(const Stats::Table& table, Stats::Mode mode,
                                    const Utils::KeyMapTable& map,
                                    const std::vector<DrillWord>& words, std::mt19937& rng)
{
    const std::vector<KeyWeakness> judged = KeyWeaknesses(table, mode);
    if (judged.empty() || judged.front().score <= 1.0)
        return std::nullopt;
    std::array<double, 256> excess{}; // how much weaker than the average each key is
    std::array<bool, 256> weakest{};
    for (std::size_t i = 0; i < judged.size(); ++i) {
        excess[judged[i].key] = std::max(0.0, judged[i].score - 1.0);
        weakest[judged[i].key] = i < 3 && judged[i].score > 1.0;
    }
    const auto met = [&](unsigned char k) { return !table.KeyCount(mode, k).Empty(); };

    struct Candidate {
        const DrillWord* word;
        std::size_t keys;
        double weight;
    };
    // Words of the keys met; with too few of those, any word the map covers.
    constexpr std::size_t MinWords = 20;
    std::vector<Candidate> pool, unmet;
    const Utils::UnitIndex index(map);
    for (const DrillWord& word : words) {
        const std::vector<Unit> units = UnitsOf(word.typed, index);
        std::string keys;
        double unitWeakness = 0.0;
        bool typeable = !units.empty();
        for (const Unit& unit : units) {
            typeable = typeable && !unit.keys.empty();
            keys += unit.keys;
            const auto found = table.Units(mode).find(unit.text);
            if (found != table.Units(mode).end())
                unitWeakness += RateOf(found->second);
        }
        if (!typeable)
            continue;
        std::size_t weakStrokes = 0;
        double keyWeakness = 0.0;
        bool allMet = true;
        for (char& k : keys) {
            auto c = static_cast<unsigned char>(k);
            if (c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char>(c - 'A' + 'a');
            weakStrokes += weakest[c] ? 1 : 0;
            keyWeakness += excess[c];
            allMet = allMet && met(c);
        }
        const double n = double(keys.size());
        // Steep in the share of the weakest keys: a word of one weak keystroke in three is e^4
        // times as likely as a word without one. The share counts up to a half: beyond it a
        // word is not more practice but a shorter one (a kana is one keystroke in kana input,
        // so a word of one weak kana would be all weak, and such words would fill the drill).
        const double weakShare = std::min(double(weakStrokes) / n, MaxWeakShare);
        const double weight = std::exp(12.0 * weakShare) *
                              (1.0 + keyWeakness / n + unitWeakness / double(units.size()));
        (allMet ? pool : unmet).push_back({&word, keys.size(), weight});
    }
    if (pool.size() < MinWords)
        pool.insert(pool.end(), unmet.begin(), unmet.end());
    if (pool.empty())
        return std::nullopt;

    Drill drill;
    drill.title = DrillTitle(mode);
    std::vector<double> weights;
    for (const auto& c : pool)
        weights.push_back(c.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    constexpr std::size_t MaxLineBytes = 40;
    std::string typed, shown;
    bool differs = false;
    std::size_t lineUnits = 0, draws = 0;
    const auto flush = [&] {
        if (!typed.empty())
            drill.lines.push_back(differs ? typed + "\t" + shown : typed);
        typed.clear();
        shown.clear();
        differs = false;
        lineUnits = 0;
    };
    std::vector<const DrillWord*> recent;
    while (drill.lines.size() < LineCount && draws++ < 100 * LineCount) {
        const Candidate& c = pool[pick(rng)];
        // The same word not again within a few words, when there are others.
        if (pool.size() > 8 && std::find(recent.begin(), recent.end(), c.word) != recent.end())
            continue;
        recent.push_back(c.word);
        if (recent.size() > 6)
            recent.erase(recent.begin());
        const std::size_t sep = typed.empty() ? 0 : FullWidthBlank().size();
        if (typed.size() + sep + c.word->typed.size() > MaxLineBytes ||
            shown.size() + sep + c.word->shown.size() > MaxLineBytes)
            flush();
        if (drill.lines.size() >= LineCount)
            break;
        if (!typed.empty()) {
            typed += FullWidthBlank();
            shown += FullWidthBlank();
        }
        typed += c.word->typed;
        shown += c.word->shown;
        differs = differs || c.word->shown != c.word->typed;
        lineUnits += c.keys;
        if (lineUnits >= 2 * UnitsPerLine)
            flush();
    }
    if (drill.lines.size() < LineCount)
        flush();
    return drill;
}

} // namespace WeakDrill
