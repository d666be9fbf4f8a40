// A dark desktop theme: every text drawn on one of the program's own colours (the silver panel,
// the white strip, the lit keys, the painted keys of the records window) still reads there, and
// text on the theme's own colours follows the theme. Checked on the rendered windows.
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

#include <cmath>
#include <map>
#include <memory>

using namespace Utils;

namespace {

// WCAG relative luminance and contrast ratio.
double Luminance(const QColor& c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of a rectangle of the image is its most frequent colour; the text drawn on it
// is the pixel that stands out most from it. The result is their contrast (1 when nothing shows).
double TextContrast(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return 0;
    QRgb background = counts.begin()->first;
    for (const auto& [rgb, n] : counts)
        if (n > counts[background])
            background = rgb;
    double best = 1;
    for (const auto& [rgb, n] : counts)
        best = std::max(best, Contrast(QColor(rgb), QColor(background)));
    return best;
}

// A dark theme set the way a desktop's platform theme sets it, for the test's lifetime.
class DarkTheme {
public:
    DarkTheme() : saved_(QApplication::palette())
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(43, 43, 43));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
    }
    ~DarkTheme() { QApplication::setPalette(saved_); }
    DarkTheme(const DarkTheme&) = delete;
    DarkTheme& operator=(const DarkTheme&) = delete;

private:
    QPalette saved_;
};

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

} // namespace
