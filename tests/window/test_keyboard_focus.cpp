// Who gets the keys of the main window: an input method that is switched on must not compose
// over the drill, and a menu bar left in keyboard mode after Esc must not keep the letters.
#include "FormFixture.h"

#include "store/Utils.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>

using namespace Utils;

namespace {

const char* const kLine = "asdfxtrqw"; // every letter that opens a menu or runs a menu item

std::vector<std::vector<std::string>> LetterMap()
{
    std::vector<std::vector<std::string>> rows;
    for (const char* c = kLine; *c; ++c)
        rows.push_back({std::string(1, *c), std::string(1, *c)});
    return rows;
}

class KeyboardFocus : public ::testing::Test {
protected:
    KeyboardFocus() : f(LetterMap(), {{S("文字"), {kLine, kLine}}}) {}

    TForm1& form() { return f.Form(); }

    // A key as the window system delivers it: to the window, which passes it to the open menu
    // or the focus widget after the shortcuts have had their turn.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form().windowHandle(), key, modifiers);
    }
    void Type(const char* letters)
    {
        for (const char* c = letters; *c; ++c)
            QTest::keyClick(form().windowHandle(), *c);
    }

    QLabel* ImeNote() { return form().findChild<QLabel*>(QStringLiteral("LabelImeNote")); }

    FormFixture f;
};

// ---- An input method that is switched on ----

TEST_F(KeyboardFocus, TheFocusWidgetRefusesAnInputMethodInBothSettings)
{
    ASSERT_TRUE(f.Show());
    for (const bool imeView : {false, true}) {
        SCOPED_TRACE(imeView ? "ImeView on" : "ImeView off");
        ImeView = imeView;
        form().DoFormSet();
        // The setting takes effect the next time the edit box takes the focus.
        form().Edit1->clearFocus();
        form().Edit1->setFocus();
        ASSERT_EQ(QApplication::focusObject(), form().Edit1);

        // The question Qt asks the focus object before the platform's input context lets an input
        // method compose in it.
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QApplication::sendEvent(QApplication::focusObject(), &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
        EXPECT_FALSE(form().Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    }
}

TEST_F(KeyboardFocus, ComposedTextNeitherTypesNorDisturbsTheRun)
{
    ASSERT_TRUE(f.Show());
    ASSERT_NE(ImeNote(), nullptr);
    EXPECT_TRUE(ImeNote()->isHidden());
    Key(Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    Type("a");
    ASSERT_EQ(f.Run().TypeCount(), 1);
    const std::string status = f.Status();

    // An input method that ignores the refusal: a preedit, then the text it commits.
    QInputMethodEvent preedit(QStringLiteral("すｄ"), {});
    QApplication::sendEvent(QApplication::focusObject(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("すで"));
    QApplication::sendEvent(QApplication::focusObject(), &commit);

    EXPECT_TRUE(f.Run().Playing());
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(form().Edit1->text(), QString());
    EXPECT_EQ(f.Status(), status) << "the status text stays";
    EXPECT_TRUE(form().StatusBar1->isVisible());
    EXPECT_FALSE(ImeNote()->isHidden());
    EXPECT_EQ(ImeNote()->text().toStdString(), "日本語入力をオフにしてください");

    // The next key that arrives as a key is judged as ever, and the note has done its work.
    Type("s");
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(f.Run().MissCount(), 0);
    Type("x");
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_TRUE(ImeNote()->isHidden());
}

// ---- The menu bar after a menu closed with Esc ----

TEST_F(KeyboardFocus, LettersReachTheRunAfterAMenuIsClosedWithEsc)
{
    ASSERT_TRUE(f.Show());
    QSignalSpy exits(form().mnuExit, &QAction::triggered);
    QSignalSpy records(form().mnuRecords, &QAction::triggered);
    QSignalSpy weakDrills(form().mnuWeakDrill, &QAction::triggered);

    Key(Qt::Key_Q, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt+Q opens 問題";
    Key(Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

    Key(Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    Type(kLine);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no letter opened a menu";
    EXPECT_EQ(f.Run().TypeCount(), 9);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.Run().LineIndex(), 2) << "the first line is typed";
    EXPECT_TRUE(form().isVisible()) << "\"x\" did not quit";
    EXPECT_EQ(exits.size(), 0);
    EXPECT_EQ(records.size(), 0);
    EXPECT_EQ(weakDrills.size(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form().Edit1);

    // Alt+letter still opens the menus.
    Key(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), form().menuBar()->actions().at(0)->menu())
        << "Alt+F opens ファイル";
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(KeyboardFocus, LettersBeforeTheRunOpenNoMenuAfterEsc)
{
    ASSERT_TRUE(f.Show());
    QSignalSpy exits(form().mnuExit, &QAction::triggered);

    Key(Qt::Key_T, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt+T opens ツール";
    Key(Qt::Key_Escape);
    Type("fx");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(exits.size(), 0);
    EXPECT_TRUE(form().isVisible());

    Key(Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    Type("as");
    EXPECT_EQ(f.Run().TypeCount(), 2);
}

// ---- What a keystroke puts on the screen ----

// The paints of the typed part with what the next key and the status text said at that moment,
// and every widget of the window shown or hidden.
class ScreenLog : public QObject {
public:
    ScreenLog(TForm1& form) : form_(form)
    {
        for (QWidget* w : form.findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    struct TypedPaint {
        std::string typed, nextKey, status;
    };
    std::vector<TypedPaint> typedPaints;
    std::vector<std::string> shownOrHidden;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            shownOrHidden.push_back(watched->objectName().toStdString());
        else if (event->type() == QEvent::Paint && watched == form_.LabelInputText)
            typedPaints.push_back({form_.LabelInputText->text().toStdString(),
                                   form_.LabelNextChar->text().toStdString(),
                                   form_.StatusBar1->text().toStdString()});
        return false;
    }

private:
    TForm1& form_;
};

TEST_F(KeyboardFocus, AKeystrokePaintsTheTypedPartFirstAndShowsOrHidesNoWidget)
{
    ASSERT_TRUE(f.Show());
    Key(Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    QCoreApplication::processEvents();
    ScreenLog log(form());
    const std::string line = kLine;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        SCOPED_TRACE("key " + std::to_string(i + 1));
        const std::string nextKeyBefore = form().LabelNextChar->text().toStdString();
        const std::string statusBefore = f.Status();
        log.typedPaints.clear();
        Type(line.substr(i, 1).c_str());
        QCoreApplication::processEvents();
        const std::string typed = line.substr(0, i + 1);
        ASSERT_FALSE(log.typedPaints.empty()) << "the typed part was painted";
        // The typed part went to the screen while the next key and the status text still showed
        // what they showed before the key: they follow it.
        const ScreenLog::TypedPaint& first = log.typedPaints.front();
        EXPECT_EQ(first.typed, typed);
        EXPECT_EQ(first.nextKey, nextKeyBefore);
        EXPECT_EQ(first.status, statusBefore);
        EXPECT_EQ(f.Text(form().LabelNextChar), std::string(1, char(std::toupper(line[i + 1]))));
        EXPECT_NE(f.Status(), statusBefore);
    }
    // The key that ends the line.
    const std::string statusBefore = f.Status();
    Type(line.substr(line.size() - 1).c_str());
    ASSERT_EQ(f.Run().LineIndex(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Text(form().LabelInputText), "");
    EXPECT_NE(f.Status(), statusBefore);
    // Showing a widget asks the X server where the pointer is, a wait in every keystroke.
    EXPECT_EQ(log.shownOrHidden, std::vector<std::string>{});

    // The empty typed part takes no room: after a new layout the unit's keys start the line.
    form().resize(form().width() + 40, form().height() + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(form().LabelKey->x(), form().LabelText->x());
    EXPECT_EQ(form().LabelInput->x(), form().LabelText->x());
}

} // namespace
