// Qt's own parts of the windows (edit-box context menus, the file dialog, standard buttons) speak
// Japanese once the program has installed Qt's Japanese catalogue.
#include "TestSupport.h"

#include "platform/gui/QtJapanese.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Installs the catalogue for one test and takes it away again, so other tests see Qt's defaults.
class QtJapaneseTest : public ::testing::Test {
protected:
    QtJapaneseTest() : translator_(QtJapanese::Install(*QCoreApplication::instance())) {}
    ~QtJapaneseTest() override
    {
        if (translator_) {
            QCoreApplication::removeTranslator(translator_);
            delete translator_;
        }
    }
    QTranslator* translator_;
};

} // namespace

TEST_F(QtJapaneseTest, EditBoxMenuFileDialogAndButtonsAreJapanese)
{
    ASSERT_NE(translator_, nullptr) << "qt6-translations-l10n is not installed";

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    std::vector<std::string> texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.push_back(Utf8(action->text()));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().rfind("元に戻す", 0), 0u) << texts.front();

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(Utf8(lookIn->text()), "Look in:");
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    const QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(Utf8(cancel->text()).find("キャンセル"), 0u) << Utf8(cancel->text());
}
