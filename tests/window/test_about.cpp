// The About box: its elements and the version text read from a program file.
#include "FormFixture.h"

#include "platform/gui/AppIcon.h"
#include "ui/About/About.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// A copy of the built Lorvan with some of its bytes replaced.
struct Patch {
    // Must occur in the built program, or the case fails. Each occurrence in the file is replaced,
    // not just the first.
    std::string from;
    std::string to; // the same length, so the file layout stays valid
};

struct ProgramCase {
    const char* name;
    // Applied in order to the whole file; an empty list gives a plain copy of the built program.
    std::vector<Patch> patches;
    const char* version; // the text of the Version label
    const char* error;   // the error report, "" for none
};

// Every case gets its own temporary folder and recorder. Both exist before the test body makes the
// box, so a report raised while the box is being constructed is captured too.
class AboutProgramFile : public ::testing::TestWithParam<ProgramCase> {
protected:
    // Patches the program in memory, writes it to the temporary folder and returns that path,
    // which is good only while the fixture lives. The checks are EXPECT because fatal assertions
    // need a function returning void; after a failure the function therefore carries on.
    std::string Prepare(const std::vector<Patch>& patches)
    {
        QFile built(QStringLiteral(LORVAN_PROGRAM_DIR "/Lorvan"));
        EXPECT_TRUE(built.open(QIODevice::ReadOnly)) << "build the Lorvan target first";
        QByteArray bytes = built.readAll();
        for (const Patch& p : patches) {
            EXPECT_EQ(p.from.size(), p.to.size());
            // A pattern that is not found would leave the copy unpatched, and the case would be
            // run against the ordinary program.
            EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(p.from))) << p.from;
            bytes.replace(QByteArray::fromStdString(p.from), QByteArray::fromStdString(p.to));
        }
        const QString path = dir.filePath(QStringLiteral("Lorvan"));
        QFile copy(path);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        // The bytes are complete on disk once the function returns, because the QFile destructor
        // flushes and closes the copy.
        copy.write(bytes);
        return path.toStdString();
    }

    QTemporaryDir dir;
    BoxRecorder boxes;
};

} // namespace

TEST_P(AboutProgramFile, ShowsTheFileVersionTextOrReportsTheMissingPart)
{
    const ProgramCase& c = GetParam();
    // The box is never shown: the label and the reports are checked straight after construction.
    TAboutBox box(nullptr, Prepare(c.patches));
    EXPECT_EQ(Utf8(box.Version->text()), c.version);
    if (std::string(c.error).empty()) {
        EXPECT_TRUE(boxes.boxes.empty());
    } else {
        // Fatal, since the next lines index the first report.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
        EXPECT_EQ(boxes.boxes[0].text, c.error);
        EXPECT_EQ(boxes.boxes[0].caption, U8(Dialogs::ApplicationTitle()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, AboutProgramFile,
    ::testing::Values(
        ProgramCase{"BuiltLorvan", {}, "Version 1.3.0.0", ""},
        ProgramCase{"OtherVersionText",
                    {{"041103A4/FileVersion=1.3.0.0", "041103A4/FileVersion=2.7.1.5"}},
                    "Version 2.7.1.5",
                    ""},
        ProgramCase{"NoFileVersionValue",
                    {{"041103A4/FileVersion=", "041103A4/FileVersioX="}},
                    "Version 1.03",
                    "Assertion failure (About, line 57)"},
        ProgramCase{"NoVersionBlock",
                    {{std::string(".lorvan_version\0", 16), std::string(".lorvan_versioX\0", 16)}},
                    "Version 1.03",
                    "Assertion failure (About, line 55)"},
        ProgramCase{"NotAProgram",
                    {{std::string("\x7F"
                                  "ELF"),
                      std::string("#!sh")}},
                    "Version 1.03",
                    "Assertion failure (About, line 55)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AboutBox, MissingProgramFileIsReportedAsLine55)
{
    BoxRecorder boxes;
    QTemporaryDir dir;
    // The folder is new and empty, so the path surely names no file.
    TAboutBox box(nullptr, dir.filePath(QStringLiteral("absent")).toStdString());
    EXPECT_EQ(Utf8(box.Version->text()), "Version 1.03");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Assertion failure (About, line 55)");
}

TEST(AboutBox, ElementsInPlace)
{
    BoxRecorder boxes;
    TAboutBox box(nullptr, LORVAN_PROGRAM_DIR "/Lorvan");
    EXPECT_EQ(box.objectName(), "AboutBox");
    EXPECT_EQ(Utf8(box.windowTitle()), "Lorvan の バージョン情報");
    EXPECT_EQ(box.size(), QSize(281, 170));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "not resizable";
    EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
    // The flags are tested as one mask, so a single one of them being set fails the check.
    EXPECT_FALSE(box.windowFlags() &
                 (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    struct Element {
        const char* name;
        QPoint place;
        bool bold;
    };
    const std::vector<Element> labels = {
        {"ProductName", {72, 16}, true}, {"Version", {128, 16}, true},
        {"Copyright", {24, 48}, false},  {"Label1", {56, 64}, false},
        {"Label6", {24, 96}, false},     {"Label2", {24, 112}, false},
        {"Label5", {32, 128}, false},    {"Label7", {32, 144}, false},
    };
    for (const Element& e : labels) {
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(e.name));
        // Fatal, because the label is dereferenced below; a renamed element stops the test here
        // with its name.
        ASSERT_NE(label, nullptr) << e.name;
        EXPECT_EQ(label->pos(), e.place) << e.name;
        EXPECT_EQ(label->font().bold(), e.bold) << e.name;
        EXPECT_FALSE(label->text().isEmpty()) << e.name;
        EXPECT_LE(label->geometry().right(), box.width()) << e.name << " runs off the box";
    }
    EXPECT_EQ(Utf8(box.ProductName->text()), "Lorvan");
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(18, 6, 32, 32));
    // Lorvan's own icon, not the style's generic one.
    const QImage shipped(
        QStringLiteral(LORVAN_SOURCE_DIR "/dist/icons/hicolor/32x32/apps/lorvan.png"));
    // Two null images compare equal, so an icon that failed to load could let the comparison pass
    // with no picture at all.
    ASSERT_FALSE(shipped.isNull());
    EXPECT_EQ(
        box.ProgramIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(box.OKButton->geometry(), QRect(207, 136, 58, 21));
    EXPECT_EQ(Utf8(box.OKButton->text()), "OK");
    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The window icon is handed on after the first picture, and it is the whole shipped set.
TEST(AppIcon, TheWindowTakesTheShippedIconOnceItHasPainted)
{
    // The application icon is shared by the whole process. Clearing it first means that an icon
    // seen later was set by this test.
    QApplication::setWindowIcon(QIcon());
    QWidget window;
    AppIcon::SetAfterFirstPaint(window);
    // The call alone must not set the icon; that waits for the painting.
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Runs the event loop in 10 ms steps, for about a second at most, and stops as soon as the
    // icon arrives.
    for (int i = 0; i < 100 && QApplication::windowIcon().isNull(); ++i)
        QTest::qWait(10);
    // A widget without an icon of its own returns the application's.
    const QIcon icon = window.windowIcon();
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    const QImage shipped(
        QStringLiteral(LORVAN_SOURCE_DIR "/dist/icons/hicolor/32x32/apps/lorvan.png"));
    ASSERT_FALSE(shipped.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QApplication::setWindowIcon(QIcon());
}

TEST(AboutBox, EnterClosesWithOk)
{
    BoxRecorder boxes;
    TAboutBox box(nullptr, LORVAN_PROGRAM_DIR "/Lorvan");
    box.show();
    // The key goes to the dialog itself, not to the button, so it is the default button that has
    // to answer. Using show() instead of exec() keeps the test from blocking.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBox, MenuItemShowsTheRunningProgramsVersionAndDestroysTheBox)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {"1"}}});
    // Drops what was recorded while the fixture started, so the single report counted below comes
    // from the menu item.
    f.boxes.Clear();
    std::string shown;
    // Context object of both timers: when it is destroyed at the end of the test, a timer still
    // pending is cancelled and cannot fire into a later test.
    QObject driver;
    // Queued before the trigger, because the modal box holds up the test body until it closes;
    // this runs inside the box's own event loop.
    QTimer::singleShot(0, &driver, [&shown] {
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no modal About box";
        // Read before the click, since the box is gone once the menu action returns.
        shown = Utf8(box->Version->text());
        box->OKButton->click();
    });
    // Watchdog: if the first timer did not close the box, this fails the test after 10 s and
    // rejects the dialog instead of hanging.
    QTimer::singleShot(10000, &driver, [] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the About box was left open";
            open->reject();
        }
    });
    f.Form().mnuVer->trigger();
    // The test program carries no version block: the failure is reported, the box opens anyway.
    EXPECT_EQ(shown, "Version 1.03");
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].text, "Assertion failure (About, line 55)");
    // A box merely hidden would still be a child of the form and be found here.
    EXPECT_TRUE(f.Form().findChildren<TAboutBox*>().isEmpty());
}
