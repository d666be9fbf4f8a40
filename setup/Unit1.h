// SetLorvan's window: finds Lorvan beside it, shows its version and puts two shortcuts on the
// user's desktop, one to the program and one to its question folder.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace SetLorvan {

// A dialog, so that assistive technology presents it as one; it is left only as a plain window
// is, through its buttons or its close box.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    // companionFolder (CP932, with the trailing separator): where Lorvan is looked for; the folder
    // of the running program when empty.
    explicit TForm1(const std::string& companionFolder = {}, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormCreate();
    // The FileVersion text of the program file; empty when there is no program file. Throws an
    // assertion failure for line 60 when the file carries no version block, 62 when it has no
    // FileVersion value.
    std::string GetFileVersion() const;
    void CheckApp();
    void SLinkAppSet();
    void SLinkQuestDirSet();
    void btnSetClick();
    void btnCancelClick();

    std::string ProgramFile() const; // companion folder + "Lorvan"
    std::string QuestFolder() const; // companion folder + "Quest"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateElements();
    static void SaveShortcut(const QString& fileName, const std::string& contents);

    std::string companionFolder_;
};

} // namespace SetLorvan
