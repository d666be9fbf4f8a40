// The window's text labels draw and measure their one line exactly as a QLabel does, its framed
// panels draw their borders only where a repaint reaches them, and the window painted key by key
// shows what a full repaint of it shows.
#include "FormFixture.h"

#include "platform/gui/Fonts.h"
#include "ui/LineLabel.h"
#include "ui/Panel.h"
#include "ui/PanelFrame.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace Utils;

namespace {

struct Look {
    const char* name;
    int pointSize;
    bool bold;
    Qt::Alignment alignment;
    QSize size; // empty: the label's own size hint
    QColor color;
    bool framed; // and in the automatic text format, as the key panels are
};

const Look Looks[] = {
    {"line of the window", 21, true, Qt::AlignLeft | Qt::AlignVCenter, {}, Qt::blue, false},
    {"line taller than its text",
     21,
     true,
     Qt::AlignLeft | Qt::AlignVCenter,
     {300, 41},
     Qt::red,
     false},
    {"line 1", 18, false, Qt::AlignLeft | Qt::AlignVCenter, {}, Qt::black, false},
    {"line 4, centred", 21, true, Qt::AlignHCenter | Qt::AlignTop, {425, 28}, Qt::blue, false},
    {"narrower than its text",
     21,
     true,
     Qt::AlignLeft | Qt::AlignVCenter,
     {40, 28},
     Qt::black,
     false},
    {"status text", 9, false, Qt::AlignLeft | Qt::AlignVCenter, {}, Qt::black, false},
    {"key", 12, true, Qt::AlignCenter, {25, 25}, Qt::black, true},
    {"wide key", 12, true, Qt::AlignCenter, {81, 25}, Qt::black, true},
};

const char* const Texts[] = {
    "",
    "あいうえおかきくけこ",
    "かいかい ",
    " Spase",
    "ｽﾍﾟｰｽ(未対応文字)",
    "ka",
    "漢字とEnglish, 1234 ＆ ｶﾅ。",
    "練習 1 行目/2 行  時間 12 秒  打鍵 34",
    "Ｗ",
    "<",
    "\\",
    "<b>ぬ</b>",
};

void Dress(QLabel& label, const Look& look, const QString& text)
{
    if (!look.framed)
        label.setTextFormat(Qt::PlainText);
    label.setFont(LorvanFont(look.pointSize, look.bold));
    label.setAlignment(look.alignment);
    if (look.framed) {
        label.setFrameStyle(QFrame::Panel | QFrame::Raised);
        label.setLineWidth(1);
    }
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, look.color);
    label.setPalette(p);
    label.setText(text);
    label.resize(look.size.isEmpty() ? label.sizeHint() : look.size);
}

QImage Drawn(QLabel& label)
{
    QImage image(label.size().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(192, 192, 192));
    label.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(LineLabel, DrawsAndMeasuresEveryTextAsAQLabelDoes)
{
    for (const Look& look : Looks) {
        for (const char* utf8 : Texts) {
            const QString text = QString::fromUtf8(utf8);
            QLabel plain;
            LineLabel line;
            Dress(plain, look, text);
            Dress(line, look, text);
            SCOPED_TRACE(std::string(look.name) + ": \"" + utf8 + "\"");
            EXPECT_EQ(line.sizeHint(), plain.sizeHint());
            EXPECT_EQ(line.minimumSizeHint(), plain.minimumSizeHint());
            ASSERT_EQ(line.size(), plain.size());
            EXPECT_EQ(Drawn(line), Drawn(plain));
        }
    }
}

TEST(LineLabel, FollowsANewTextAndANewFont)
{
    QLabel plain;
    LineLabel line;
    line.ShareRecentLayouts(LineLabel::NewRecentLayouts());
    const Look& look = Looks[0];
    for (const char* utf8 : {"あいう", "", "あいうえお", "", "か"}) {
        Dress(plain, look, QString::fromUtf8(utf8));
        Dress(line, look, QString::fromUtf8(utf8));
        (void)Drawn(line); // laid out for the text before
        ASSERT_EQ(line.sizeHint(), plain.sizeHint()) << utf8;
        EXPECT_EQ(Drawn(line), Drawn(plain)) << utf8;
    }
    // A label emptied after a text measures as a QLabel does in each font.
    for (int size : {12, 30}) {
        for (const char* utf8 : {"か", ""}) {
            for (QLabel* label : {&plain, static_cast<QLabel*>(&line)}) {
                label->setText(QString::fromUtf8(utf8));
                label->setFont(LorvanFont(size, true));
                label->resize(label->sizeHint());
            }
            ASSERT_EQ(line.size(), plain.size()) << size << utf8;
            EXPECT_EQ(Drawn(line), Drawn(plain)) << size << utf8;
        }
    }
    // Back to a text laid out in the first font, and to the first font.
    for (const bool firstFont : {false, true}) {
        Dress(plain, firstFont ? look : Looks[2], QString::fromUtf8("あいう"));
        Dress(line, firstFont ? look : Looks[2], QString::fromUtf8("あいう"));
        ASSERT_EQ(line.size(), plain.size()) << firstFont;
        EXPECT_EQ(Drawn(line), Drawn(plain)) << firstFont;
    }
}

TEST(LineLabel, ShowsATextLaidOutAheadAsAQLabelDoes)
{
    // A text laid out ahead of time is shown in the font the label has when it shows it: laid
    // out for another font or never shown at all, it changes nothing.
    struct Step {
        const char* prepared; // laid out ahead, before the label is dressed
        int look;             // in Looks
        const char* shown;
    };
    const Step steps[] = {
        {"", 0, "あいう"},
        {"かきくけこ", 0, "かきくけこ"},                   // shown as laid out
        {"さしすせそ", 2, "さしすせそ"},                   // laid out before the font changed
        {"たちつてと", 2, "な"},                           // laid out, another text shown
        {"", 2, "たちつてと"},                             // ... and the text laid out, later
        {"", 1, "あ"},
        {"漢字とEnglish, 1234 ＆ ｶﾅ。", 1, "漢字とEnglish, 1234 ＆ ｶﾅ。"}, // taller than its text
        {"", 0, ""},
    };
    QLabel plain;
    LineLabel line;
    line.ShareRecentLayouts(LineLabel::NewRecentLayouts());
    for (const Step& step : steps) {
        LineLabel::PrepareText(&line, QString::fromUtf8(step.prepared));
        Dress(plain, Looks[step.look], QString::fromUtf8(step.shown));
        Dress(line, Looks[step.look], QString::fromUtf8(step.shown));
        SCOPED_TRACE(std::string(step.prepared) + " / " + step.shown);
        ASSERT_EQ(line.sizeHint(), plain.sizeHint());
        ASSERT_EQ(line.size(), plain.size());
        EXPECT_EQ(Drawn(line), Drawn(plain));
    }
}

TEST(LineLabel, TakesATextFromALabelBesideItAsAQLabelWould)
{
    // Texts go from one label to the next, beside it or through the layouts they share; a label
    // in another font or colour lays its text out anew.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "the recent layouts shared" : "labels side by side");
        QWidget parent;
        QWidget other;
        LineLabel blue(&parent);
        LineLabel red(shared ? &other : &parent);
        LineLabel small(shared ? nullptr : &parent);
        if (shared) {
            const auto recent = LineLabel::NewRecentLayouts();
            for (LineLabel* label : {&blue, &red, &small})
                label->ShareRecentLayouts(recent);
        }
        const Look& look = Looks[0];
        Look smallLook = Looks[2];
        Dress(blue, look, QString::fromUtf8("あいう"));
        Dress(small, smallLook, QString::fromUtf8("か"));
        (void)Drawn(blue);
        (void)Drawn(small);
        Dress(blue, look, QString::fromUtf8("あいうえ"));
        (void)Drawn(blue);
        for (const char* utf8 : {"あいう", "あいうえ", "か"}) {
            QLabel plain;
            QLabel plainSmall;
            Dress(red, Looks[1], QString::fromUtf8(utf8));
            Dress(plain, Looks[1], QString::fromUtf8(utf8));
            Dress(small, smallLook, QString::fromUtf8(utf8));
            Dress(plainSmall, smallLook, QString::fromUtf8(utf8));
            ASSERT_EQ(red.sizeHint(), plain.sizeHint()) << utf8;
            EXPECT_EQ(Drawn(red), Drawn(plain)) << utf8;
            ASSERT_EQ(small.sizeHint(), plainSmall.sizeHint()) << utf8;
            EXPECT_EQ(Drawn(small), Drawn(plainSmall)) << utf8;
        }
    }
}

// Counts the borders it draws for one widget.
class BorderCount : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ShapedFrame && widget == watched)
            ++drawn;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    const QWidget* watched = nullptr;
    mutable int drawn = 0;
};

QImage ScreenOf(QWidget& widget)
{
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(PanelFrame, DrawsItsBorderWhereARepaintReachesItAndLooksAsAFrameDoes)
{
    BorderCount style;
    PanelFrame panel;
    QFrame plain;
    for (QFrame* frame : {static_cast<QFrame*>(&panel), &plain}) {
        frame->setStyle(&style);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setLineWidth(2);
        frame->setAutoFillBackground(true);
        frame->resize(120, 60);
    }
    LineLabel label(QStringLiteral("あいう"), &panel);
    label.move(10, 10);
    style.watched = &panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QImage whole = ScreenOf(panel);
    struct Case {
        const char* what;
        QRect repainted;
        bool border;
    } const cases[] = {
        {"a label inside", {10, 10, 40, 20}, false},
        {"all of the contents", {2, 2, 116, 56}, false},
        {"the top edge", {10, 0, 40, 20}, true},
        {"one pixel of the right edge", {50, 20, 69, 10}, true},
        {"all of it", {0, 0, 120, 60}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = style.drawn;
        panel.update(c.repainted);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        EXPECT_EQ(style.drawn - before, c.border ? 1 : 0);
        EXPECT_EQ(ScreenOf(panel), whole);
    }
    // Drawn as a whole, it is the frame it stands for.
    label.hide();
    QImage drawn(panel.size(), QImage::Format_RGB32);
    QImage drawnPlain(plain.size(), QImage::Format_RGB32);
    panel.render(&drawn);
    plain.render(&drawnPlain);
    EXPECT_EQ(drawn, drawnPlain);
}

// Whatever the keys repaint, the window on the screen equals a full repaint of it.
QImage OnScreen(TForm1& form)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Repainted(TForm1& form)
{
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(LineLabel, TheWindowPaintedKeyByKeyEqualsAFullRepaint)
{
    FormFixture f({{S("か"), "ka"}, {S("い"), "i"}, {S("し"), "si"}, {S("　"), " "}},
                  {{S("問"),
                    {S("かいし　かいしかい"), S("しかい"),
                     S("かかかかかかかかかかかかか"
                       "かかかかかかかかかかかかかかかか")}}});
    ASSERT_TRUE(f.Show());
    TForm1& form = f.Form();
    QTest::keyClick(&form, Qt::Key_F5);
    ASSERT_EQ(OnScreen(form), Repainted(form)) << "after F5";
    // Units, a miss, a partial unit, a space, the end of a line, a line wider than the panel
    // and the end of the run.
    std::string keys = "kaixsi kaisikai"
                       "sikai";
    for (int i = 0; i < 29; ++i)
        keys += "ka";
    for (size_t i = 0; i < keys.size(); ++i) {
        QTest::keyClick(&form, keys[i]);
        ASSERT_EQ(OnScreen(form), Repainted(form)) << "after key " << i << " (" << keys[i] << ")";
    }
    EXPECT_FALSE(f.Run().Playing());
}

} // namespace
