// The language of the interface: the locale's verdict, the stored choice and its settings key,
// and the program's composed texts in both languages.
#include "TestSupport.h"
#include "TextWalk.h"

#include "core/Stats.h"
#include "core/Text.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/UiLanguage.h"
#include "store/Utils.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// Checks which language the interface picks, how the choice survives the settings file, and what
// the composed texts read in each language. One table turns the locale variables into a verdict,
// and the next combines that verdict with the stored choice. The settings tests drive the choice
// through ApplyOptions, the ini file and LoadIniFile, and share the global Language. The last test
// composes the same texts before, during and after the lifetime of an EnglishInterface object, so
// the order of its steps matters.
struct LocaleCase {
    const char* name;
    UiLanguage::LocaleVariables locale;
    bool english;
};

class EnglishLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(EnglishLocaleTest, DecidesByTheMessagesLocale)
{
    EXPECT_EQ(UiLanguage::EnglishLocale(GetParam().locale), GetParam().english);
}

// The four strings are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order. The first non-empty
// one of the last three names the locale, and LANGUAGE counts only beside a real one, not under C
// or with none set. In LanguageListFirstWins LANG is ja_JP, so the list counts and its first
// entry, en_GB, gives English.
INSTANTIATE_TEST_SUITE_P(
    Locales, EnglishLocaleTest,
    ::testing::Values(
        LocaleCase{"LangEnUs", {"", "", "", "en_US.UTF-8"}, true},
        LocaleCase{"LangEnGb", {"", "", "", "en_GB.UTF-8"}, true},
        LocaleCase{"LangEnAlone", {"", "", "", "en"}, true},
        LocaleCase{"LangJa", {"", "", "", "ja_JP.UTF-8"}, false},
        LocaleCase{"LangC", {"", "", "", "C"}, false},
        LocaleCase{"LangCUtf8", {"", "", "", "C.UTF-8"}, false},
        LocaleCase{"LangPosix", {"", "", "", "POSIX"}, false},
        LocaleCase{"NothingSet", {"", "", "", ""}, false},
        LocaleCase{"LangEsperantoIsNotEnglish", {"", "", "", "eo.UTF-8"}, false},
        LocaleCase{"LangGerman", {"", "", "", "de_DE.UTF-8"}, false},
        LocaleCase{"LcAllOverridesLang", {"", "ja_JP.UTF-8", "", "en_US.UTF-8"}, false},
        LocaleCase{"LcAllCOverridesLang", {"", "C", "", "en_US.UTF-8"}, false},
        LocaleCase{"LcMessagesOverridesLang", {"", "", "en_GB.UTF-8", "ja_JP.UTF-8"}, true},
        LocaleCase{"LcAllOverridesLcMessages", {"", "ja_JP.UTF-8", "en_GB.UTF-8", ""}, false},
        LocaleCase{"LanguageListFirstWins", {"en_GB:ja", "", "", "ja_JP.UTF-8"}, true},
        LocaleCase{"LanguageListJapaneseFirst", {"ja:en", "", "", "en_US.UTF-8"}, false},
        LocaleCase{"LanguageIgnoredUnderC", {"en", "", "", "C"}, false},
        LocaleCase{"LanguageIgnoredWithNoLocale", {"en", "", "", ""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty or unknown choice is expected to act like Auto: the empty one gives English with an
// English locale, and french does not without one.
TEST(EnglishChosen, AnExplicitChoiceOverridesTheLocaleAndAutoFollowsIt)
{
    struct Case {
        const char* choice;
        bool englishLocale;
        bool english;
    };
    for (const Case& c :
         {Case{"Auto", true, true}, Case{"Auto", false, false}, Case{"English", false, true},
          Case{"English", true, true}, Case{"Japanese", true, false},
          Case{"Japanese", false, false}, Case{"", true, true}, Case{"french", false, false}})
        EXPECT_EQ(UiLanguage::EnglishChosen(c.choice, c.englishLocale), c.english)
            << c.choice << " " << c.englishLocale;
}

class LanguageSettingTest : public ::testing::Test {
protected:
    // Looks the key up in the file's own text, so that a missing key (nullopt) can be told from a
    // stored Auto, which ReadLanguageChoice reports alike.
    std::optional<std::string> Stored() const
    {
        return IniGetValue(folder.Read("Env/Lorvan.ini"), "Options", "Language");
    }
    TempProgramFolder folder;
};

TEST_F(LanguageSettingTest, TheChoiceIsStoredOnlyWhenChangedAndReadsBack)
{
    folder.Write("Env/Lorvan.ini", "[Env]\r\nKana=0\r\n");
    LoadIniFile();
    EXPECT_EQ(Language, "Auto");
    EXPECT_EQ(ReadLanguageChoice(), "Auto");

    OptionValues values;
    values.questList = {};
    (void)ApplyOptions(values);
    EXPECT_EQ(Stored(), std::nullopt) << "an unchanged choice writes no key";

    // Auto comes last on purpose: after Japanese it is a change, so it is written out, unlike the
    // unchanged Auto above.
    for (const char* choice : {"English", "Japanese", "Auto"}) {
        values.language = choice;
        (void)ApplyOptions(values);
        EXPECT_EQ(Stored(), std::optional<std::string>(choice));
        EXPECT_EQ(ReadLanguageChoice(), choice);
        // Spoils the value in memory, so the check below can pass only if LoadIniFile fetched the
        // choice from the file.
        Language = "changed in memory";
        LoadIniFile();
        EXPECT_EQ(Language, choice);
    }
}

TEST_F(LanguageSettingTest, AnUnknownOrMissingValueReadsAsAuto)
{
    // The third value shows that the match is case-sensitive: english is not English. The last
    // file is empty.
    for (const char* file : {"[Options]\r\nLanguage=Klingon\r\n", "[Options]\r\nLanguage=\r\n",
                             "[Options]\r\nLanguage=english\r\n", ""}) {
        folder.Write("Env/Lorvan.ini", file);
        EXPECT_EQ(ReadLanguageChoice(), "Auto") << file;
        LoadIniFile();
        EXPECT_EQ(Language, "Auto") << file;
    }
}

struct ComposedTexts {
    std::string result, status, outcome, box;
};

ComposedTexts Compose()
{
    Stats::RunOutcome outcome;
    outcome.accuracy = 97.5;
    outcome.changeTenths = -12;
    outcome.best = true;
    // The inputs are chosen for easy figures: 250 keys in 125 seconds are 120 a minute and 2
    // minutes 5 seconds, and -12 tenths read as -1.2.
    return {U8(ResultLine(3, 250, 125)), U8(StatusText(S("基礎"), 2, 5, 61, 123)),
            U8(Stats::OutcomeText(outcome)), U8(Cp932::Tr("Dialogs", "警告"))};
}

TEST(ComposedTexts, JapaneseStaysExactAndEnglishReplacesItWhileInstalled)
{
    const auto japanese = [] {
        const ComposedTexts t = Compose();
        EXPECT_EQ(t.result, "ミス:3回 (120打/分) 2分5秒");
        EXPECT_EQ(t.status, "基礎 2/5  61秒  123タイプ");
        EXPECT_EQ(t.outcome, "正確さ 97.5%  前回比 -1.2打/分  自己ベスト");
        EXPECT_EQ(t.box, "警告");
        EXPECT_FALSE(UiLanguage::EnglishShown());
    };
    japanese();
    {
        // English lasts as long as this object, so the inner block has to close before the
        // Japanese texts are checked again.
        const EnglishInterface english;
        ASSERT_TRUE(english.Installed());
        EXPECT_TRUE(UiLanguage::EnglishShown());
        const ComposedTexts t = Compose();
        EXPECT_EQ(t.result, "Misses: 3 (120 KPM) 2m 5s");
        EXPECT_EQ(t.status, "基礎 2/5  61 s  123 keys") << "the question's title stays as it is";
        EXPECT_EQ(t.outcome, "Accuracy 97.5%  -1.2 keys/min on last time  Personal best");
        EXPECT_EQ(t.box, "Warning");
    }
    // Nothing keeps a text of the language it was first asked in.
    japanese();
}

} // namespace
