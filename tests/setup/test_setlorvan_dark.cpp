// SetLorvan on a dark desktop theme: its blue heading still reads on the theme's window colour.
#include "DarkTheme.h"
#include "TempHome.h"
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "setup/Unit1.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using SetLorvan::TForm1;

TEST(SetLorvanDarkTheme, TheBlueHeadingReadsOnADarkWindow)
{
    const DarkTheme theme; // before the window, as a desktop's theme is
    TempHome home;
    const QString companion = home.Path() + QStringLiteral("/Lorvan/");
    QDir().mkpath(companion);
    BoxRecorder boxes;
    TForm1 form(Cp932::FromUnicode(companion));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    EXPECT_GE(TextContrast(shot, form.Label1->geometry()), 4.5) << "the heading";
    EXPECT_GE(TextContrast(shot, form.Label2->geometry()), 4.5) << "the first line below it";
    // It is still the blue heading, not the theme's text colour.
    const QColor heading = form.Label1->palette().color(QPalette::WindowText);
    EXPECT_GT(heading.blue(), heading.red() + 60);
}
