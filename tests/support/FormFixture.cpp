/*
 * Builds a program folder on disk and then opens the main window on it, so the window starts with
 * its settings, key maps and question list in place. The folder member has already reset the
 * program-wide state when the constructor body writes the files, and the window is made last. A
 * restart repeats that last step on the files as they are by then.
 */
#include "FormFixture.h"

#include "store/Utils.h"

#include <QTest>

std::string JoinRows(const std::vector<std::vector<std::string>>& rows)
{
    std::string out;
    for (const auto& row : rows) {
        // The tab goes before each field but the first: {"a", "b"} gives "a\tb\r\n", and an empty
        // row gives a bare CR LF.
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? "\t" : "") + row[i];
        out += "\r\n";
    }
    return out;
}

FormFixture::FormFixture(const std::vector<std::vector<std::string>>& romaKeyMap,
                         const std::vector<Quest>& quests,
                         const std::vector<std::vector<std::string>>& kanaKeyMap)
{
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    folder.Write("Env/rKeyMap.dat", JoinRows(romaKeyMap));
    folder.Write("Env/kKeyMap.dat", JoinRows(kanaKeyMap));
    std::string list;
    for (size_t i = 0; i < quests.size(); ++i) {
        const std::string file = "Quest/q" + std::to_string(i) + ".txt";
        std::string body;
        for (const auto& line : quests[i].lines)
            body += line + "\r\n";
        folder.Write(file, body);
        // A list row is the title, a tab and the full path of the question file.
        list += quests[i].title + "\t" + folder.File(file) + "\r\n";
    }
    folder.Write("Env/QList.dat", list);
    form_ = std::make_unique<TForm1>();
}

FormFixture::~FormFixture() { form_.reset(); }

bool FormFixture::Show()
{
    form_->show();
    form_->activateWindow();
    return QTest::qWaitForWindowActive(form_.get());
}

void FormFixture::Restart()
{
    // The old window goes before the reset, so nothing it does while closing reaches the new
    // start.
    form_.reset();
    Utils::ResetProgramState();
    boxes.Clear();
    form_ = std::make_unique<TForm1>();
}

std::string FormFixture::Text(const QLabel* label) { return label->text().toStdString(); }

QColor FormFixture::FontColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

std::string FormFixture::Status() const { return form_->StatusBar1->text().toStdString(); }
