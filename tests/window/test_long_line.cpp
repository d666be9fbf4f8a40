// A line far wider than the window stays readable while it is typed: the current unit and its
// keys stay in view, the typed part moves out to the left.
#include "FormFixture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace Utils;

namespace {

std::string Repeated(const std::string& unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// The right edge of a label in Panel1's coordinates, and whether it is inside the panel.
bool InsidePanel(const TForm1& form, const QLabel* label)
{
    return label->isVisible() && label->x() >= 0 &&
           label->x() + label->width() <= form.Panel1->width();
}

TEST(LongLine, TheCurrentUnitAndItsKeysStayInViewHoweverFarTheLineIsTyped)
{
    // か is typed with k then a; the line is several thousand characters wide.
    FormFixture f({{S("か"), "ka"}, {S("い"), "i"}}, {{S("長"), {Repeated(S("かい"), 3000)}}});
    ASSERT_TRUE(f.Show());
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    for (int unit = 0; unit < 120; ++unit) {
        const std::string keys = unit % 2 == 0 ? "ka" : "i";
        for (char key : keys)
            QTest::keyClick(&f.Form(), key);
        ASSERT_TRUE(f.Run().Playing());
        ASSERT_TRUE(InsidePanel(f.Form(), f.Form().LabelKey))
            << "after " << unit + 1 << " units the keys are at " << f.Form().LabelKey->x();
        // The blue label ends with the unit: its right edge is the unit's.
        ASSERT_TRUE(InsidePanel(f.Form(), f.Form().LabelChar)) << "after " << unit + 1 << " units";
    }
    // The next unit is か, shown with its keys; the typed part ends with what was typed last.
    EXPECT_EQ(FormFixture::Text(f.Form().LabelKey), "ka");
    const std::string typed = FormFixture::Text(f.Form().LabelInputText);
    ASSERT_GE(typed.size(), std::string("かい").size());
    EXPECT_EQ(typed.substr(typed.size() - std::string("かい").size()), "かい");
    EXPECT_EQ(FormFixture::Text(f.Form().LabelChar), typed + "か");
    // Its left end stays where the line begins, with the rest of the line after it.
    EXPECT_EQ(f.Form().LabelInputText->x(), f.Form().LabelText->x());
    EXPECT_EQ(f.Form().LabelKey->x(), f.Form().LabelText->x() + f.Form().LabelInputText->width());
    EXPECT_EQ(FormFixture::Text(f.Form().LabelText).rfind(typed + "かい", 0), 0u);
}

TEST(LongLine, ALineThatFitsDoesNotMove)
{
    FormFixture f({{S("か"), "ka"}, {S("い"), "i"}}, {{S("短"), {S("かいかい")}}});
    ASSERT_TRUE(f.Show());
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    QTest::keyClicks(&f.Form(), QStringLiteral("kaika"));
    EXPECT_EQ(FormFixture::Text(f.Form().LabelText), "かいかい");
    EXPECT_EQ(FormFixture::Text(f.Form().LabelInputText), "かいか");
    EXPECT_EQ(FormFixture::Text(f.Form().LabelChar), "かいかい");
}

} // namespace
