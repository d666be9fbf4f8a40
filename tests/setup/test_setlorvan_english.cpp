// SetLorvan in English: its texts, their fit in the fixed window, and the shortcut's name.
#include "TempHome.h"
#include "TestSupport.h"
#include "TextWalk.h"

#include "platform/Cp932.h"
#include "setup/Unit1.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// A fresh home and companion folder are made for each test, and the forms are locals of the tests,
// so they are gone before these members are destroyed.
class SetLorvanEnglishTest : public ::testing::Test {
protected:
    SetLorvanEnglishTest() : companion(home.Path() + QStringLiteral("/Lorvan/"))
    {
        QDir().mkpath(companion);
    }
    // The wait for exposure failing is recorded but does not stop the test, so the caller gets a
    // form either way.
    std::unique_ptr<SetLorvan::TForm1> Start()
    {
        auto form = std::make_unique<SetLorvan::TForm1>(Cp932::FromUnicode(companion));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    EnglishInterface english;
    // Must stay declared before companion, whose initializer calls home.Path(); members are built
    // in declaration order.
    TempHome home;
    QString companion;
    BoxRecorder boxes;
};

TEST_F(SetLorvanEnglishTest, EveryTextIsEnglishAndFitsTheWindow)
{
    ASSERT_TRUE(english.Installed());
    for (const bool withLorvan : {true, false}) {
        // Clears the program left by the first pass, so the second runs without it; on the first
        // pass there is nothing to remove.
        QFile::remove(companion + "Lorvan");
        if (withLorvan) {
            // The inner block closes the file, and so flushes its bytes, before Start() builds the
            // form.
            QFile file(companion + "Lorvan");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(BuiltLorvan());
        }
        const auto form = Start();
        EXPECT_EQ(Utf8(form->windowTitle()), "Set up Lorvan");
        EXPECT_EQ(Utf8(form->Label1->text()),
                  withLorvan ? "Setting up Lorvan ver1.3.0.0." : "Lorvan is not here.");
        EXPECT_EQ(form->size(), QSize(401, 130));
        std::vector<std::string> japanese;
        const auto texts = WindowTexts(form.get());
        // Guards the two checks below: a walk that found no texts would leave both lists empty and
        // pass.
        EXPECT_GE(texts.size(), 6u);
        for (const ShownText& t : texts)
            if (HasJapanese(t.text))
                japanese.push_back(t.where + ": " + Utf8(t.text));
        EXPECT_EQ(japanese, std::vector<std::string>{});
        EXPECT_EQ(ClippedTexts(form.get()), std::vector<std::string>{});
    }
}

TEST_F(SetLorvanEnglishTest, TheQuestionFolderShortcutIsNamedInEnglish)
{
    {
        QFile file(companion + "Lorvan");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuiltLorvan());
    }
    const auto form = Start();
    form->btnSet->click();
    // The file keeps its name, so that running SetLorvan again in either language replaces it.
    QFile link(home.Path() + QStringLiteral("/Desktop/問題フォルダ.desktop"));
    ASSERT_TRUE(link.open(QIODevice::ReadOnly));
    // The line breaks on both sides match the whole entry, so "GenericName=Lorvan questions" would
    // not do.
    EXPECT_TRUE(link.readAll().contains("\nName=Lorvan questions\n"));
    // Asserted, because boxes[0] below needs an element.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "\r\nThe shortcuts are made.");
    EXPECT_EQ(boxes.boxes[0].caption, "Information");
}

} // namespace
