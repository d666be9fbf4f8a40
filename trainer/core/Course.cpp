// The course's plan and its lesson generator.
#include "core/Course.h"

#include "core/Stats.h"
#include "core/Text.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace Course {

namespace {

// A question line is at most this many bytes (20 full-width characters), typed and shown.
constexpr std::size_t MaxLineBytes = 40;
// Fewer real words than this and a stage's lessons are filled with drills of taught syllables.
constexpr std::size_t MinRealWords = 24;
// How much a word's share of new keys raises its chance (exponentially: a word of half new keys
// comes e^4 times as often in the first lesson), by lesson: the first lesson leans on the new
// keys, the last reviews every key taught.
constexpr double NewKeyBoost[LessonsPerStage] = {8.0, 4.0, 1.0};
// A sentence of the shipped texts with more bytes than this is a long one.
constexpr std::size_t ShortSentenceBytes = 24;
// The most that words of a single kana (し, か) weigh in a stage's pool of words when there are
// enough longer ones: such a word is all new keys in its stage and would otherwise crowd out
// the words, and a lesson of them drills keys rather than words.
constexpr double MaxSingleKanaShare = 0.03;

const std::string& Blank()
{
    static const std::string text = Cp932::Text("　");
    return text;
}

struct StageText {
    const char* title; // UTF-8
    const char* keys;  // UTF-8: ASCII, or half-width kana as the kana keys give them
    int targetKpm;
    Kind kind;
    std::size_t wordLimit;
    bool longSentences;
};

// Romaji input: the letters in the order of their share of the keystrokes of the course's words
// (a 12.7 %, i 11.9, u 10.8, o 8.9, n 7.4, k 6.8, s 6.1, t 5.5, e 5.1, r 4.9, h 4.5, m 3.2, g 2.2,
// d 2.1, y 1.5, c 1.5, b 1.3, j 1.3, z 0.7, w 0.6, p 0.5, f 0.3): the five vowels and n first,
// which alone make up more than half of them; h comes early because し, ち and ふ are shown as
// shi, chi and fu. The speed target rises from a first, searching pace to fluent typing.
const StageText RomajiStages[] = {
    {QT_TRANSLATE_NOOP("Course", "母音と n"), "aiueon", 60, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "k と s"), "ks", 70, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "t と h"), "th", 80, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "r と m"), "rm", 90, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "g と d"), "gd", 100, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "y と c"), "yc", 110, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "b と j と z"), "bjz", 120, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "w と p と f と v"), "wpfv", 130, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "数字と記号（Shift）"), "0123456789,.!?[]", 140, Kind::Signs, 0,
     false},
    {QT_TRANSLATE_NOOP("Course", "小さい文字と拗音"), "xl", 150, Kind::Small, 0, false},
    {QT_TRANSLATE_NOOP("Course", "カタカナと外来語の音"), "-", 160, Kind::Katakana, 0, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う100語"), "", 170, Kind::Words, 100, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う300語"), "", 185, Kind::Words, 300, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う1000語"), "", 200, Kind::Words, 1000, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う2000語"), "", 215, Kind::Words, 2000, false},
    {QT_TRANSLATE_NOOP("Course", "短い文"), "", 230, Kind::Sentences, 0, false},
    {QT_TRANSLATE_NOOP("Course", "長い文"), "", 250, Kind::Sentences, 0, true},
};

// Kana input: the kana keys in the order of their share of the keystrokes of the course's words
// (゛ 11.9 %, い 6.6, か 4.7, う 4.7, し 4.6, ん 4.3, と 3.7, た 3.4, く 2.9, る 2.6, こ 2.5, ...),
// five or so a stage; ゛ waits for the fourth stage so that the first words are plain kana. A kana
// is one keystroke, about half of romaji's, so the targets are lower.
const StageText KanaStages[] = {
    {QT_TRANSLATE_NOOP("Course", "い う か し ん"), "ｲｳｶｼﾝ", 40, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "と た く る"), "ﾄﾀｸﾙ", 45, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "こ き ち つ り"), "ｺｷﾁﾂﾘ", 50, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "゛ て な す"), "ﾞﾃﾅｽ", 55, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "あ ま に ら さ"), "ｱﾏﾆﾗｻ", 60, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "は せ け お も"), "ﾊｾｹｵﾓ", 65, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "ほ ひ ふ れ そ"), "ﾎﾋﾌﾚｿ", 70, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "わ み よ め の や"), "ﾜﾐﾖﾒﾉﾔ", 75, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "ろ ね え ゜ む へ ゆ ぬ"), "ﾛﾈｴﾟﾑﾍﾕﾇ", 80, Kind::Keys, 0, false},
    {QT_TRANSLATE_NOOP("Course", "記号とを（Shift）"), "､｡｢｣･ｦ", 85, Kind::Signs, 0, false},
    {QT_TRANSLATE_NOOP("Course", "小さい文字と拗音（Shift）"), "ｧｨｩｪｫｬｭｮｯ", 90, Kind::Small, 0,
     false},
    {QT_TRANSLATE_NOOP("Course", "カタカナと外来語の音"), "ｰ", 95, Kind::Katakana, 0, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う100語"), "", 100, Kind::Words, 100, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う300語"), "", 110, Kind::Words, 300, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う1000語"), "", 120, Kind::Words, 1000, false},
    {QT_TRANSLATE_NOOP("Course", "よく使う2000語"), "", 130, Kind::Words, 2000, false},
    {QT_TRANSLATE_NOOP("Course", "短い文"), "", 140, Kind::Sentences, 0, false},
    {QT_TRANSLATE_NOOP("Course", "長い文"), "", 150, Kind::Sentences, 0, true},
};

template <std::size_t N> std::vector<Stage> StagesOf(const StageText (&texts)[N])
{
    std::vector<Stage> stages;
    for (const StageText& t : texts)
        stages.push_back({Cp932::Text(t.title), Cp932::Text(t.keys), t.targetKpm, t.kind,
                          t.wordLimit, t.longSentences});
    return stages;
}

std::size_t FirstStageOf(InputMode track, Kind kind)
{
    const auto& plan = Plan(track);
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].kind == kind)
            return i;
    return plan.size();
}

bool IsSmallKana(unsigned char lead, unsigned char trail)
{
    // ぁぃぅぇぉ っ ゃゅょ ゎ and their katakana
    static const unsigned char hira[] = {0x9F, 0xA1, 0xA3, 0xA5, 0xA7,
                                         0xC1, 0xE1, 0xE3, 0xE5, 0xEC};
    static const unsigned char kata[] = {0x40, 0x42, 0x44, 0x46, 0x48, 0x62,
                                         0x83, 0x85, 0x87, 0x8E, 0x95, 0x96};
    if (lead == 0x82)
        return std::find(std::begin(hira), std::end(hira), trail) != std::end(hira);
    if (lead == 0x83)
        return std::find(std::begin(kata), std::end(kata), trail) != std::end(kata);
    return false;
}

bool IsKatakana(unsigned char lead, unsigned char trail)
{
    return (lead == 0x83 && trail >= 0x40 && trail <= 0x96) || (lead == 0x81 && trail == 0x5B);
}

KeySet KeysOf(const std::string& keys)
{
    KeySet set;
    for (const char k : keys)
        set.set(static_cast<unsigned char>(k));
    return set;
}

} // namespace

std::string StageTitle(const Stage& stage)
{
    return Cp932::Tr("Course", Cp932::ToUnicode(stage.title).toUtf8().constData());
}

const std::vector<Stage>& Plan(InputMode track)
{
    static const std::vector<Stage> romaji = StagesOf(RomajiStages);
    static const std::vector<Stage> kana = StagesOf(KanaStages);
    switch (track) {
    case InputMode::Romaji:
        return romaji;
    case InputMode::Kana:
        return kana;
    }
    throw LorvanError("no course for an input mode");
}

namespace {
std::string TrackTitle(InputMode track) { return Cp932::Tr("Course", RowOf(track).courseTitle); }
QString TestTitle(InputMode track)
{
    return QCoreApplication::translate("Course", RowOf(track).testTitle);
}
// The signs a lesson of signs puts after words: the kana keys give を and ・ where the Latin keys
// give ！ and ？.
const char* const* SentenceEnds(InputMode track)
{
    static const char* const latin[] = {"！", "？"};
    static const char* const kanaKeys[] = {"を", "・"};
    switch (KeySourceOf(track)) {
    case KeySource::LayoutCharacters:
        return latin;
    case KeySource::JisKanaKeys:
        return kanaKeys;
    }
    return latin;
}
} // namespace

KeySet KeysTaught(InputMode track, std::size_t stage)
{
    KeySet taught;
    taught.set(' ');
    const auto& plan = Plan(track);
    for (std::size_t i = 0; i <= stage && i < plan.size(); ++i)
        taught |= KeysOf(plan[i].newKeys);
    return taught;
}

bool Passed(const Stage& stage, double accuracyPercent, double keysPerMinute)
{
    return accuracyPercent >= PassAccuracy && keysPerMinute >= stage.targetKpm;
}

std::optional<LessonPlace> NextLesson(InputMode track, LessonPlace place)
{
    if (place.lesson + 1 < LessonsPerStage)
        return LessonPlace{place.stage, place.lesson + 1};
    if (place.stage + 1 < Plan(track).size())
        return LessonPlace{place.stage + 1, 0};
    return std::nullopt;
}

Verdict JudgeLesson(InputMode track, LessonPlace place, std::int32_t typeCount,
                    std::int32_t missCount, std::int32_t elapsedSec, std::int64_t typedMs)
{
    const Stage& stage = Plan(track).at(place.stage);
    Verdict v;
    v.accuracyPercent = Stats::AccuracyPercent(typeCount, missCount).value_or(0.0);
    // The exact speed: keystrokes over the time from the first to the last (a run of a single
    // keystroke, or one typed within a millisecond, by the clock's seconds).
    v.speedTenths = typedMs > 0 ? Utils::SpeedTenthsOfMs(typeCount, typedMs)
                                : Utils::SpeedTenths(typeCount, elapsedSec);
    v.passed = Passed(stage, v.accuracyPercent, double(v.speedTenths) / 10.0);
    v.next = v.passed ? NextLesson(track, place) : std::optional<LessonPlace>(place);
    return v;
}

std::vector<Word> ParseWordList(const std::vector<std::string>& lines)
{
    std::vector<Word> words;
    for (const std::string& line : lines) {
        if (line.rfind("//", 0) == 0)
            continue;
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
            fields.push_back(line.substr(at, tab - at));
        fields.push_back(line.substr(at));
        if (fields.size() != 4 || fields[1].empty() || fields[2].empty())
            continue;
        int rank = 0;
        for (const char c : fields[0]) {
            if (c < '0' || c > '9' || rank > 1'000'000) {
                rank = 0;
                break;
            }
            rank = rank * 10 + (c - '0');
        }
        if (rank == 0)
            continue;
        words.push_back({rank, fields[1], fields[2], fields[3]});
    }
    return words;
}

Generator::Generator(InputMode track, const Utils::KeyMapTable& map, const Material& material)
    : track_(track), units_(map)
{
    for (const Word& word : material.words) {
        Item item = Prepare(word.reading, word.written);
        if (!item.keys.empty())
            words_.push_back(std::move(item));
    }
    for (const std::string& line : material.sentences) {
        const Utils::QuestLineParts parts = Utils::SplitQuestLine(line);
        Item item = Prepare(std::string(parts.typed), std::string(parts.Shown()));
        if (!item.keys.empty())
            sentences_.push_back(std::move(item));
    }
}

Typed Generator::Cut(const std::string& text) const
{
    Typed typed;
    Utils::ForEachUnit(text, units_, [&](const Utils::CutUnit& unit) {
        typed.covered = typed.covered && !unit.keys.empty();
        for (std::size_t i = 0; i < unit.text.size(); ++i) {
            const auto lead = static_cast<unsigned char>(unit.text[i]);
            if (!Cp932::IsLeadByte(lead) || i + 1 >= unit.text.size())
                continue;
            const auto trail = static_cast<unsigned char>(unit.text[++i]);
            typed.hasSmall = typed.hasSmall || IsSmallKana(lead, trail);
            typed.hasKatakana = typed.hasKatakana || IsKatakana(lead, trail);
        }
        typed.keys += unit.keys;
    });
    return typed;
}

Generator::Item Generator::Prepare(const std::string& typed, const std::string& shown) const
{
    const Typed cut = Cut(typed);
    Item item;
    if (!cut.covered || cut.keys.empty())
        return item;
    item.typed = typed;
    item.shown = shown;
    item.keys = cut.keys;
    for (char& k : item.keys)
        if (k >= 'A' && k <= 'Z')
            k = static_cast<char>(k - 'A' + 'a'); // shown upper-case, typed either way
    item.keySet = KeysOf(item.keys);
    item.hasSmall = cut.hasSmall;
    item.hasKatakana = cut.hasKatakana;
    return item;
}

bool Generator::Allowed(const Item& item, std::size_t stage, const KeySet& taught) const
{
    if ((item.keySet & ~taught).any())
        return false;
    if (item.hasSmall && stage < FirstStageOf(track_, Kind::Small))
        return false;
    if (item.hasKatakana && stage < FirstStageOf(track_, Kind::Katakana))
        return false;
    return true;
}

std::size_t Generator::WordsUsable(std::size_t stage) const
{
    const KeySet taught = KeysTaught(track_, stage);
    const Stage& s = Plan(track_)[stage];
    std::size_t n = 0;
    for (const Item& word : words_) {
        if (s.wordLimit && n >= s.wordLimit)
            break;
        n += Allowed(word, stage, taught) ? 1 : 0;
    }
    return n;
}

std::vector<Generator::Item> Generator::Syllables(std::size_t stage) const
{
    // Plain hiragana (あ to ん, no small kana) that the taught keys type by themselves.
    const KeySet taught = KeysTaught(track_, stage);
    std::vector<Item> syllables;
    for (unsigned trail = 0x9F; trail <= 0xF1; ++trail) {
        if (IsSmallKana(0x82, static_cast<unsigned char>(trail)) || trail == 0xEE || trail == 0xEF)
            continue; // small kana; ゐ and ゑ are no longer written
        const std::string kana = {static_cast<char>(0x82), static_cast<char>(trail)};
        Item item = Prepare(kana, kana);
        if (!item.keys.empty() && Allowed(item, stage, taught))
            syllables.push_back(std::move(item));
    }
    return syllables;
}

std::vector<Generator::Pick> Generator::Pool(std::size_t stage, int lesson) const
{
    const Stage& s = Plan(track_)[stage];
    const KeySet taught = KeysTaught(track_, stage);
    const KeySet fresh = KeysOf(s.newKeys);
    const double boost = NewKeyBoost[std::clamp(lesson, 0, LessonsPerStage - 1)];
    const auto weightOf = [&](const Item& item, std::size_t order) {
        std::size_t newStrokes = 0;
        for (const char k : item.keys)
            newStrokes += fresh.test(static_cast<unsigned char>(k)) ? 1 : 0;
        double share = double(newStrokes) / double(item.keys.size());
        // What the small-kana and katakana stages teach is the sounds more than the keys: a word
        // that has them counts as half new.
        if ((s.kind == Kind::Small && item.hasSmall) ||
            (s.kind == Kind::Katakana && item.hasKatakana))
            share = std::max(share, 0.5);
        // Frequent words a little more often, and the new keys by the lesson's boost.
        const double frequency = s.kind == Kind::Words ? 1.0 : 1.0 / std::sqrt(1.0 + order / 50.0);
        return frequency * std::exp(boost * share);
    };
    std::vector<Pick> pool;
    if (s.kind == Kind::Sentences) {
        // A sentence is one line: cutting it would part its kana from its written form, so one
        // wider than the window's line is left out, unless none would remain.
        std::vector<Pick> wide;
        for (const Item& sentence : sentences_)
            if (Allowed(sentence, stage, taught) &&
                (sentence.typed.size() > ShortSentenceBytes) == s.longSentences)
                (Fits(sentence.typed, sentence.shown) ? pool : wide).push_back({&sentence, 1.0});
        return pool.empty() ? wide : pool;
    }
    for (const Item& word : words_) {
        if (s.wordLimit && pool.size() >= s.wordLimit)
            break;
        if (Allowed(word, stage, taught))
            pool.push_back({&word, 0.0});
    }
    for (std::size_t i = 0; i < pool.size(); ++i)
        pool[i].weight = weightOf(*pool[i].item, i);
    if (s.kind != Kind::Words) {
        const auto single = [](const Item& item) { return item.typed.size() == 2; };
        double singleWeight = 0, otherWeight = 0;
        std::size_t others = 0;
        for (const Pick& pick : pool) {
            (single(*pick.item) ? singleWeight : otherWeight) += pick.weight;
            others += single(*pick.item) ? 0 : 1;
        }
        const double cap = otherWeight * MaxSingleKanaShare / (1.0 - MaxSingleKanaShare);
        if (others >= MinRealWords && singleWeight > cap)
            for (Pick& pick : pool)
                if (single(*pick.item))
                    pick.weight *= cap / singleWeight;
    }
    return pool;
}

Lesson Generator::Compose(std::size_t stage, int lesson, std::mt19937& rng,
                          std::size_t strokesWanted) const
{
    const Stage& s = Plan(track_)[stage];
    const KeySet taught = KeysTaught(track_, stage);
    Lesson out;
    out.title = TrackTitle(track_) + std::to_string(stage + 1) + "-" + std::to_string(lesson + 1) +
                " " + StageTitle(s);

    std::vector<Pick> pool = Pool(stage, lesson);
    // Made-up items live here while the lesson is composed: the picks point into it.
    std::vector<Item> made;
    made.reserve(512);
    const KeySet fresh = KeysOf(s.newKeys);
    const auto addMade = [&](const std::string& typed, const std::string& shown, double weight) {
        Item item = Prepare(typed, shown);
        if (item.keys.empty() || !Allowed(item, stage, taught) || made.size() == made.capacity())
            return;
        made.push_back(std::move(item));
        pool.push_back({&made.back(), weight});
    };

    if (s.kind == Kind::Signs) {
        // Signs around the words the learner knows, and numbers where the keys give digits.
        const std::size_t words = std::min<std::size_t>(pool.size(), 120);
        const char* const* ends = SentenceEnds(track_);
        const char* const marks[][2] = {
            {"", "、"}, {"", "。"}, {"「", "」"}, {"", ends[0]}, {"", ends[1]}};
        for (std::size_t i = 0; i < words; ++i) {
            const Item& w = *pool[i].item;
            const auto& m = marks[i % std::size(marks)];
            addMade(Cp932::Text(m[0]) + w.typed + Cp932::Text(m[1]),
                    Cp932::Text(m[0]) + w.shown + Cp932::Text(m[1]), 3.0);
        }
        // The kana keys give no digits.
        if (!TypesJisKanaKeys(track_)) {
            static const char* const digits[] = {"０", "１", "２", "３", "４",
                                                 "５", "６", "７", "８", "９"};
            std::uniform_int_distribution<int> digit(0, 9), length(1, 4);
            for (int i = 0; i < 60; ++i) {
                std::string number;
                for (int n = length(rng); n > 0; --n)
                    number += Cp932::Text(digits[digit(rng)]);
                addMade(number, number, 3.0);
            }
        }
    }
    if (s.kind != Kind::Sentences && pool.size() < MinRealWords) {
        // Too few real words yet: drills of two or three taught syllables fill the lesson.
        out.keyDrill = true;
        const std::vector<Item> syllables = Syllables(stage);
        if (!syllables.empty()) {
            std::vector<double> weights;
            for (const Item& syllable : syllables)
                weights.push_back((syllable.keySet & fresh).any() ? 4.0 : 1.0);
            std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
            std::uniform_int_distribution<int> length(2, 3);
            for (int i = 0; i < 80; ++i) {
                std::string drill;
                for (int n = length(rng); n > 0; --n)
                    drill += syllables[pick(rng)].typed;
                addMade(drill, drill, 1.0);
            }
        }
    }
    if (pool.empty())
        return out;

    const std::size_t target =
        strokesWanted ? strokesWanted
                      : static_cast<std::size_t>(std::max(1, s.targetKpm) * LessonMinutes);
    std::size_t strokes = 0;
    std::string typed, shown;
    bool differs = false; // the line shows a written form other than its kana
    const auto flush = [&] {
        if (typed.empty())
            return;
        out.lines.push_back(differs ? typed + "\t" + shown : typed);
        typed.clear();
        shown.clear();
        differs = false;
    };
    // Drawn by weight, so the new keys come up more often; an item drawn lately waits, so a
    // small pool still varies.
    const std::size_t wait = std::min<std::size_t>(pool.size() / 4, 12);
    std::vector<std::size_t> recent;
    std::vector<double> weights(pool.size());
    while (strokes < target) {
        for (std::size_t i = 0; i < pool.size(); ++i)
            weights[i] =
                std::find(recent.begin(), recent.end(), i) == recent.end() ? pool[i].weight : 0.0;
        std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
        const std::size_t i = pick(rng);
        const Item& item = *pool[i].item;
        recent.push_back(i);
        if (recent.size() > wait)
            recent.erase(recent.begin());
        const std::size_t sep = typed.empty() ? 0 : Blank().size();
        if (typed.size() + sep + item.typed.size() > MaxLineBytes ||
            shown.size() + sep + item.shown.size() > MaxLineBytes ||
            (!typed.empty() && !Fits(typed + Blank() + item.typed, shown + Blank() + item.shown))) {
            flush();
        }
        if (!typed.empty()) {
            typed += Blank();
            shown += Blank();
            ++strokes; // the space bar
        }
        typed += item.typed;
        shown += item.shown;
        differs = differs || item.shown != item.typed;
        strokes += item.keys.size();
    }
    flush();
    return out;
}

bool Generator::Fits(const std::string& typed, const std::string& shown) const
{
    if (measure_.maxWidth <= 0)
        return true;
    return (!measure_.typedWidth || measure_.typedWidth(typed) <= measure_.maxWidth) &&
           (!measure_.shownWidth || measure_.shownWidth(shown) <= measure_.maxWidth);
}

Lesson Generator::MakeTest(int minutes, std::mt19937& rng) const
{
    const auto& plan = Plan(track_);
    std::size_t stage = 0;
    while (stage + 1 < plan.size() &&
           !(plan[stage].kind == Kind::Words && plan[stage].wordLimit >= 1000))
        ++stage;
    Lesson test = Compose(stage, LessonsPerStage - 1, rng,
                          static_cast<std::size_t>(std::max(1, minutes) * TestKeysPerMinute));
    test.title = Cp932::FromUnicode(TestTitle(track_).arg(minutes));
    return test;
}

Lesson Generator::Make(std::size_t stage, int lesson, std::mt19937& rng,
                       const Lesson* previous) const
{
    if (stage >= Plan(track_).size())
        return {};
    Lesson made = Compose(stage, lesson, rng);
    // A pool of a handful of items can come out the same: draw again, a few times at most.
    for (int again = 0; previous && made == *previous && !made.lines.empty() && again < 16; ++again)
        made = Compose(stage, lesson, rng);
    return made;
}

} // namespace Course
