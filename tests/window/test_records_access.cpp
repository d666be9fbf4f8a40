// The records window's two pictures as assistive technology reads them: charts whose description
// sums up what they draw (the latest and the best speed, the weakest keys).
#include "FormFixture.h"

#include "store/RecordLog.h"
#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"
#include "ui/RecordsCharts.h"
#include "ui/RecordsWindow.h"

#include <QAccessible>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Utils;

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string Lines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

// Six keys missed in romaji, at six rates (the sixth is left out of a summary of five); the
// reverse solidus key among them; one key in kana input.
Stats::Table WeakKeys()
{
    Stats::Table t;
    const std::vector<std::pair<char, int>> misses = {{'a', 2}, {'k', 12}, {'\\', 10}, {'i', 4},
                                                      {'s', 6}, {'t', 8},  {'n', 0}};
    for (const auto& [key, missed] : misses) {
        Stats::Count c;
        c.strokes = 40;
        c.misses = missed;
        t.SetKey(Stats::Romaji, static_cast<unsigned char>(key), c);
    }
    Stats::Count kana;
    kana.strokes = 40;
    kana.misses = 20;
    t.SetKey(Stats::Kana, 0xBC, kana); // ｼ, on the D key
    return t;
}

class RecordsAccessTest : public ::testing::Test {
protected:
    RecordsAccessTest() : f({{S("あ"), "a"}}, {{S("基礎"), {S("あ")}}}) { RecordSave = true; }
    TfrmRecords& Open()
    {
        window = std::make_unique<TfrmRecords>(&f.Form());
        return *window;
    }
    static std::string Read(QWidget* widget, QAccessible::Text text)
    {
        return Utf8(QAccessible::queryAccessibleInterface(widget)->text(text));
    }
    FormFixture f;
    std::unique_ptr<TfrmRecords> window;
};

} // namespace

TEST_F(RecordsAccessTest, TheKeyMapNamesTheFiveWeakestKeys)
{
    KeyboardLayout = "JIS";
    f.folder.Write("Lorvan.stats.txt", Lines(WeakKeys().Serialize()));
    TfrmRecords& w = Open();
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(w.HeatMap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->role(), QAccessible::Chart);
    EXPECT_EQ(Read(w.HeatMap, QAccessible::Name), "キーごとのミス率");
    EXPECT_EQ(Read(w.HeatMap, QAccessible::Description),
              "苦手なキー: K 30.0%、¥ 25.0%、T 20.0%、S 15.0%、I 10.0%");

    // The other input mode: the summary follows the map.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.rbKana->click();
    EXPECT_EQ(Read(w.HeatMap, QAccessible::Description), "苦手なキー: ｼ (Dキー) 50.0%");
}

TEST_F(RecordsAccessTest, TheSpeedChartGivesTheLatestAndTheBestSpeed)
{
    const QDateTime day(QDate(2026, 12, 16), QTime(5, 25, 3));
    const QLocale japan(QLocale::Japanese, QLocale::Japan);
    f.folder.Write(
        "Lorvan.csv",
        Lines({RecordLogHeader(),
               RecordTimeText(day.addDays(-2), japan) + "\t" + S("基礎") + "\t0\t60\t250",
               RecordTimeText(day, japan) + "\t" + S("基礎") + "\t5\t65\t250"}));
    TfrmRecords& w = Open();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.ChartSpeed)->role(), QAccessible::Chart);
    EXPECT_EQ(Read(w.ChartSpeed, QAccessible::Name), "速さと正確さのグラフ");
    EXPECT_EQ(Read(w.ChartSpeed, QAccessible::Description),
              "2回の練習　最新 230.7打/分（正確さ 98.0%）　最高 250打/分");
}

TEST_F(RecordsAccessTest, WithoutRecordsThePicturesSaySo)
{
    TfrmRecords& w = Open();
    EXPECT_EQ(Read(w.ChartSpeed, QAccessible::Description), "記録はまだありません");
    EXPECT_EQ(Read(w.HeatMap, QAccessible::Description), "ミス率の出たキーはありません");
}
