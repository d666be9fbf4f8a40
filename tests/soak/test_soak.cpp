// The real main window under a long stream of random input: hits, misses, control characters,
// clicks on key panels, line commands, Start and Stop, question switches and mode changes. A model
// of the matching rule decides before every keystroke whether it must count as a hit or a miss;
// the window's counters, beeps and record log must agree with it, and nothing may pile up.
//
// LORVAN_SOAK_STEPS sets the number of actions (default 50000); LORVAN_SOAK_SEED the random seed.
#include "TestSupport.h"

#include "platform/TextFile.h"
#include "store/Records.h"
#include "store/Utils.h"
#include "ui/Panel.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>

using namespace Utils;

namespace {

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string FoldAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The matching rule: the typed keys and the new key, folded unless the unit is one byte and case
// counts, must begin a sequence that is not empty (the first entry is compared folded too).
bool Accepts(const Drill& run, const std::string& newKey)
{
    const bool fold = run.UnitText().size() != 1 || !CharDist;
    const std::string candidate =
        fold ? FoldAscii(run.InputKeys() + newKey) : run.InputKeys() + newKey;
    for (size_t i = 0; i < run.UnitKeys().size(); ++i) {
        const std::string sequence =
            i == 0 && fold ? FoldAscii(run.UnitKeys()[0]) : run.UnitKeys()[i];
        if (!sequence.empty() && sequence.compare(0, candidate.size(), candidate) == 0)
            return true;
    }
    return false;
}

// A question that shipped texts do not hold: uncovered kanji, "&", half-width ﾐ, upper case,
// display texts, a lone lead byte at the end of a line, and a long line.
std::string HardQuestion()
{
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += S("しゃしん");
    return "// edge cases\r\n" + S("漢字と&かな\t表示&") + "\r\nABC abc\r\n" + S("ﾐみ") +
           "\xD0\r\n" + S("あ") + "\x81\r\n\r\n\tdropped\r\n" + longLine + "\r\n";
}

class Soak {
public:
    Soak() : rng_(static_cast<std::mt19937::result_type>(EnvNumber("LORVAN_SOAK_SEED", 20240305)))
    {
        folder_.Write("Env/Lorvan.ini",
                      "[App]\r\nPath=" + folder_.Path() + "\r\n[Env]\r\nRecord=1\r\n");
        folder_.Write("Quest/hard.txt", HardQuestion());
        std::string list = S("難所") + "\t" + folder_.File("Quest/hard.txt") + "\r\n";
        // The shipped questions, titled by their number.
        for (const QString& name : QDir(Q(folder_.File("Quest"))).entryList({"*.txt"}, QDir::Files))
            if (name != "hard.txt")
                list += name.left(2).toStdString() + "\t" +
                        folder_.File("Quest/" + name.toStdString()) + "\r\n";
        folder_.Write("Env/QList.dat", list);
        form_ = std::make_unique<TForm1>();
        form_->show();
        QTest::qWaitForWindowExposed(form_.get());
    }

    TForm1& Form() { return *form_; }
    const Drill& Run() const { return form_->Engine(); }
    const BoxRecorder& Boxes() const { return boxes_; }
    int ExpectedRecords() const { return records_; }
    std::string Summary() const
    {
        return std::to_string(hits_) + " hits, " + std::to_string(misses_) + " misses, " +
               std::to_string(records_) + " runs typed to the end";
    }
    std::string LogPath() const { return RecordLogPath(); }

    // One random action; returns a failure text when the window disagrees with the model.
    std::string Step(long step)
    {
        const char* action = Act();
        if (Run().TypeCount() != type_ || Run().MissCount() != miss_ || boxes_.beeps != beeps_)
            return "step " + std::to_string(step) + " (" + action + "): type " +
                   std::to_string(Run().TypeCount()) + "/" + std::to_string(type_) + ", miss " +
                   std::to_string(Run().MissCount()) + "/" + std::to_string(miss_) + ", beeps " +
                   std::to_string(boxes_.beeps) + "/" + std::to_string(beeps_);
        if (Run().Playing() && !Run().RestText().empty() &&
            (Run().UnitKeys().empty() ||
             Run().RestText().compare(0, Run().UnitText().size(), Run().UnitText()) != 0))
            return "step " + std::to_string(step) + " (" + action + "): unit out of step";
        return {};
    }

    void Stop() { form_->mnuStopClick(); }

private:
    static QString Q(const std::string& cp932) { return QString::fromStdString(U8(cp932)); }

    int Roll(int below) { return static_cast<int>(rng_() % static_cast<unsigned>(below)); }

    const char* Act()
    {
        if (!Run().Playing() && Roll(2) == 0)
            return Start();
        // Per mille; the commands that end or spoil a run are rare enough for runs to finish.
        const int roll = Roll(1000);
        if (roll < 750)
            return Key(HitKey(), "hit");
        if (roll < 820)
            return Key(MissKey(), "miss");
        if (roll < 835)
            return Key(static_cast<unsigned char>(1 + Roll(31)), "control character");
        if (roll < 895)
            return RealKey();
        if (roll < 945)
            return Click();
        if (roll < 955)
            return ShiftZero();
        if (roll < 967)
            return LineCommand();
        if (roll < 970)
            return Start();
        if (roll < 971)
            return StopRun();
        if (roll < 972)
            return Escape();
        if (roll < 974)
            return SwitchQuestion();
        if (roll < 984)
            return ToggleMode();
        if (Run().Playing())
            form_->Timer1Timer();
        return "clock tick";
    }

    // A key that continues an open sequence, sometimes one after the first, sometimes in upper
    // case where case does not count.
    unsigned char HitKey()
    {
        if (!Run().Playing() || Run().UnitKeys().empty())
            return 'a';
        const bool fold = Run().UnitText().size() != 1 || !CharDist;
        std::vector<std::string> open;
        for (size_t i = 0; i < Run().UnitKeys().size(); ++i) {
            const std::string sequence =
                i == 0 && fold ? FoldAscii(Run().UnitKeys()[0]) : Run().UnitKeys()[i];
            const std::string typed = fold ? FoldAscii(Run().InputKeys()) : Run().InputKeys();
            if (sequence.size() > typed.size() && sequence.compare(0, typed.size(), typed) == 0)
                open.push_back(sequence);
        }
        if (open.empty())
            return 'a';
        char key = open[static_cast<size_t>(Roll(4) == 0 ? Roll(static_cast<int>(open.size())) : 0)]
                       [Run().InputKeys().size()];
        if (fold && key >= 'a' && key <= 'z' && Roll(10) == 0)
            key = static_cast<char>(key - 'a' + 'A');
        return static_cast<unsigned char>(key);
    }

    // The sequence followed: the first one for a fresh unit, else the first that begins with the
    // typed keys; its next key, or empty.
    std::string FollowedNextKey() const
    {
        const auto& keys = Run().UnitKeys();
        const std::string& typed = Run().InputKeys();
        if (keys.empty())
            return {};
        const bool fold = Run().UnitText().size() != 1 || !CharDist;
        std::string followed = fold ? FoldAscii(keys[0]) : keys[0];
        if (!typed.empty())
            for (size_t i = 0; i < keys.size(); ++i) {
                const std::string sequence = i == 0 && fold ? FoldAscii(keys[0]) : keys[i];
                if (!sequence.empty() && sequence.compare(0, typed.size(), typed) == 0) {
                    followed = sequence;
                    break;
                }
            }
        return typed.size() < followed.size() ? followed.substr(typed.size(), 1) : std::string();
    }

    unsigned char MissKey()
    {
        for (int tries = 0; tries < 8; ++tries) {
            const auto key = static_cast<unsigned char>(0x20 + Roll(0xE0));
            if (!Run().Playing() || !Accepts(Run(), std::string(1, static_cast<char>(key))))
                return key;
        }
        return '\b';
    }

    void Count(bool playing, const std::string& newKey)
    {
        if (!playing)
            return;
        if (Accepts(Run(), newKey)) {
            ++type_;
            ++hits_;
        } else {
            ++miss_;
            ++beeps_;
            ++misses_;
        }
    }

    // Watches for the end of a question, which writes a record when the run qualifies.
    template <typename Work> void Watch(Work&& work)
    {
        const bool was = Run().Playing();
        work();
        if (was && !Run().Playing() && Run().RecordValid() && RecordSave && !CdrMode)
            ++records_;
    }

    const char* Key(unsigned char key, const char* name)
    {
        Count(Run().Playing(), std::string(1, static_cast<char>(key)));
        Watch([&] { form_->FormKeyPress(key); });
        return name;
    }

    const char* RealKey()
    {
        if (Roll(20) == 0)
            return Escape(true);
        const char letter =
            Roll(2) == 0 && Run().Playing() ? static_cast<char>(HitKey()) : 'a' + Roll(26);
        if (!(letter >= 'a' && letter <= 'z') && !(letter >= 'A' && letter <= 'Z'))
            return Key(static_cast<unsigned char>(letter), "hit (kana)");
        Count(Run().Playing(), std::string(1, letter));
        Watch([&] { QTest::keyClick(form_.get(), letter); });
        return "real key event";
    }

    const char* Click()
    {
        TPanel* panel = form_->PanArray[static_cast<size_t>(1 + Roll(49))];
        if (Roll(2) == 0)
            for (KeyNumber k = 1; k <= 49; ++k)
                if (form_->PanArray[static_cast<size_t>(k)]->Color() == Colors::SkyBlue)
                    panel = form_->PanArray[static_cast<size_t>(k)];
        if (Run().Playing()) {
            if (panel->Color() == Colors::SkyBlue) {
                // The lit key types the next key of the sequence being followed.
                const std::string supplied = FollowedNextKey();
                if (!supplied.empty())
                    Count(true, supplied);
            } else {
                ++beeps_;
            }
        }
        if (Roll(2) == 0)
            Watch([&] { QTest::mouseClick(panel, Qt::LeftButton); });
        else
            Watch([&] { form_->ClickPanel(panel); });
        return "panel click";
    }

    const char* ShiftZero()
    {
        // The keys follow the mode of the unit on screen.
        Count(Run().Playing() && IsKana(Run().UnitInputMode()), "\xA6");
        Watch([&] { form_->FormKeyDown(0x30, true); });
        return "Shift+0";
    }

    const char* LineCommand()
    {
        if (Roll(2) == 0)
            form_->mnuNextQuestClick();
        else
            form_->mnuFrontQuestClick();
        return "line command";
    }

    const char* Start()
    {
        type_ = miss_ = 0;
        if (Roll(4) == 0)
            form_->mnuStart->trigger();
        else
            form_->mnuStartClick();
        // A question without lines ends at once, and that run qualifies too.
        if (!Run().Playing() && Run().RecordValid() && RecordSave && !CdrMode)
            ++records_;
        return "start";
    }

    const char* StopRun()
    {
        form_->mnuStopClick();
        return "stop";
    }

    const char* Escape(bool realKey = false)
    {
        if (realKey)
            QTest::keyClick(form_.get(), Qt::Key_Escape);
        else
            form_->FormKeyDown(27, false);
        return "escape";
    }

    const char* SwitchQuestion()
    {
        const auto items = form_->mnuQuestList->actions();
        items[Roll(static_cast<int>(items.size()))]->trigger();
        type_ = 0;
        return "question switch";
    }

    const char* ToggleMode()
    {
        form_->TempSetting(Roll(2) == 0 ? form_->PanKana : form_->PanCharDist);
        return "mode change";
    }

    TempProgramFolder folder_{true};
    BoxRecorder boxes_;
    std::unique_ptr<TForm1> form_;
    std::mt19937 rng_;
    std::int32_t type_ = 0;
    std::int32_t miss_ = 0;
    int beeps_ = 0;
    int records_ = 0;
    long hits_ = 0;
    long misses_ = 0;
};

int ObjectCount(const QObject& root)
{
    return static_cast<int>(root.findChildren<QObject*>().size());
}

} // namespace

TEST(Soak, CountersFollowEveryKeystrokeAndNothingPilesUp)
{
    const long steps = EnvNumber("LORVAN_SOAK_STEPS", 50000);
    Soak soak;
    ASSERT_TRUE(soak.Boxes().boxes.empty());
    // Qt creates a few helpers on first use; what exists after a warm-up must not grow.
    const long warmUp = std::min(steps / 10, 2000L);
    int objects = 0;
    int windows = 0;
    for (long step = 1; step <= steps; ++step) {
        const std::string failure = soak.Step(step);
        ASSERT_EQ(failure, "") << "LORVAN_SOAK_SEED=" << EnvNumber("LORVAN_SOAK_SEED", 20240305);
        if (step % 4096 == 0)
            QApplication::processEvents();
        if (step == warmUp) {
            QApplication::processEvents();
            objects = ObjectCount(soak.Form());
            windows = static_cast<int>(QApplication::topLevelWidgets().size());
        }
    }
    soak.Stop();
    // The records are written by the window's worker; a slow disk leaves the last ones queued.
    soak.Form().WaitForRecords();
    QApplication::processEvents();
    std::cout << "soak: " << steps << " actions, " << soak.Summary() << std::endl;

    EXPECT_TRUE(soak.Boxes().boxes.empty()) << soak.Boxes().boxes.front().text;
    EXPECT_EQ(ObjectCount(soak.Form()), objects);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windows);
    // Every run that reached the end of its question and qualified left one record.
    const int records = soak.ExpectedRecords();
    ASSERT_GT(records, 0) << "no run reached the end; the mix of actions needs more hits";
    const auto log = TextFile::ReadLines(soak.LogPath());
    EXPECT_EQ(log.size(), static_cast<size_t>(1 + std::min(records, 100)));
    EXPECT_EQ(log.front(), RecordLogHeader());
}
