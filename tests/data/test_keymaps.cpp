// The shipped key maps type what a romaji input method or a JIS kana keyboard types.
#include "ShippedData.h"
#include "TestSupport.h"
#include "platform/Cp932.h"
#include "store/Utils.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Utils;
using ShippedData::TypeThrough;

namespace {

struct Typing {
    const char* text; // UTF-8
    const char* keys; // UTF-8; half-width katakana for kana input
};

class ShippedKeyMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        ShippedData::LoadKeyMaps();
    }
    void TearDown() override { ResetProgramState(); }

    static std::string Type(const Typing& t) { return TypeThrough(S(t.text), S(t.keys)); }
};

TEST_F(ShippedKeyMaps, RomajiAcceptsEverySpellingOfAnInputMethod)
{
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
        // The input method's h-w, apostrophe and z forms.
        {"カフェ", "kahwe"},
        {"ッフェ", "hhwe"},
        {"ふゅ", "hwyu"},
        {"パーティー", "pa-t'i-"},
        {"ディスク", "d'isuku"},
        {"トゥ", "t'u"},
        {"ドゥ", "d'u"},
        {"デュエット", "d'yuetto"},
        {"ンドゥ", "nd'u"},
        {"ッティ", "tt'i"},
        {"・", "z/"},
        {"…‥", "z.z,"},
        {"←↓↑→", "zhzjzkzl"},
        {"～", "z-"},
        {"『』", "z[z]"},
        // ん before a sign is closed by a single n too.
        {"みかん。", "mikan."},
        {"みかん。", "mikann."},
        {"ほん、ノート", "hon,no-to"},
        {"パン！", "pan!"},
        // Half-width katakana by the romaji of their kana, a voiced one as one unit.
        {"ｶﾞｯｺｳ", "gakkou"},
        {"ｷｬﾝﾌﾟ", "kyanpu"},
        {"ﾊﾟｰﾃｨｰ", "pa-thi-"},
        {"ｳﾞｧｲｵﾘﾝ", "vaiorinn"},
        {"ﾐｶﾝ｡", "mikan."},
        {"ｱ･ｲ､｢ｳ｣", "a/i,[u]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Type(c), "") << c.text << " by " << c.keys;
}

// The default romaji table of a standard Japanese input method: each spelling and the kana it
// types (hiragana; ヴ and its combinations exist in katakana only). Lines of "keys kana" pairs.
const char* const InputMethodTable = R"(
a あ  i い  u う  wu う  whu う  e え  o お  xa ぁ
xi ぃ  xu ぅ  xe ぇ  xo ぉ  la ぁ  li ぃ  lu ぅ  le ぇ
lo ぉ  lyi ぃ  xyi ぃ  lye ぇ  xye ぇ  ye いぇ  ka か  ki き
ku く  ke け  ko こ  ca か  cu く  co こ  qu く  xka ヵ
xke ヶ  lka ヵ  lke ヶ  ga が  gi ぎ  gu ぐ  ge げ  go ご
sa さ  si し  shi し  ci し  su す  se せ  ce せ  so そ
za ざ  zi じ  ji じ  zu ず  ze ぜ  zo ぞ  ta た  ti ち
chi ち  tu つ  tsu つ  te て  to と  da だ  di ぢ  du づ
de で  do ど  xtu っ  xtsu っ  ltu っ  ltsu っ  na な  ni に
nu ぬ  ne ね  no の  ha は  hi ひ  hu ふ  fu ふ  he へ
ho ほ  ba ば  bi び  bu ぶ  be べ  bo ぼ  pa ぱ  pi ぴ
pu ぷ  pe ぺ  po ぽ  ma ま  mi み  mu む  me め  mo も
ya や  yu ゆ  yo よ  xya ゃ  lya ゃ  xyu ゅ  lyu ゅ  xyo ょ
lyo ょ  ra ら  ri り  ru る  re れ  ro ろ  wa わ  wyi ゐ
wye ゑ  wo を  xwa ゎ  lwa ゎ  nn ん  n' ん  xn ん  kya きゃ
kyi きぃ  kyu きゅ  kye きぇ  kyo きょ  gya ぎゃ  gyi ぎぃ  gyu ぎゅ  gye ぎぇ
gyo ぎょ  sya しゃ  syi しぃ  syu しゅ  sye しぇ  syo しょ  sha しゃ  shu しゅ
she しぇ  sho しょ  zya じゃ  zyi じぃ  zyu じゅ  zye じぇ  zyo じょ  ja じゃ
ju じゅ  je じぇ  jo じょ  jya じゃ  jyi じぃ  jyu じゅ  jye じぇ  jyo じょ
tya ちゃ  tyi ちぃ  tyu ちゅ  tye ちぇ  tyo ちょ  cha ちゃ  chu ちゅ  che ちぇ
cho ちょ  cya ちゃ  cyi ちぃ  cyu ちゅ  cye ちぇ  cyo ちょ  dya ぢゃ  dyi ぢぃ
dyu ぢゅ  dye ぢぇ  dyo ぢょ  tsa つぁ  tsi つぃ  tse つぇ  tso つぉ  tha てゃ
thi てぃ  t'i てぃ  thu てゅ  the てぇ  tho てょ  t'yu てゅ  dha でゃ  dhi でぃ
d'i でぃ  dhu でゅ  dhe でぇ  dho でょ  d'yu でゅ  twa とぁ  twi とぃ  twu とぅ
twe とぇ  two とぉ  t'u とぅ  dwa どぁ  dwi どぃ  dwu どぅ  dwe どぇ  dwo どぉ
d'u どぅ  nya にゃ  nyi にぃ  nyu にゅ  nye にぇ  nyo にょ  hya ひゃ  hyi ひぃ
hyu ひゅ  hye ひぇ  hyo ひょ  bya びゃ  byi びぃ  byu びゅ  bye びぇ  byo びょ
pya ぴゃ  pyi ぴぃ  pyu ぴゅ  pye ぴぇ  pyo ぴょ  fa ふぁ  fi ふぃ  fe ふぇ
fo ふぉ  fya ふゃ  fyu ふゅ  fyo ふょ  hwa ふぁ  hwi ふぃ  hwe ふぇ  hwo ふぉ
hwyu ふゅ  mya みゃ  myi みぃ  myu みゅ  mye みぇ  myo みょ  rya りゃ  ryi りぃ
ryu りゅ  rye りぇ  ryo りょ  qa くぁ  qi くぃ  qe くぇ  qo くぉ  kwa くぁ
kwi くぃ  kwu くぅ  kwe くぇ  kwo くぉ  gwa ぐぁ  gwi ぐぃ  gwu ぐぅ  gwe ぐぇ
gwo ぐぉ  swa すぁ  swi すぃ  swu すぅ  swe すぇ  swo すぉ  zwa ずぁ  zwi ずぃ
zwu ずぅ  zwe ずぇ  zwo ずぉ  wi うぃ  we うぇ  wha うぁ  whi うぃ  whe うぇ
who うぉ  va ヴァ  vi ヴィ  vu ヴ  ve ヴェ  vo ヴォ  vya ヴャ  vyi ヴィ
vyu ヴュ  vye ヴェ  vyo ヴョ
)";

std::vector<std::pair<std::string, QString>> InputMethodSpellings()
{
    std::vector<std::pair<std::string, QString>> spellings;
    const QStringList words =
        QString::fromUtf8(InputMethodTable).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        spellings.emplace_back(words[i].toStdString(), words[i + 1]);
    return spellings;
}

QString Katakana(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(static_cast<char16_t>(c.unicode() + 0x60));
    return out;
}

// Half-width katakana of a katakana text, a voiced kana as its kana and ﾞ or ﾟ; empty where a
// character has no half-width form (ヵ, ヶ).
QString HalfWidth(const QString& text)
{
    static const QHash<QChar, QString> forms = [] {
        QHash<QChar, QString> f;
        for (int byte = 0xA1; byte <= 0xDF; ++byte) {
            const QString half = Cp932::ToUnicode(std::string(1, static_cast<char>(byte)));
            f.insert(half.normalized(QString::NormalizationForm_KC).at(0), half);
        }
        return f;
    }();
    QString out;
    for (const QChar c : text) {
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        if (!forms.contains(parts.at(0)))
            return {};
        out += forms.value(parts.at(0));
        for (qsizetype i = 1; i < parts.size(); ++i)
            out += parts.at(i) == QChar(0x3099) ? QStringLiteral("ﾞ") : QStringLiteral("ﾟ");
    }
    return out;
}

// Every spelling of the input method types its kana in hiragana, katakana and half-width
// katakana, alone, after ん (a single n where the input method closes it, and nn) and after っ
// (the first consonant doubled, as the input method reads it).
TEST_F(ShippedKeyMaps, RomajiAcceptsTheWholeTableOfAnInputMethod)
{
    const std::string doubling = "bcdfghjklmpqrstvwxyz", closesN = "aiueony'";
    std::vector<std::string> refused;
    size_t tried = 0;
    for (const auto& [keys, kana] : InputMethodSpellings()) {
        QStringList forms{Katakana(kana), HalfWidth(Katakana(kana))};
        if (Cp932::FromUnicode(kana).find('?') == std::string::npos)
            forms.prepend(kana);
        for (const QString& form : forms) {
            if (form.isEmpty())
                continue;
            // か, ん and っ in the script of the form.
            const QString hira = QStringLiteral("かんっ");
            const QString kanaOf = form.at(0).unicode() >= 0xFF61   ? HalfWidth(Katakana(hira))
                                   : form.at(0).unicode() >= 0x30A0 ? Katakana(hira)
                                                                    : hira;
            const QString ka = kanaOf.at(0), n = kanaOf.at(1), tsu = kanaOf.at(2);
            std::vector<std::pair<QString, std::string>> typings{{form, keys},
                                                                 {ka + n + form, "kann" + keys}};
            if (closesN.find(keys[0]) == std::string::npos)
                typings.emplace_back(ka + n + form, "kan" + keys);
            if (doubling.find(keys[0]) != std::string::npos)
                typings.emplace_back(ka + tsu + form, "ka" + keys.substr(0, 1) + keys);
            for (const auto& [text, typed] : typings) {
                ++tried;
                const std::string result = TypeThrough(Cp932::FromUnicode(text), typed);
                if (!result.empty())
                    refused.push_back(text.toStdString() + " by " + typed + ": " + result);
            }
        }
    }
    EXPECT_EQ(refused, std::vector<std::string>{})
        << refused.size() << " of " << tried << " refused";
}

TEST_F(ShippedKeyMaps, RomajiRefusesSpellingsThatReadAsOtherKana)
{
    const Typing cases[] = {
        {"ほんや", "honya"}, // nya is にゃ
        {"かんい", "kani"},  // ni is に
        {"げんあん", "genan"},
        {"ん", "n"}, // a lone n waits for a second one
        {"っか", "ka"},
        {"きゃ", "kiya"},
        {"し", "sa"},
        {"ヴ", "bu"},
        {"ｶﾞ", "ka"}, // the voiced mark belongs to the unit
        {"ｱ", "ｱ"},   // a half-width kana is typed with its romaji, not its own byte
        {"ﾐ", " "},   // and is no uncovered character passed with the space bar
        {"ん。", "n"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Type(c), "") << c.text << " by " << c.keys;
}

TEST_F(ShippedKeyMaps, KanaInputTypesWithTheKanaOfEachKey)
{
    KanaMode = true;
    const Typing cases[] = {
        {"が", "ｶﾞ"},         {"ぱ", "ﾊﾟ"},
        {"ゃ", "ｬ"},          {"っ", "ｯ"},
        {"ヴ", "ｳﾞ"},         {"み", "ﾐ"},
        {"ミ", "ﾐ"},          {"を", "ｦ"},
        {"ー", "ｰ"},          {"きゃ", "ｷｬ"},
        {"ポップ", "ﾎﾟｯﾌﾟ"},  {"ゎ", "ﾜ"},
        {"ヶ", "ｹ"},          {"。、「」・", "｡､｢｣･"},
        {"１２　３", "12 3"}, {"ｶﾞ", "ｶﾞ"},
        {"ﾐ", "ﾐ"},           {"ﾊﾟｰﾃｨｰ", "ﾊﾟｰﾃｨｰ"},
        {"ｳﾞｧ", "ｳﾞｧ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Type(c), "") << c.text << " by " << c.keys;
    for (const Typing& wrong : {Typing{"が", "ｶ"}, Typing{"が", "ｶﾟ"}, Typing{"み", " "},
                                Typing{"ﾐ", " "}, Typing{"ｶﾞ", "ｶ"}})
        EXPECT_NE(Type(wrong), "") << wrong.text << " by " << wrong.keys;
}

// A row below a row for its own beginning, or a sequence behind an earlier one that begins with
// it, can never be typed; the round trip through the real unit search finds both.
TEST_F(ShippedKeyMaps, EveryRowIsTypedByEachOfItsSequences)
{
    for (const bool kana : {false, true}) {
        KanaMode = kana;
        const KeyMapTable table = kana ? KanaKeyMap : RomaKeyMap;
        ASSERT_GT(table.size(), 100u) << "kana " << kana;
        std::vector<std::string> failures;
        for (const auto& row : table)
            for (size_t i = 1; i < row.size(); ++i) {
                const std::string text(row[0]);
                const std::string keys(row[i]);
                const std::string result = TypeThrough(text, keys);
                if (!result.empty())
                    failures.push_back(U8(text) + " by " + U8(keys) + ": " + result);
            }
        EXPECT_EQ(failures, std::vector<std::string>{}) << "kana " << kana;
    }
}

TEST_F(ShippedKeyMaps, EveryKanaIsAUnitOfItsOwn)
{
    // ゐ and ゑ have no key in kana-lock mode.
    const QString noKanaKey = QStringLiteral("ゐゑヰヱ");
    for (const bool kana : {false, true}) {
        KanaMode = kana;
        for (const auto& [first, last] : {std::pair{0x3041, 0x3096}, std::pair{0x30A1, 0x30F6}})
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

// A half-width kana, with its voiced or semi-voiced mark where it has one, is one typing unit
// in both input modes; none is passed over as an uncovered character.
TEST_F(ShippedKeyMaps, EveryHalfWidthKanaIsAUnitWithItsMark)
{
    for (const bool kana : {false, true}) {
        KanaMode = kana;
        for (int byte = 0xA6; byte <= 0xDD; ++byte) {
            const std::string plain(1, static_cast<char>(byte));
            const QString full = Cp932::ToUnicode(plain).normalized(QString::NormalizationForm_KC);
            std::vector<std::string> units{plain};
            // ﾞ and ﾟ, with the combining marks they stand for.
            for (const auto& [mark, combining] :
                 {std::pair{"\xDE", 0x3099}, std::pair{"\xDF", 0x309A}}) {
                const QString marked =
                    (full + QChar(combining)).normalized(QString::NormalizationForm_C);
                if (marked.size() == 1 && Cp932::FromUnicode(marked) != "?")
                    units.push_back(plain + mark);
            }
            for (const std::string& unit : units) {
                const TypingUnit cut = SearchKeyMap(kana ? KanaKeyMap : RomaKeyMap, unit + S("あ"));
                EXPECT_FALSE(cut.unsupported) << U8(unit) << " kana " << kana;
                EXPECT_EQ(cut.text, unit) << U8(unit) << " kana " << kana;
            }
        }
    }
}

} // namespace
