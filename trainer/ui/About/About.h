// The About box: the product, the version text read from the program's own file, a few lines.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // programFile (CP932): the executable whose version is shown; the running program when empty.
    explicit TAboutBox(QWidget* parent = nullptr, const std::string& programFile = {});

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* OKButton = nullptr;

    void FormCreate();
    // The FileVersion text of the program file; throws an assertion failure for line 55 when the
    // file carries no version block and for line 57 when the block has no FileVersion value.
    std::string GetFileVersion() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateElements();

    std::string programFile_;
};
