// The layout of the real main window: minimum size, lines and keys following the window, the
// start-up size and tops, and storing them.
#include "FormFixture.h"

#include "core/Layout.h"
#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuardedApplication.h"
#include "store/Utils.h"
#include "ui/Panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Utils;

namespace {

// Measures with the fonts of the machine that runs the test, so expected positions are worked out
// from it and not written down as pixel numbers. It is also handed to the Layout functions as
// their measuring callback, which makes the expected layout and the real labels rest on the same
// metrics.
int RealLineHeight(int pointSize) { return QFontMetrics(LorvanFont(pointSize, false)).height(); }

// Positions are relative to the widget's parent, as in QWidget::geometry(). The result can
// therefore be compared directly with the rectangles Layout computes for the keyboard frame and
// for the keys.
Layout::Rect RectOf(const QWidget* w) { return {w->x(), w->y(), w->width(), w->height()}; }

// Delivers the events still waiting in the queue, such as paints and layout requests. Call it
// after showing or resizing a window and before reading geometry or counting paints.
void Settle() { QCoreApplication::processEvents(); }

// One unit typed with one key is enough here, since these tests look at places and sizes and not
// at typing.
std::vector<std::vector<std::string>> RomaMap() { return {{S("あ"), "a"}}; }

// A program folder whose settings file holds the given sections besides the program's path.
void WriteProgramFolder(const TempProgramFolder& folder, const std::string& settings)
{
    // The settings text lands directly behind the [App] section, so it has to open with its own
    // section header or its keys would belong to [App]. An empty text is fine and gives a start
    // without stored size or tops.
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n" + settings);
    folder.Write("Env/rKeyMap.dat", "a\ta\r\n");
    folder.Write("Env/kKeyMap.dat", "");
    folder.Write("Quest/q.txt", "a\r\n");
    // The list entry is a title, a tab and the full path of the question file just written, so the
    // list and the file have to agree on the temporary folder.
    folder.Write("Env/QList.dat", "q\t" + folder.File("Quest/q.txt") + "\r\n");
}

// Starts a real window on whatever folder is set up at that moment, so WriteProgramFolder has to
// come first. The caller owns the window, and dropping the pointer destroys it.
std::unique_ptr<TForm1> StartWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    Settle();
    return form;
}

} // namespace

class LayoutWindowTest : public ::testing::Test {
protected:
    // Every test of this fixture begins with a window that is already shown and laid out, because
    // positions read before the first layout would not be the ones the user sees.
    LayoutWindowTest() : f(RomaMap(), {{S("基礎"), {S("あ")}}})
    {
        form().show();
        Settle();
    }
    TForm1& form() { return f.Form(); }

    // What the lines and the keyboard should be for the current tops and size, by the window's
    // own font.
    void ExpectLaidOut(const char* where)
    {
        // The trace adds the name of the case to each failure below, which matters because several
        // tests call this helper, one of them in a loop.
        SCOPED_TRACE(where);
        TForm1& w = form();
        const int size = w.LabelQuestText->font().pointSize();
        const int h = RealLineHeight(size);
        const int top1 = w.LabelQuestText->y();
        const int pitch = w.LabelText->y() - top1;
        EXPECT_GE(top1, 24);
        EXPECT_GE(pitch, h + 5);
        EXPECT_EQ(w.LabelKey->y(), top1 + 2 * pitch);
        EXPECT_EQ(w.LabelInput->y(), top1 + 2 * pitch);
        EXPECT_EQ(w.LabelNextChar->y(), top1 + 3 * pitch);
        for (QLabel* label : {w.LabelQuestText, w.LabelText, w.LabelChar, w.LabelInputText,
                              w.LabelBack, w.LabelKey, w.LabelInput, w.LabelNextChar})
            EXPECT_EQ(label->height(), h) << label->objectName().toStdString();
        for (QLabel* label : {w.LabelText, w.LabelChar, w.LabelInputText, w.LabelKey, w.LabelInput,
                              w.LabelNextChar}) {
            EXPECT_EQ(label->font().pointSize(), size) << label->objectName().toStdString();
            EXPECT_TRUE(label->font().bold()) << label->objectName().toStdString();
        }
        for (QLabel* label : {w.LabelChar, w.LabelInputText, w.LabelBack})
            EXPECT_EQ(label->y(), w.LabelText->y()) << label->objectName().toStdString();

        Layout::KeyboardInput in;
        in.panel = {w.Panel1->width(), w.Panel1->height()};
        in.nextCharTop = w.LabelNextChar->y();
        in.nextCharHeight = w.LabelNextChar->height();
        in.charDistHeight = w.PanCharDist->height();
        const Layout::Keyboard kb = Layout::FitKeyboard(in, RealLineHeight);
        // A failed ASSERT leaves only this helper, not the test that called it. Stopping here
        // keeps the comparisons below from using a keyboard that does not fit.
        ASSERT_TRUE(kb.Fits());
        EXPECT_FALSE(w.PanelKeyboard->isHidden());
        EXPECT_EQ(RectOf(w.PanelKeyboard), kb.frame);
        // Keys are numbered from 1 to 49 in both arrays, and element 0 is not looked at.
        for (int k = 1; k <= 49; ++k) {
            EXPECT_EQ(RectOf(w.PanArray[static_cast<size_t>(k)]), kb.keys[static_cast<size_t>(k)])
                << "key " << k;
            EXPECT_EQ(w.PanArray[static_cast<size_t>(k)]->font().pointSize(), kb.fontSize)
                << "key " << k;
        }
    }

    // The client area and its bottom indicators, as the design has them.
    void ExpectIndicatorsInPlace()
    {
        // Left indicators keep their distance from the left edge, right ones from the right edge,
        // and all keep 24 pixels from the bottom. For the 592 x 364 client area of the design size
        // that puts PanNum at 440, PanCaps at 516 and all of them at height 340.
        TForm1& w = form();
        const QSize client = w.centralWidget()->size();
        EXPECT_EQ(w.Panel1->geometry(), QRect(QPoint(0, 0), client));
        EXPECT_EQ(w.PanKana->pos(), QPoint(2, client.height() - 24));
        EXPECT_EQ(w.PanCharDist->pos(), QPoint(77, client.height() - 24));
        EXPECT_EQ(w.PanNum->pos(), QPoint(client.width() - 152, client.height() - 24));
        EXPECT_EQ(w.PanCaps->pos(), QPoint(client.width() - 76, client.height() - 24));
        EXPECT_EQ(w.Panel1->width() - (w.LabelBack->x() + w.LabelBack->width()), 84);
        EXPECT_EQ(w.LabelNextChar->width(), w.LabelBack->width());
    }

    FormFixture f;
};

TEST_F(LayoutWindowTest, OpensAtTheDesignSize)
{
    // The outer size includes what surrounds the client area: 8 pixels in width and 66 in height,
    // so 600 x 430 leaves 592 x 364 for Panel1. The other sizes in these tests follow the same
    // difference.
    EXPECT_EQ(form().OuterSize(), QSize(600, 430));
    EXPECT_EQ(form().Panel1->size(), QSize(592, 364));
    EXPECT_EQ(form().LabelQuestText->y(), 24);
    ExpectIndicatorsInPlace();
    ExpectLaidOut("design size");
}

TEST_F(LayoutWindowTest, TheLinesTakeTheFontFittedToTheGapOfTheStartTops)
{
    Layout::TextLinesInput in;
    in.top1 = 24;
    in.top2 = 56;
    const Layout::TextLines lines = Layout::SettleTextLines(in, RealLineHeight);
    EXPECT_EQ(form().LabelQuestText->font().pointSize(), lines.fontSize);
    EXPECT_FALSE(form().LabelQuestText->font().bold());
    EXPECT_EQ(form().LabelText->y(), lines.top2);
    EXPECT_EQ(form().LabelNextChar->y(), lines.top4);
}

// An outer size requested and the outer size the window must end up with.
struct OuterCase {
    QSize asked;
    QSize got;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one LayoutWindowTest already has.
class MinimumSizeTest : public LayoutWindowTest, public ::testing::WithParamInterface<OuterCase> {};

TEST_P(MinimumSizeTest, AWindowSmallerThan600By430IsEnlarged)
{
    form().SetOuterSize(GetParam().asked.width(), GetParam().asked.height());
    Settle();
    EXPECT_EQ(form().OuterSize(), GetParam().got);
    ExpectLaidOut("after the resize");
}

// Width and height are raised separately: 599 x 700 becomes 600 x 700 and keeps its height, 900 x
// 429 becomes 900 x 430 and keeps its width. 601 x 431 lies just above the limit and has to stay
// as it is.
INSTANTIATE_TEST_SUITE_P(Cases, MinimumSizeTest,
                         ::testing::Values(OuterCase{{500, 300}, {600, 430}},
                                           OuterCase{{599, 700}, {600, 700}},
                                           OuterCase{{900, 429}, {900, 430}},
                                           OuterCase{{601, 431}, {601, 431}}));

TEST_F(LayoutWindowTest, DraggingTheWidgetSmallerStopsAtTheMinimum)
{
    // Resizes the widget itself and goes round SetOuterSize, so the minimum has to hold for the
    // widget too and not only for requests made through that method.
    form().resize(100, 100);
    Settle();
    EXPECT_EQ(form().OuterSize(), QSize(600, 430));
    EXPECT_EQ(form().Panel1->size(), QSize(592, 364));
}

TEST_F(LayoutWindowTest, ALargerWindowGrowsTheLinesAndTheKeys)
{
    // The old values have to be copied before the resize, since the labels and keys are changed in
    // place.
    const int fontBefore = form().LabelQuestText->font().pointSize();
    const int keyBefore = form().PanArray[1]->width();
    const Layout::Rect line1 = RectOf(form().LabelQuestText);
    const Layout::Rect line2 = RectOf(form().LabelText);

    form().SetOuterSize(800, 600);
    Settle();
    ASSERT_EQ(form().Panel1->size(), QSize(792, 534));
    EXPECT_GT(form().LabelQuestText->font().pointSize(), fontBefore);
    EXPECT_GT(form().PanArray[1]->width(), keyBefore);
    ExpectIndicatorsInPlace();
    ExpectLaidOut("800 x 600");

    // Line 1 keeps its relative place; line 2 too, unless the larger font pushes it down.
    const int h = form().LabelQuestText->height();
    // The centre of the line is scaled by new over old panel height, 534 over 364, and the old
    // half height is taken off again. A line at 24 with a height of 20 has its centre at 34; that
    // scales to 50, so its new top is 40.
    const int top1 = Layout::MulDivRound(line1.top + line1.height / 2, 534, 364) - line1.height / 2;
    const int top2 = Layout::MulDivRound(line2.top + line2.height / 2, 534, 364) - line2.height / 2;
    EXPECT_EQ(form().LabelQuestText->y(), top1);
    EXPECT_EQ(form().LabelText->y(), std::max(top2, top1 + h + 5));
}

TEST_F(LayoutWindowTest, AWiderWindowOfTheSameHeightLeavesTheLinesWhereTheyWere)
{
    // The input is read before the resize. As the height stays 430, scaling leaves the tops alone,
    // and FitTextLines on the old tops gives the expected result.
    Layout::TextLinesInput in;
    in.top1 = form().LabelQuestText->y();
    in.top2 = form().LabelText->y();
    const int back = form().LabelBack->width();
    form().SetOuterSize(900, 430);
    Settle();
    // Only the refit of the font can move line 2, never the anchoring.
    const Layout::TextLines lines = Layout::FitTextLines(in, RealLineHeight);
    EXPECT_EQ(form().LabelQuestText->y(), in.top1);
    EXPECT_EQ(form().LabelText->y(), lines.top2);
    EXPECT_EQ(form().LabelQuestText->font().pointSize(), lines.fontSize);
    // Going from 600 to 900 adds 300 pixels, and all of them go to the label because the margins
    // are fixed.
    EXPECT_EQ(form().LabelBack->width(), back + 300);
    ExpectIndicatorsInPlace();
    ExpectLaidOut("900 x 430");
}

TEST_F(LayoutWindowTest, ShrinkingBackToTheStartSizeKeepsEverythingInPlace)
{
    // Goes through sizes that stretch height and width unevenly and ends at the minimum, so lines
    // pushed down in a tall window must leave a fitting layout when the height shrinks again.
    for (const QSize outer :
         {QSize(1024, 768), QSize(700, 900), QSize(1600, 500), QSize(600, 430)}) {
        form().SetOuterSize(outer.width(), outer.height());
        Settle();
        ExpectIndicatorsInPlace();
        ExpectLaidOut(std::to_string(outer.width()).c_str());
    }
}

TEST_F(LayoutWindowTest, LineTwoCloserThanALineIsMovedBelowLineOne)
{
    form().LabelText->move(form().LabelText->x(), 30);
    form().FormResize();
    EXPECT_EQ(form().LabelQuestText->font().pointSize(), 18);
    EXPECT_EQ(form().LabelText->y(), 24 + RealLineHeight(18) + 5);
    ExpectLaidOut("tops 24 and 30");
}

TEST_F(LayoutWindowTest, TheKeyLineStandsUnderTheCurrentUnit)
{
    // The text and the visibility have to be set before FontSizeSet, which measures the label and
    // places the key line at its right edge.
    form().LabelInputText->setText(QStringLiteral("あいう"));
    form().LabelInputText->show();
    form().FontSizeSet();
    EXPECT_EQ(form().LabelKey->x(), form().LabelInputText->x() + form().LabelInputText->width());
    EXPECT_EQ(form().LabelInput->x(), form().LabelKey->x());
    // Measured with the font the layout has just given it.
    EXPECT_EQ(form().LabelInputText->width(), form().LabelInputText->sizeHint().width());

    // A hidden label keeps its width but must not take up room, so the key line moves back to the
    // label's left edge.
    form().LabelInputText->hide();
    form().FontSizeSet();
    EXPECT_EQ(form().LabelKey->x(), form().LabelInputText->x());
}

TEST_F(LayoutWindowTest, NoRoomBelowLineFourHidesTheKeyboard)
{
    form().LabelQuestText->move(form().LabelQuestText->x(), 200);
    form().LabelText->move(form().LabelText->x(), 260);
    form().FontSizeSet();
    form().KeyPanelSet();
    EXPECT_TRUE(form().PanelKeyboard->isHidden());
    form().LabelQuestText->move(form().LabelQuestText->x(), 24);
    form().LabelText->move(form().LabelText->x(), 56);
    // FormResize alone has to bring the keyboard back, so being hidden once must not be a lasting
    // state.
    form().FormResize();
    EXPECT_FALSE(form().PanelKeyboard->isHidden());
    ExpectLaidOut("tops 24 and 56 again");
}

TEST_F(LayoutWindowTest, TheKeysMoveWhileTheKeyboardIsHidden)
{
    // Where key 1 stands when the keyboard is hidden and when it is shown again.
    struct Watch : QObject {
        QWidget* key = nullptr;
        std::vector<std::pair<QEvent::Type, QRect>> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The filter sits on the keyboard panel but records the place of the key. Returning
            // false lets the events go on to the panel, which is still really hidden and shown.
            if (e->type() == QEvent::Hide || e->type() == QEvent::Show)
                seen.emplace_back(e->type(), key->geometry());
            return false;
        }
    } watch;
    // The key has to be set before the filter is installed, since the filter reads its geometry
    // without checking for null.
    watch.key = form().PanArray[1];
    const QRect before = watch.key->geometry();
    form().PanelKeyboard->installEventFilter(&watch);
    form().SetOuterSize(1024, 768);
    Settle();
    // Without a real move the two recorded places would be equal and say nothing about the order.
    ASSERT_NE(watch.key->geometry(), before);
    // Exactly one hide and one show: the hide comes with key 1 still at its old place, the show
    // when it already stands at its final one. A key moved while visible would break one of the
    // two comparisons.
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_EQ(watch.seen[0], std::make_pair(QEvent::Hide, before));
    EXPECT_EQ(watch.seen[1], std::make_pair(QEvent::Show, watch.key->geometry()));
}

TEST_F(LayoutWindowTest, TheLayoutPaintsTheKeyboardOnce)
{
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    // Paints still waiting from the start are dealt with before the counter is installed, so they
    // are not counted.
    Settle();
    form().PanelKeyboard->installEventFilter(&counter);
    form().FontSizeSet();
    form().KeyPanelSet();
    Settle();
    // The count is read after events have run, since Qt gathers update requests and paints later.
    // None at all would be as wrong as two.
    EXPECT_EQ(paints, 1);
}

// ---- Storing the size -------------------------------------------------------------------------

TEST_F(LayoutWindowTest, StoringInCdrModeOnlyWarns)
{
    CdrMode = true;
    // The window gets a size other than the stored one, so a store that went ahead in spite of the
    // mode would show in the file and in WindWidth and WindHeight.
    form().SetOuterSize(700, 500);
    Settle();
    const std::string before = f.folder.Read("Env/Lorvan.ini");
    // Drops boxes recorded earlier, so the count below covers only the menu item.
    f.boxes.Clear();
    form().mnuWindSizeClick();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(f.boxes.boxes[0].text, "\r\nCD-Rモードでは出来ません");
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), before);
    EXPECT_EQ(WindWidth, 600);
    EXPECT_EQ(WindHeight, 430);
}

TEST_F(LayoutWindowTest, StoringWritesTheOuterSizeAndTheTopsAndReports)
{
    form().SetOuterSize(700, 500);
    Settle();
    const Layout::Rect line1 = RectOf(form().LabelQuestText);
    f.boxes.Clear();
    form().mnuWindSizeClick();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(f.boxes.boxes[0].text, "\r\nウィンドウサイズを保存しました。");
    EXPECT_EQ(WindWidth, 700);
    EXPECT_EQ(WindHeight, 500);
    // The globals must hold the same tops the labels have, and the file below must hold the same
    // values as the globals.
    EXPECT_EQ(LabelOneTop, form().LabelQuestText->y());
    EXPECT_EQ(LabelTwoTop, form().LabelText->y());
    EXPECT_EQ(RectOf(form().LabelQuestText), line1); // storing changes nothing on the screen

    // The file is searched as text, so the key names have to match the stored spelling letter for
    // letter, Hight included.
    const std::string ini = f.folder.Read("Env/Lorvan.ini");
    EXPECT_NE(ini.find("Hight=500"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Width=700"), std::string::npos) << ini;
    EXPECT_NE(ini.find("One=" + std::to_string(LabelOneTop)), std::string::npos) << ini;
    EXPECT_NE(ini.find("Two=" + std::to_string(LabelTwoTop)), std::string::npos) << ini;
}

TEST_F(LayoutWindowTest, AFailedWriteShowsTheErrorAndNoSuccess)
{
    // A folder where the settings file should be: it cannot be written.
    const QString ini = QString::fromStdString(U8(f.folder.File("Env/Lorvan.ini")));
    ASSERT_TRUE(QFile::remove(ini));
    // Creating the subfolder x also creates a folder under the name of the settings file. As it is
    // not empty, it cannot simply be replaced by a file either.
    ASSERT_TRUE(QDir().mkpath(ini + "/x"));
    f.boxes.Clear();
    // The method is called directly, so its exception reaches RunGuarded, which reports it and
    // returns false. The single Error box also shows that no success message came before it.
    EXPECT_FALSE(RunGuarded([this] { form().mnuWindSizeClick(); }));
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
}

// ---- Start-up ---------------------------------------------------------------------------------

TEST(LayoutStartUp, SavedSizeAndTopsAreTakenAsTheyAre)
{
    // The order of declaration matters: the window is created last and destroyed first, while the
    // folder and the box recorder are still there.
    TempProgramFolder folder;
    BoxRecorder boxes;
    WriteProgramFolder(folder,
                       "[Wind]\r\nHight=530\r\nWidth=650\r\n[Label]\r\nOne=40\r\nTwo=90\r\n");
    const auto started = StartWindow();
    TForm1& form = *started;
    EXPECT_EQ(form.OuterSize(), QSize(650, 530));
    EXPECT_EQ(form.Panel1->size(), QSize(642, 464));
    // Not moved by the change of Panel1 from its design size to the saved one.
    EXPECT_EQ(form.LabelQuestText->y(), 40);
    EXPECT_EQ(form.LabelText->y(), std::max(90, 40 + form.LabelQuestText->height() + 5));
    EXPECT_EQ(form.Panel1->width() - (form.LabelBack->x() + form.LabelBack->width()), 84);
}

TEST(LayoutStartUp, ALineOneAboveTop24IsMovedDown)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    WriteProgramFolder(folder, "[Label]\r\nOne=3\r\nTwo=56\r\n");
    // The window is a temporary that lives to the end of this statement, long enough for its label
    // to be read.
    EXPECT_EQ(StartWindow()->LabelQuestText->y(), 24);
}

TEST(LayoutStartUp, AStoredSizeComesBackAtTheNextStart)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    QSize outer;
    int top1 = 0;
    int top2 = 0;
    WriteProgramFolder(folder, "");
    {
        // The inner block destroys the first window before the second starts, so the values to
        // compare are copied out into the variables above.
        const auto first = StartWindow();
        first->SetOuterSize(777, 555);
        Settle();
        first->mnuWindSizeClick();
        outer = first->OuterSize();
        top1 = first->LabelQuestText->y();
        top2 = first->LabelText->y();
    }
    const auto second = StartWindow();
    EXPECT_EQ(second->OuterSize(), outer);
    EXPECT_EQ(second->LabelQuestText->y(), top1);
    EXPECT_EQ(second->LabelText->y(), top2);
}

// ---- One window size, one layout ---------------------------------------------------------------

namespace {

// Everything the layout places or sizes: the eight lines, the keyboard and its keys, with fonts.
struct Geometry {
    // Both lists run in parallel: index i is the same widget in each. GeometryOf fixes the order,
    // with the nine widgets named there at 0 to 8 and keys 1 to 49 at 9 to 57.
    std::vector<QRect> places;
    std::vector<int> fontSizes;
    // Compares exactly, without tolerance, so a shift of one pixel from rounding already counts as
    // a different layout.
    bool operator==(const Geometry& o) const
    {
        return places == o.places && fontSizes == o.fontSizes;
    }
};

Geometry GeometryOf(const TForm1& w)
{
    Geometry g;
    std::vector<const QWidget*> widgets = {w.LabelQuestText, w.LabelText,     w.LabelChar,
                                           w.LabelInputText, w.LabelBack,     w.LabelKey,
                                           w.LabelInput,     w.LabelNextChar, w.PanelKeyboard};
    for (int k = 1; k <= 49; ++k)
        widgets.push_back(w.PanArray[static_cast<size_t>(k)]);
    for (const QWidget* widget : widgets) {
        g.places.push_back(widget->geometry());
        g.fontSizes.push_back(widget->font().pointSize());
    }
    return g;
}

// GoogleTest would print a Geometry only as raw bytes, so failures use this text instead. It
// relies on the order of GeometryOf: the first nine entries, then key 1 at index 9.
std::string Describe(const Geometry& g)
{
    std::string text;
    for (size_t i = 0; i < 9; ++i) {
        const QRect& r = g.places[i];
        text += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                std::to_string(r.width()) + "x" + std::to_string(r.height()) + " " +
                std::to_string(g.fontSizes[i]) + "pt; ";
    }
    return text + "key 1: " + std::to_string(g.places[9].width()) + "px";
}

} // namespace

// Does not build on LayoutWindowTest, because the window has to start at the tested size and not
// be resized to it.
class OneSizeOneLayoutTest : public ::testing::TestWithParam<QSize> {};

TEST_P(OneSizeOneLayoutTest, TheFirstLayoutIsTheOneEveryLaterLayoutGives)
{
    const QSize outer = GetParam();
    TempProgramFolder folder;
    BoxRecorder boxes;
    WriteProgramFolder(folder, "[Wind]\r\nHight=" + std::to_string(outer.height()) +
                                   "\r\nWidth=" + std::to_string(outer.width()) + "\r\n");
    const auto started = StartWindow();
    TForm1& form = *started;
    // The parameters must not lie below 600 x 430, or the window would be enlarged and this check
    // would stop the test.
    ASSERT_EQ(form.OuterSize(), outer);
    const Geometry first = GeometryOf(form);

    // Laying out a second time takes the result of the first as its input. If the first layout
    // were not already settled, the lines or the font would drift with every call.
    form.FormResize(); // the same size laid out again
    EXPECT_EQ(GeometryOf(form), first)
        << "again:  " << Describe(GeometryOf(form)) << "\nfirst: " << Describe(first);

    // A change of width only, and back: the lines stay, the keys come back.
    form.SetOuterSize(outer.width() + 40, outer.height());
    Settle();
    form.SetOuterSize(outer.width(), outer.height());
    Settle();
    EXPECT_EQ(GeometryOf(form), first)
        << "after:  " << Describe(GeometryOf(form)) << "\nfirst: " << Describe(first);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OneSizeOneLayoutTest,
                         ::testing::Values(QSize(600, 430), QSize(640, 480), QSize(800, 600),
                                           QSize(1024, 768), QSize(700, 1000), QSize(1600, 500)));

// Tops that no window can have saved: the keyboard is laid out and drawn all the same.
class LayoutStartUpTops : public ::testing::TestWithParam<const char*> {};

// The parameter is text because it goes into the settings file as written, in decimal or
// hexadecimal. 430 is the smallest outer height, but the client area there is only 364 high, so it
// too lies outside.
TEST_P(LayoutStartUpTops, AStoredTopOutsideTheWindowTakesItsDefault)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    WriteProgramFolder(folder, std::string("[Label]\r\nOne=") + GetParam() +
                                   "\r\nTwo=" + GetParam() + "\r\n");
    const auto started = StartWindow();
    TForm1& form = *started;
    // As at a start without stored tops: line 2 at 56 or just below line 1.
    EXPECT_EQ(form.LabelQuestText->y(), 24);
    EXPECT_EQ(form.LabelText->y(), std::max(56, 24 + form.LabelQuestText->height() + 5));
    // Every key lies inside the window, with room for its caption.
    const QRect client = form.Panel1->rect();
    EXPECT_TRUE(form.PanelKeyboard->isVisible());
    EXPECT_TRUE(client.contains(QRect(form.PanelKeyboard->pos(), form.PanelKeyboard->size())))
        << form.PanelKeyboard->y();
    EXPECT_GE(form.PanelKeyboard->height(), 5 * 8);
    // The defaults are taken silently: a bad stored top must not greet the user with a message.
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Tops, LayoutStartUpTops,
                         ::testing::Values("2147483647", "0x7FFFFFFF", "-2147483648", "-1",
                                           "100000", "430"));

// The menu item itself, triggered as a shortcut or a click does: the failure reaches the user as
// the general error report, is not thrown through Qt's signal, and no success is claimed.
TEST_F(LayoutWindowTest, AFailedWriteFromTheMenuItemIsReportedAndTheWindowGoesOn)
{
    const QString ini = QString::fromStdString(U8(f.folder.File("Env/Lorvan.ini")));
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini + "/x"));
    f.boxes.Clear();
    // trigger() runs the connected slot before it returns, so an exception that got out of the
    // handler would surface here.
    EXPECT_NO_THROW(form().mnuWindSize->trigger());
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(f.boxes.boxes[0].caption, U8(Dialogs::ApplicationTitle()));
    // Path and message are joined first and converted to UTF-8 together, so both parts have to be
    // in the same encoding before U8.
    EXPECT_EQ(f.boxes.boxes[0].text,
              U8(Dialogs::ErrorReportText(f.folder.File("Env/Lorvan.ini") +
                                          Cp932::Text(" に書き込めません"))));
    // The window goes on: a second try reports again, once.
    f.boxes.Clear();
    EXPECT_NO_THROW(form().mnuWindSize->trigger());
    EXPECT_EQ(f.boxes.boxes.size(), 1u);
}
