// The shipped key maps type what a romaji input method or a JIS kana keyboard types.
#include "ShippedData.h"
#include "TestSupport.h"
#include "Utils.h"
#include "platform/Cp932.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Utils;
using ShippedData::TypeThrough;

namespace {

struct Typing {
    const char *text; // UTF-8
    const char *keys; // UTF-8; half-width katakana for kana input
};

class ShippedKeyMaps : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        ShippedData::LoadKeyMaps();
    }
    void TearDown() override { ResetProgramState(); }

    static std::string Type(const Typing &t) { return TypeThrough(S(t.text), S(t.keys)); }
};

TEST_F(ShippedKeyMaps, RomajiAcceptsEverySpellingOfAnInputMethod) {
    const Typing cases[] = {
        {"し", "shi"},
        {"し", "si"},
        {"し", "ci"},
        {"し", "SHI"},
        {"つ", "tsu"},
        {"つ", "tu"},
        {"ち", "chi"},
        {"ち", "ti"},
        {"ふ", "fu"},
        {"ふ", "hu"},
        {"じ", "ji"},
        {"じ", "zi"},
        {"を", "wo"},
        {"か", "ca"},
        {"く", "qu"},
        {"せ", "ce"},
        {"ぢ", "di"},
        {"づ", "du"},
        {"ゐ", "wyi"},
        {"ゑ", "wye"},
        {"う", "wu"},
        // ん: a single n before a consonant, nn, n' and xn everywhere.
        {"かんじ", "kanji"},
        {"かんじ", "kannji"},
        {"かんじ", "kan'ji"},
        {"かんじ", "kaxnji"},
        {"かんじ", "kanzi"},
        {"さんぽ", "sanpo"},
        {"しんぶん", "shinbunn"},
        {"こんにちは", "konnichiha"},
        {"こんにちは", "konnnichiha"},
        {"こんにちは", "kon'nitiha"},
        {"みんな", "minnna"},
        {"みんな", "minna"},
        {"ほんや", "honnya"},
        {"ほんや", "hon'ya"},
        {"ほんや", "hoxnya"},
        {"げんあん", "gennann"},
        {"げんあん", "gen'ann"},
        {"ふんいき", "funniki"},
        {"せんしゅ", "senshu"},
        {"せんしゅ", "sennsixyu"},
        {"カンジ", "kanji"},
        {"コンニチハ", "konnichiha"},
        // っ: the consonant doubled (tch before ch), or typed on its own.
        {"がっこう", "gakkou"},
        {"がっこう", "gaxtukou"},
        {"がっこう", "galtukou"},
        {"がっこう", "gaxtsukou"},
        {"っ", "xtu"},
        {"っ", "ltu"},
        {"っ", "ltsu"},
        {"まっちゃ", "maccha"},
        {"まっちゃ", "matcha"},
        {"まっちゃ", "mattya"},
        {"まっちゃ", "maxtucha"},
        {"ざっし", "zasshi"},
        {"ざっし", "zassi"},
        {"ざっし", "zacci"},
        {"きっぷ", "kippu"},
        {"ッチャ", "tcha"},
        {"あっ！", "axtu!"},
        // Combinations: direct spellings and each kana typed apart.
        {"しゃ", "sha"},
        {"しゃ", "sya"},
        {"しゃ", "shixya"},
        {"しゃ", "silya"},
        {"きゃ", "kya"},
        {"きゃ", "kixya"},
        {"ちぇ", "che"},
        {"ちぇ", "tye"},
        {"ちぇ", "chixe"},
        {"じゃ", "ja"},
        {"じゃ", "zya"},
        {"じゃ", "jya"},
        {"ふぁ", "fa"},
        {"ふぁ", "fuxa"},
        {"ふぁ", "hula"},
        {"てぃ", "thi"},
        {"てぃ", "texi"},
        {"でゅ", "dhu"},
        {"でゅ", "dexyu"},
        {"いぇ", "ye"},
        {"ヴァ", "va"},
        {"ヴァ", "vuxa"},
        {"ウィ", "wi"},
        {"ウィ", "uxi"},
        {"ウェ", "we"},
        {"ウォ", "who"},
        {"ツァ", "tsa"},
        {"ツァ", "tsuxa"},
        {"チェ", "che"},
        {"シェ", "she"},
        {"シェ", "sye"},
        {"ジェ", "je"},
        {"ジェ", "zye"},
        {"ジェ", "jye"},
        {"クァ", "kwa"},
        {"クァ", "qa"},
        {"クァ", "kuxa"},
        {"グァ", "gwa"},
        {"トゥ", "twu"},
        {"ディ", "dhi"},
        // Small kana on their own.
        {"ぁ", "xa"},
        {"ぁ", "la"},
        {"ゃ", "xya"},
        {"ゎ", "xwa"},
        {"ヵ", "xka"},
        {"ヶ", "lke"},
        // Signs, digits and Latin letters as a JIS keyboard types them.
        {"コーヒー", "ko-hi-"},
        {"、。「」・", ",.[]/"},
        {"！？　～", "!? ~"},
        {"（１２３）", "(123)"},
        {"ＡＢＣａｂｃ", "abcABC"},
        {"『ゆき』", "[yuki]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Type(c), "") << c.text << " by " << c.keys;
}

TEST_F(ShippedKeyMaps, RomajiRefusesSpellingsThatReadAsOtherKana) {
    const Typing cases[] = {
        {"ほんや", "honya"},                // nya is にゃ
        {"かんい", "kani"},                 // ni is に
        {"げんあん", "genan"}, {"ん", "n"}, // a lone n waits for a second one
        {"っか", "ka"},        {"きゃ", "kiya"}, {"し", "sa"}, {"ヴ", "bu"},
    };
    for (const auto &c : cases)
        EXPECT_NE(Type(c), "") << c.text << " by " << c.keys;
}

TEST_F(ShippedKeyMaps, KanaInputTypesWithTheKanaOfEachKey) {
    KanaMode = true;
    const Typing cases[] = {
        {"が", "ｶﾞ"},         {"ぱ", "ﾊﾟ"},
        {"ゃ", "ｬ"},          {"っ", "ｯ"},
        {"ヴ", "ｳﾞ"},         {"み", "ﾐ"},
        {"ミ", "ﾐ"},          {"を", "ｦ"},
        {"ー", "ｰ"},          {"きゃ", "ｷｬ"},
        {"ポップ", "ﾎﾟｯﾌﾟ"},  {"ゎ", "ﾜ"},
        {"ヶ", "ｹ"},          {"。、「」・", "｡､｢｣･"},
        {"１２　３", "12 3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Type(c), "") << c.text << " by " << c.keys;
    for (const Typing &wrong : {Typing{"が", "ｶ"}, Typing{"が", "ｶﾟ"}, Typing{"み", " "}})
        EXPECT_NE(Type(wrong), "") << wrong.text << " by " << wrong.keys;
}

// A row below a row for its own beginning, or a sequence behind an earlier one that begins with
// it, can never be typed; the round trip through the real unit search finds both.
TEST_F(ShippedKeyMaps, EveryRowIsTypedByEachOfItsSequences) {
    for (const bool kana : {false, true}) {
        KanaMode = kana;
        const KeyMapTable table = kana ? KanaKeyMap : RomaKeyMap;
        ASSERT_GT(table.size(), 100u) << "kana " << kana;
        std::vector<std::string> failures;
        for (const auto &row : table)
            for (size_t i = 1; i < row.size(); ++i) {
                const std::string result = TypeThrough(row[0], row[i]);
                if (!result.empty())
                    failures.push_back(U8(row[0]) + " by " + U8(row[i]) + ": " + result);
            }
        EXPECT_EQ(failures, std::vector<std::string>{}) << "kana " << kana;
    }
}

TEST_F(ShippedKeyMaps, EveryKanaIsAUnitOfItsOwn) {
    // ゐ and ゑ have no key in kana-lock mode.
    const QString noKanaKey = QStringLiteral("ゐゑヰヱ");
    for (const bool kana : {false, true}) {
        KanaMode = kana;
        for (const auto &[first, last] : {std::pair{0x3041, 0x3096}, std::pair{0x30A1, 0x30F6}})
            for (int code = first; code <= last; ++code) {
                const QString ch(QChar(static_cast<char16_t>(code)));
                const std::string text = Cp932::FromUnicode(ch);
                if (text == "?" || (kana && noKanaKey.contains(ch)))
                    continue;
                const TypingUnit unit = SearchKeyMap(kana ? KanaKeyMap : RomaKeyMap, text);
                EXPECT_FALSE(unit.unsupported) << ch.toStdString() << " kana " << kana;
                EXPECT_EQ(unit.text, text) << ch.toStdString() << " kana " << kana;
            }
    }
}

} // namespace
