// A dark desktop theme: every text drawn on one of the program's own colours (the silver panel,
// the white strip, the lit keys, the painted keys of the records window) still reads there, and
// text on the theme's own colours follows the theme. Checked on the rendered windows.
#include "DarkTheme.h"
#include "FormFixture.h"

#include "core/Stats.h"
#include "store/Utils.h"
#include "ui/Panel.h"
#include "ui/RecordsCharts.h"
#include "ui/RecordsWindow.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace Utils;

namespace {

class DarkThemeTest : public ::testing::Test {
protected:
    DarkThemeTest()
        : f({{S("う"), "u"}, {S("字"), "ji"}, {S("し"), "si"}},
            {{S("基礎"), {S("う字し\t宇字詩")}}})
    {
        f.boxes.Clear();
    }

    // Where a widget of the main window lies in an image of the whole window.
    QRect InWindow(const QWidget* w) { return QRect(w->mapTo(&f.Form(), QPoint(0, 0)), w->size()); }

    DarkTheme theme; // before the window, as a desktop's theme is
    FormFixture f;
};

TEST_F(DarkThemeTest, TheQuestionStripTheLinesAndTheLitKeysRead)
{
    TForm1& form = f.Form();
    ASSERT_TRUE(f.Show());
    // Stopped: the prompt on the white strip.
    {
        const QImage shot = form.grab().toImage();
        EXPECT_GE(TextContrast(shot, InWindow(form.LabelText)), 4.5) << "the F5 prompt";
    }
    // Running: the kanji line on silver, the text to type on the white strip, the keys of the
    // unit under it. The first key, U, is off the home row: its home key J lights too.
    QTest::keyClick(&form, Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    QApplication::processEvents();
    const QImage shot = form.grab().toImage();
    EXPECT_GE(TextContrast(shot, InWindow(form.LabelQuestText)), 4.5)
        << "the kanji line " << FormFixture::Text(form.LabelQuestText) << " at "
        << InWindow(form.LabelQuestText).y() << " width " << form.LabelQuestText->width();
    EXPECT_GE(TextContrast(shot, InWindow(form.LabelText)), 4.5) << "the romaji line";
    EXPECT_GE(TextContrast(shot, InWindow(form.LabelKey)), 4.5) << "the keys of the unit";

    // Every key of the keyboard, whatever its face: the next key (sky blue), its home key
    // (yellow), the home row (green) and the keys in the theme's own face.
    std::map<QRgb, int> facesSeen;
    for (TPanel* key : form.PanelKeyboard->findChildren<TPanel*>()) {
        if (key->text().isEmpty())
            continue;
        ++facesSeen[key->Color().rgb()];
        EXPECT_GE(TextContrast(shot, InWindow(key)), 4.5)
            << key->objectName().toStdString() << " face " << key->Color().name().toStdString();
        EXPECT_GE(Contrast(FormFixture::FontColor(key), key->Color()), 4.5)
            << key->objectName().toStdString();
    }
    for (const QColor& face : {Colors::SkyBlue, Colors::LightYellow, Colors::MoneyGreen,
                               QApplication::palette().color(QPalette::Button)})
        EXPECT_EQ(facesSeen.count(face.rgb()), 1u) << face.name().toStdString();
    // On the theme's face the legend is the theme's own light text.
    const QColor themeText = QApplication::palette().color(QPalette::WindowText);
    EXPECT_EQ(FormFixture::FontColor(form.PanNum), themeText);
}

TEST_F(DarkThemeTest, TheRecordsWindowsKeyMapReads)
{
    // Misses from light to heavy, so keys are painted from near white to red.
    Stats::Table table;
    const char* keys = "asdfjkl";
    for (int i = 0; keys[i]; ++i) {
        Stats::Count c;
        c.strokes = 100;
        c.misses = i * 5;
        table.SetKey(Stats::Romaji, static_cast<unsigned char>(keys[i]), c);
    }
    std::string bytes;
    for (const std::string& line : table.Serialize())
        bytes += line + "\r\n";
    f.folder.Write("Lorvan.stats.txt", bytes);
    RecordSave = true;
    TfrmRecords window(&f.Form());
    window.show();
    for (int page = 0; page < window.PageControl->count(); ++page)
        if (window.PageControl->widget(page)->isAncestorOf(window.HeatMap))
            window.PageControl->setCurrentIndex(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.HeatMap->grab().toImage();
    int painted = 0;
    for (int k = 1; k <= TKeyHeatMap::KeyCount; ++k) {
        if (!window.HeatMap->KeyAt(k).missRate)
            continue;
        ++painted;
        EXPECT_GE(TextContrast(shot, window.HeatMap->KeyRect(k).adjusted(1, 1, -1, -1)), 4.5)
            << "key " << k << " painted " << window.HeatMap->KeyColor(k).name().toStdString();
    }
    EXPECT_EQ(painted, 7);
}

// The chart lies on the theme's base colour: its blue and green lines and its red best mark keep
// their hue and still stand out there (3:1 for a line, 4.5:1 for the text of the best speed).
TEST_F(DarkThemeTest, TheSpeedChartsLinesAndBestMarkRead)
{
    TSpeedChart chart;
    chart.resize(520, 260);
    // Two runs: no pale trend line yet, which is meant to be faint.
    chart.SetRuns({{100.0, 95.0, QStringLiteral("run")}, {140.0, 80.0, QStringLiteral("run")}});
    QImage image(chart.size(), QImage::Format_ARGB32);
    chart.render(&image);
    const QColor base = chart.palette().color(QPalette::Base);
    ASSERT_LT(Luminance(base), 0.05) << "the chart takes the dark theme";

    struct Family {
        const char* name;
        bool (*holds)(const QColor&);
        double ratio;
    };
    const Family families[] = {
        {"the speed line",
         [](const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 30; }, 3},
        {"the accuracy line",
         [](const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 30; }, 3},
        {"the best mark and its speed",
         [](const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }, 4.5},
    };
    // Each is judged by its most frequent pixel, the colour it is drawn in; the pixels where it
    // blends with the white frame or another line are fewer.
    for (const Family& family : families) {
        std::map<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (family.holds(image.pixelColor(x, y)))
                    ++counts[image.pixel(x, y)];
        ASSERT_FALSE(counts.empty()) << family.name << " is drawn in its own hue";
        const auto drawn = std::max_element(counts.begin(), counts.end(),
                                            [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_GE(Contrast(QColor(drawn->first), base), family.ratio)
            << family.name << " in " << QColor(drawn->first).name().toStdString();
    }
}

} // namespace
