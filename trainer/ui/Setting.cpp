// The options dialog: edits a working copy of the question list and the option flags; "設定"
// stores them in a fixed order, "キャンセル" drops them.
#include "ui/Setting.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "platform/gui/ButtonKeys.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/linux/DriveType.h"
#include "store/Practice.h"
#include "store/Folders.h"
#include "store/Utils.h"
#include "ui/HelpPage.h"
#include "ui/ProblemBoxes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Utils;

namespace {

// Widgets take Unicode, while the question entries and the paths handled here are CP932 byte
// strings. Text coming back from a box goes the other way, through Cp932::FromUnicode.
QString U(const std::string& cp932) { return Cp932::ToUnicode(cp932); }

QString AllFilesFilter() { return QCoreApplication::translate("TSetting", "全てのファイル(*.*)"); }

// The parent owns the new widget, so callers keep plain pointers and delete nothing. Geometry is
// absolute, relative to the parent; no layout moves it later.
template <typename Widget> Widget* Make(const char* name, QWidget* parent, const QRect& geometry)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// The label starts with no size and takes its size hint only after the text is set, so its width
// follows the caption and the font.
QLabel* MakeLabel(const char* name, QWidget* parent, int x, int y, const QString& text)
{
    auto* label = Make<QLabel>(name, parent, QRect(x, y, 0, 0));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->resize(label->sizeHint());
    return label;
}

QPushButton* MakeButton(const char* name, QWidget* parent, const QRect& geometry,
                        const QString& caption)
{
    auto* button = Make<QPushButton>(name, parent, geometry);
    button->setText(caption);
    return button;
}

QCheckBox* MakeCheckBox(const char* name, QWidget* parent, const QRect& geometry,
                        const QString& caption)
{
    auto* box = Make<QCheckBox>(name, parent, geometry);
    box->setText(caption);
    return box;
}

// A read-only line edit still answers an input method that it takes composed text, and takes it:
// this one refuses the method and drops what one composes all the same.
class ReadOnlyEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled)
            return false;
        if (query == Qt::ImHints)
            return static_cast<int>(Qt::ImhNone);
        return QLineEdit::inputMethodQuery(query);
    }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override { event->ignore(); }
};

QLineEdit* MakeReadOnlyEdit(const char* name, QWidget* parent, const QRect& geometry)
{
    QLineEdit* edit = Make<ReadOnlyEdit>(name, parent, geometry);
    edit->setReadOnly(true);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

// A screen reader names a box after the label beside it.
void NameAfterLabel(QLabel* label, QWidget* box)
{
    label->setBuddy(box);
    box->setAccessibleName(label->text());
}

// Draws a frame in the highlight colour around a widget that has the keyboard focus.
class FocusFrameStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The base style draws first, so that the highlight lies on top of the normal frame.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_ShapedFrame || !(option->state & State_HasFocus))
            return;
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen covers one pixel more than the rectangle's width and height, hence the
        // -1. For a 177 by 83 list this outlines columns 0 to 176 and rows 0 to 82; the next call
        // draws the ring just inside it.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

// The file name without its folder, less its last four characters (the extension, usually).
QString TitleFromFile(const QString& path)
{
    // UCS-4 counts whole code points, so the cut cannot split a surrogate pair.
    QList<uint> name = QFileInfo(path).fileName().toUcs4();
    // "lesson.txt" has ten characters and keeps six, "lesson". "a.c" has three, where 3 - 4 would
    // be negative, so the size is held at 0 and the title comes out empty.
    name.resize(std::max<qsizetype>(0, name.size() - 4));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(name.constData()), name.size());
}

// A title goes into a line of the list file before the first tab, so it can hold neither a tab
// nor a line break.
std::string StorableTitle(const QString& text)
{
    // Replacing bytes after the conversion is sound because the second byte of a CP932 character
    // is never below 0x40, so a tab or line break byte is always a character of its own.
    std::string title = Cp932::FromUnicode(text);
    for (char& c : title)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return title;
}

} // namespace

// The titles of the working question list as the list box's rows, read as they are painted: a
// list of any length opens at once. The dialog tells it of every change to the list.
class QuestTitleModel : public QAbstractListModel {
public:
    QuestTitleModel(const std::vector<std::string>& entries, QObject* parent)
        : QAbstractListModel(parent), entries_(entries)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
            return {};
        return U(EntryTitle(entries_[static_cast<size_t>(index.row())]));
    }
    // Around a change of the whole list, an entry added at the end, one taken out, two swapped.
    void Reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void Appended()
    {
        const int row = rowCount() - 1;
        beginInsertRows({}, row, row);
        endInsertRows();
    }
    void Remove(int row, const std::function<void()>& change)
    {
        beginRemoveRows({}, row, row);
        change();
        endRemoveRows();
    }
    void Swapped(int upper) { emit dataChanged(index(upper), index(upper + 1)); }

private:
    const std::vector<std::string>& entries_;
};

TfrmSetting::TfrmSetting(QWidget* parent, Practice& practice)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      practice_(practice)
{
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QCoreApplication::translate("TSetting", "オプション"));
    setFont(LorvanFont(9, false));
    setFixedSize(323, 269);
    CreateElements();
    SetTabOrder();
    Connect();
    ChooseFile = [this] {
        return OpenDialog1->exec() == QDialog::Accepted ? OpenDialog1->selectedFiles().value(0)
                                                        : QString();
    };
    OpenHelp = OpenHelpPage;
    RunGuarded([this] { FormCreate(); });
    ButtonKeys::EnterPressesFocusedButton(this);
    btnCancel->setFocus();
}

void TfrmSetting::CreateElements()
{
    btnCancel = MakeButton("btnCancel", this, QRect(160, 240, 73, 22),
                           QCoreApplication::translate("TSetting", "キャンセル"));
    btnSetting = MakeButton("btnSetting", this, QRect(240, 240, 73, 21),
                            QCoreApplication::translate("TSetting", "設定"));
    PageControl1 = Make<QTabWidget>("PageControl1", this, QRect(8, 8, 305, 225));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QCoreApplication::translate("TSetting", "タイピング問題"));
    PageControl1->addTab(TabSheet2, QCoreApplication::translate("TSetting", "その他"));
    // A screen reader announces a page by its tab's caption.
    TabSheet1->setAccessibleName(PageControl1->tabText(0));
    TabSheet2->setAccessibleName(PageControl1->tabText(1));
    CreateQuestPage();
    CreateOptionsPage();

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // A question is read from the file chosen: a name that does not exist would only be stored
    // as an entry that cannot be loaded.
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // The all-files choice keeps its familiar "*.*", but a Linux file name need not hold a dot:
    // that choice lists every file.
    connect(OpenDialog1, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        if (filter != AllFilesFilter())
            return;
        if (auto* model = OpenDialog1->findChild<QFileSystemModel*>())
            model->setNameFilters({QStringLiteral("*")});
    });
}

void TfrmSetting::CreateQuestPage()
{
    QWidget* page = TabSheet1;
    Label2 = MakeLabel("Label2", page, 16, 15, QCoreApplication::translate("TSetting", "ファイル"));
    edtQuestFileSelect = MakeReadOnlyEdit("edtQuestFileSelect", page, QRect(64, 13, 177, 20));
    edtQuestFileSelect->setToolTip(
        QCoreApplication::translate("TSetting", "問題ファイルを入力して下さい"));
    btnQuestSet = MakeButton("btnQuestSet", page, QRect(248, 12, 40, 25),
                             QCoreApplication::translate("TSetting", "選択"));

    Label1 = MakeLabel("Label1", page, 16, 46, QCoreApplication::translate("TSetting", "タイトル"));
    edtQuestTitle = Make<QLineEdit>("edtQuestTitle", page, QRect(64, 42, 177, 20));
    edtQuestTitle->setToolTip(
        QCoreApplication::translate("TSetting", "問題のタイトルを入力して下さい"));
    // Titles are usually typed in Japanese: the input method is on for this box.
    edtQuestTitle->setAttribute(Qt::WA_InputMethodEnabled, true);
    btnQuestAdd = MakeButton("btnQuestAdd", page, QRect(248, 40, 40, 25),
                             QCoreApplication::translate("TSetting", "追加"));
    btnQuestAdd->setEnabled(false);

    Label3 = MakeLabel("Label3", page, 7, 84, QCoreApplication::translate("TSetting", "問題一覧"));
    ListQuest = Make<QListView>("ListQuest", page, QRect(64, 80, 177, 83));
    titles_ = new QuestTitleModel(QuestEditList, ListQuest);
    ListQuest->setModel(titles_);
    ListQuest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListQuest->setSelectionMode(QAbstractItemView::SingleSelection);
    ListQuest->setAttribute(Qt::WA_InputMethodEnabled, false);
    ListQuest->setUniformItemSizes(true);
    btnQuestDel = MakeButton("btnQuestDel", page, QRect(248, 80, 40, 25),
                             QCoreApplication::translate("TSetting", "削除"));
    btnQuestUp = MakeButton("btnQuestUp", page, QRect(248, 108, 40, 25), QStringLiteral("▲"));
    btnQuestDown = MakeButton("btnQuestDown", page, QRect(248, 136, 40, 25), QStringLiteral("▼"));

    Label4 = MakeLabel("Label4", page, 30, 174, QCoreApplication::translate("TSetting", "情報"));
    edtQuestFile = MakeReadOnlyEdit("edtQuestFile", page, QRect(64, 170, 223, 20));

    NameAfterLabel(Label2, edtQuestFileSelect);
    NameAfterLabel(Label1, edtQuestTitle);
    NameAfterLabel(Label3, ListQuest);
    NameAfterLabel(Label4, edtQuestFile);
    // The arrows are read out as shapes; a screen reader gets what they do.
    btnQuestUp->setAccessibleName(QCoreApplication::translate("TSetting", "上へ移動"));
    btnQuestDown->setAccessibleName(QCoreApplication::translate("TSetting", "下へ移動"));
    // Qt's styles show a focused list only by a faint frame around its current row, and with no
    // row selected not at all.
    auto* focusStyle = new FocusFrameStyle;
    focusStyle->setParent(ListQuest);
    ListQuest->setStyle(focusStyle);
}

void TfrmSetting::CreateOptionsPage()
{
    QWidget* page = TabSheet2;
    ckCharDist = MakeCheckBox("ckCharDist", page, QRect(14, 16, 203, 17),
                              QCoreApplication::translate("TSetting", "大文字と小文字を区別"));
    ckKanaMode = MakeCheckBox("ckKanaMode", page, QRect(14, 44, 129, 17),
                              QCoreApplication::translate("TSetting", "カナ入力"));
    ckImeView = MakeCheckBox(
        "ckImeView", page, QRect(14, 71, 247, 17),
        QCoreApplication::translate("TSetting", "IMEツールバー表示（次回起動時より有効）"));
    // Kept from the Windows settings: the window keeps the input method out in either setting.
    ckImeView->setToolTip(QCoreApplication::translate(
        "TSetting", "この設定は設定ファイルに残りますが、Linux では見えるものは何も変わりません。"
                    "練習中は、どちらの設定でも日本語入力（インプットメソッド）は働きません。"));
    ckRecordSave = MakeCheckBox("ckRecordSave", page, QRect(14, 102, 169, 17),
                                QCoreApplication::translate("TSetting", "練習の記録保存"));
    ckCDRMode = MakeCheckBox("ckCDRMode", page, QRect(14, 138, 91, 17),
                             QCoreApplication::translate("TSetting", "CD-Rモード"));
    // Beside the CD-R box, which is short.
    ckMissSound = MakeCheckBox("ckMissSound", page, QRect(128, 138, 166, 17),
                               QCoreApplication::translate("TSetting", "ミスの時に音を鳴らす"));
    Label5 = MakeLabel(
        "Label5", page, 32, 155,
        QCoreApplication::translate("TSetting", "（必ずヘルプ読んでから使用して下さい。）"));
    LabelKeyLayout = MakeLabel("LabelKeyLayout", page, 14, 181,
                               QCoreApplication::translate("TSetting", "キーボード配列"));
    cbKeyLayout = Make<QComboBox>("cbKeyLayout", page, QRect(110, 177, 120, 21));
    // The item's data is the value stored in the settings file.
    cbKeyLayout->addItem(QCoreApplication::translate("TSetting", "自動"), QStringLiteral("Auto"));
    cbKeyLayout->addItem(QStringLiteral("JIS"), QStringLiteral("JIS"));
    cbKeyLayout->addItem(QStringLiteral("US"), QStringLiteral("US"));
    NameAfterLabel(LabelKeyLayout, cbKeyLayout);
    // Beside the kana box, the one short row of the page. The languages are named in their own
    // language, so that either can be found whatever the interface shows.
    LabelLanguage = MakeLabel("LabelLanguage", page, 156, 46,
                              QCoreApplication::translate("TSetting", "表示言語"));
    cbLanguage = Make<QComboBox>("cbLanguage", page, QRect(214, 42, 80, 21));
    cbLanguage->addItem(QCoreApplication::translate("TSetting", "自動"), QStringLiteral("Auto"));
    cbLanguage->addItem(QStringLiteral("日本語"), QStringLiteral("Japanese"));
    cbLanguage->addItem(QStringLiteral("English"), QStringLiteral("English"));
    NameAfterLabel(LabelLanguage, cbLanguage);
    cbLanguage->setToolTip(QCoreApplication::translate(
        "TSetting", "メニューや画面の言葉の言語です。自動では使っている環境の言語に合わせます"
                    "（英語の環境なら英語、ほかは日本語）。次回起動時より有効です。"));
    cbKeyLayout->setToolTip(QCoreApplication::translate(
        "TSetting",
        "画面のキーボードとキーの案内を合わせる配列です。自動ではいま使っている配列に合わせます。\n"
        "US配列のカナ入力では ` キーで「ー」、Shift+` で「ろ」を入力します。"));
}

void TfrmSetting::SetTabOrder()
{
    const std::vector<QWidget*> chain = {
        btnCancel,     btnSetting,   PageControl1, edtQuestFileSelect, ListQuest,
        btnQuestSet,   btnQuestDel,  btnQuestAdd,  btnQuestUp,         btnQuestDown,
        edtQuestTitle, edtQuestFile, ckCharDist,   ckImeView,          ckKanaMode,
        ckRecordSave,  ckCDRMode,    ckMissSound,  cbKeyLayout,        cbLanguage};
    for (size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfrmSetting::Connect()
{
    // Every handler runs under the program's guard: an error is reported and the dialog stays open.
    const auto onClick = [this](QPushButton* button, void (TfrmSetting::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(btnQuestSet, &TfrmSetting::btnQuestSetClick);
    onClick(btnQuestAdd, &TfrmSetting::btnQuestAddClick);
    onClick(btnQuestDel, &TfrmSetting::btnQuestDelClick);
    onClick(btnQuestUp, &TfrmSetting::btnQuestUpClick);
    onClick(btnQuestDown, &TfrmSetting::btnQuestDownClick);
    onClick(btnSetting, &TfrmSetting::btnSettingClick);
    onClick(btnCancel, &TfrmSetting::btnCancelClick);
    connect(edtQuestFileSelect, &QLineEdit::textChanged, this,
            &TfrmSetting::edtQuestFileSelectChange);
    connect(edtQuestTitle, &QLineEdit::textChanged, this, &TfrmSetting::edtQuestFileSelectChange);
    connect(ckCDRMode, &QCheckBox::toggled, this, &TfrmSetting::ckCDRModeClick);
    // Only a selection the user makes counts as a click; SelectRow keeps its own changes out.
    connect(ListQuest->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selectingFromCode_)
            ListQuestClick();
    });
}

// ---------------------------------------------------------------------------------------------
// Opening

void TfrmSetting::FormCreate()
{
    titles_->Reset([this] { QuestEditList.clear(); });
    ckCharDist->setChecked(CharDist);
    ckKanaMode->setChecked(KanaMode);
    ckImeView->setChecked(ImeView);
    ckRecordSave->setChecked(RecordSave);
    ckCDRMode->setChecked(CdrMode); // ticked, it unticks the record box
    ckRecordSave->setEnabled(!CdrMode);
    ckMissSound->setChecked(MissSound);
    cbKeyLayout->setCurrentIndex(
        std::max(0, cbKeyLayout->findData(QString::fromStdString(KeyboardLayout))));
    cbLanguage->setCurrentIndex(
        std::max(0, cbLanguage->findData(QString::fromStdString(Language))));
    titles_->Reset([this] { QuestEditList = QuestList; });
    if (!QuestEditList.empty()) {
        SelectRow(0);
        edtQuestFile->setText(U(EntryPath(QuestEditList.front())));
    }
    PageControl1->setCurrentWidget(TabSheet1);
}

// ---------------------------------------------------------------------------------------------
// The question list

void TfrmSetting::btnQuestSetClick()
{
    OpenDialog1->setDirectory(U(ProgramFile("Quest")));
    OpenDialog1->setDefaultSuffix(QStringLiteral("txt"));
    // Qt matches the patterns without regard to case, so *.txt also lists *.TXT.
    OpenDialog1->setNameFilters(
        {QCoreApplication::translate("TSetting", "テキストファイル(*.txt)"), AllFilesFilter()});
    OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().front());
    // The file chosen last time would stay in the name box, so that typing added to it, and
    // stay selected in the file list, so that a newly typed name still gave the old file.
    for (const char* list : {"listView", "treeView"})
        if (auto* view = OpenDialog1->findChild<QAbstractItemView*>(QLatin1String(list)))
            view->clearSelection();
    if (auto* name = OpenDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clear();
    const QString chosen = ChooseFile();
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isFile()) {
        // A pipe or a device exists but holds no question to read.
        Dialogs::ShowWarning(
            Cp932::FromUnicode(chosen) +
            Cp932::Tr("TSetting", "\r\n\r\nは問題ファイルとして読めるファイルではありません。"));
        return;
    }
    edtQuestFileSelect->setText(chosen);
    edtQuestTitle->setText(TitleFromFile(chosen));
}

void TfrmSetting::edtQuestFileSelectChange()
{
    btnQuestAdd->setEnabled(!edtQuestTitle->text().isEmpty() &&
                            !edtQuestFileSelect->text().isEmpty());
}

void TfrmSetting::btnQuestAddClick()
{
    if (CdrMode || ckCDRMode->isChecked()) {
        Dialogs::ShowWarning(Cp932::Tr("TSetting", "\nCD-Rモードでは出来ません"));
        edtQuestTitle->clear();
        edtQuestFileSelect->clear();
        return;
    }
    const std::string title = StorableTitle(edtQuestTitle->text());
    const std::string file = Cp932::FromUnicode(edtQuestFileSelect->text());
    if (title.empty()) {
        Dialogs::ShowPlain(Cp932::Tr("TSetting", "タイトルが未入力です。"));
        return;
    }
    if (file.empty()) {
        Dialogs::ShowPlain(Cp932::Tr("TSetting", "ファイルが未入力です。"));
        return;
    }
    for (const std::string& entry : QuestEditList) {
        if (EntryTitle(entry) == title) {
            Dialogs::ShowWarning(Cp932::Tr("TSetting", "\n同じタイトルがあります。"));
            return;
        }
    }
    QuestEditList.push_back(title + '\t' + file);
    titles_->Appended();
    edtQuestTitle->clear();
    edtQuestFileSelect->clear();
}

void TfrmSetting::btnQuestDelClick()
{
    const int row = SelectedIndex();
    if (row < 0) {
        Dialogs::ShowPlain(Cp932::Tr("TSetting", "問題が選ばれていません"));
        return;
    }
    selectingFromCode_ = true;
    titles_->Remove(row, [&] { QuestEditList.erase(QuestEditList.begin() + row); });
    selectingFromCode_ = false;
    SelectRow(-1);
    edtQuestFile->clear();
}

void TfrmSetting::btnQuestUpClick()
{
    const int row = SelectedIndex();
    // Covers both no selection (-1) and the top row (0).
    if (row <= 0)
        return;
    // SwapEntries takes the upper row of the pair: moving row 2 up swaps rows 1 and 2, then
    // selects row 1. The path box needs no update, as the same entry stays selected.
    SwapEntries(row - 1);
    SelectRow(row - 1);
}

void TfrmSetting::btnQuestDownClick()
{
    const int row = SelectedIndex();
    if (row < 0 || row >= titles_->rowCount() - 1)
        return;
    SwapEntries(row);
    SelectRow(row + 1);
}

void TfrmSetting::SwapEntries(int upper)
{
    const auto i = static_cast<size_t>(upper);
    std::swap(QuestEditList[i], QuestEditList[i + 1]);
    titles_->Swapped(upper);
}

void TfrmSetting::ListQuestClick()
{
    const int row = SelectedIndex();
    if (row < 0)
        return;
    edtQuestFile->setText(U(EntryPath(QuestEditList[static_cast<size_t>(row)])));
}

int TfrmSetting::SelectedIndex() const
{
    const QModelIndexList selected = ListQuest->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TfrmSetting::SelectRow(int row)
{
    selectingFromCode_ = true;
    if (row < 0) {
        ListQuest->clearSelection();
        ListQuest->setCurrentIndex({});
    } else {
        ListQuest->setCurrentIndex(titles_->index(row));
    }
    selectingFromCode_ = false;
}

// ---------------------------------------------------------------------------------------------
// Options

void TfrmSetting::ckCDRModeClick()
{
    // Read-only media and practice records exclude each other.
    if (ckCDRMode->isChecked()) {
        ckRecordSave->setEnabled(false);
        ckRecordSave->setChecked(false);
    } else {
        // Only makes the box available again. A tick that was removed when CD-R mode was switched
        // on does not come back.
        ckRecordSave->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Leaving

void TfrmSetting::btnSettingClick()
{
    if (DriveType::IsOpticalMedium(DataFolder)) {
        Dialogs::ShowWarning(Cp932::Tr("TSetting", "\nCD-ROMでは設定を変更できません。"));
        return;
    }
    if (Folders::SavesNothing(DataFolder)) {
        Dialogs::ShowWarning(
            Cp932::Tr("TSetting", "\n設定を保存できるフォルダがないため、設定を変更できません。"));
        return;
    }
    if (QuestEditList.empty()) {
        Dialogs::ShowInformation(Cp932::Tr("TSetting", "問題ファイルの登録が最低1つは必要です。"));
        return;
    }
    OptionValues values;
    values.charDist = ckCharDist->isChecked();
    values.kanaMode = ckKanaMode->isChecked();
    values.imeView = ckImeView->isChecked();
    values.recordSave = ckRecordSave->isChecked();
    values.cdrMode = ckCDRMode->isChecked();
    values.missSound = ckMissSound->isChecked();
    values.keyboardLayout = cbKeyLayout->currentData().toString().toStdString();
    values.language = cbLanguage->currentData().toString().toStdString();
    values.questList = QuestEditList;
    const bool languageChanged = values.language != Language;
    // The mode in hand is the practice's; the settings keep it as their "Kana" flag.
    practice_.SetInputMode(InputModeOf(values.kanaMode));
    ShowProblems(ApplyOptions(values));
    if (languageChanged)
        Dialogs::ShowInformation(Cp932::Tr("TSetting", "表示言語は次回の起動から切り替わります。"));
    const Problems loaded = practice_.ChooseListEntry(0);
    ShowProblems(loaded);
    firstQuestUnread_ = QuestFileUnread(loaded);
    if (CdrMode)
        Dialogs::ShowWarning(Cp932::Tr("TSetting", "\nCD-Rモードに設定されました。"));
    accept();
}

// There is nothing to undo: until ApplyOptions is called, edits live only in the widgets and in
// QuestEditList.
void TfrmSetting::btnCancelClick() { reject(); }

// ---------------------------------------------------------------------------------------------
// Help

QUrl TfrmSetting::HelpUrl() const
{
    QUrl url = HelpPageUrl();
    url.setFragment(PageControl1->currentWidget() == TabSheet1 ? QStringLiteral("quest")
                                                               : QStringLiteral("options"));
    return url;
}

void TfrmSetting::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F1 opens the help. Other keys, and F1 with a modifier, go on to QDialog, which
    // also handles Escape as a cancel.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OpenHelp(HelpUrl());
        return;
    }
    QDialog::keyPressEvent(event);
}
