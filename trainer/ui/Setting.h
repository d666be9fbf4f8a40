// The options dialog: the question list and the five option flags, stored only on "設定".
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

class Practice;

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;

class QuestTitleModel;

class TfrmSetting : public QDialog {
    Q_OBJECT
public:
    // Confirmed, the dialog makes the first entry of the new list the question in hand.
    TfrmSetting(QWidget* parent, Practice& practice);
    // True when the confirmed dialog found the first question of the new list but could not read
    // it: the lines in hand are still those of the question before.
    bool FirstQuestUnread() const { return firstQuestUnread_; }

    // ---- Elements ----
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSetting = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edtQuestFileSelect = nullptr;
    QLineEdit* edtQuestTitle = nullptr;
    QLineEdit* edtQuestFile = nullptr;
    QPushButton* btnQuestSet = nullptr;
    QPushButton* btnQuestAdd = nullptr;
    QPushButton* btnQuestDel = nullptr;
    QPushButton* btnQuestUp = nullptr;
    QPushButton* btnQuestDown = nullptr;
    QListView* ListQuest = nullptr;
    QCheckBox* ckCharDist = nullptr;
    QCheckBox* ckKanaMode = nullptr;
    QCheckBox* ckImeView = nullptr;
    QCheckBox* ckRecordSave = nullptr;
    QCheckBox* ckCDRMode = nullptr;
    QCheckBox* ckMissSound = nullptr; // a miss beeps
    // The keyboard the hints follow: 自動 (the window system's layout), JIS or US.
    QLabel* LabelKeyLayout = nullptr;
    QLabel* LabelLanguage = nullptr;
    QComboBox* cbKeyLayout = nullptr;
    QComboBox* cbLanguage = nullptr;

    // The working copy of the question list; row k of ListQuest shows the title of entry k.
    std::vector<std::string> QuestEditList;

    // Runs OpenDialog1 and gives the chosen path, or nothing when the user cancels. Replaceable so
    // that tests choose without a modal dialog.
    std::function<QString()> ChooseFile;
    // Shows the help page at a URL (the desktop's browser); replaceable for tests.
    std::function<void(const QUrl&)> OpenHelp;

    // ---- Handlers ----
    void FormCreate();
    void btnQuestSetClick();
    void btnQuestAddClick();
    void btnQuestDelClick();
    void btnQuestUpClick();
    void btnQuestDownClick();
    void btnSettingClick();
    void btnCancelClick();
    void ListQuestClick();
    void edtQuestFileSelectChange();
    void ckCDRModeClick();

    // The selected row of ListQuest, -1 when none.
    int SelectedIndex() const;
    // The help page at the section of the page shown ("#quest" or "#options").
    QUrl HelpUrl() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateElements();
    void CreateQuestPage();
    void CreateOptionsPage();
    void SetTabOrder();
    void Connect();
    void SelectRow(int row);
    void SwapEntries(int upper);

    bool selectingFromCode_ = false;
    bool firstQuestUnread_ = false;
    Practice& practice_;
    QuestTitleModel* titles_ = nullptr; // ListQuest's rows: the titles of QuestEditList
};
