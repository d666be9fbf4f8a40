// SetLorvan's window and the shortcut logic.
#include "Unit1.h"

#include "DesktopEntry.h"
#include "platform/Cp932.h"
#include "platform/DesktopFolder.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "platform/VersionInfo.h"
#include "platform/gui/ButtonKeys.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/ReadableColor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

QString U(const std::string& cp932) { return Cp932::ToUnicode(cp932); }

QLabel* MakeLabel(const char* name, QWidget* parent, int x, int y, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(LorvanFont(9, true));
    label->move(x, y);
    label->resize(label->sizeHint());
    return label;
}

QPushButton* MakeButton(const char* name, QWidget* parent, const QRect& geometry,
                        const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

// A folder whose name CP932 cannot hold is still found through the file layer.
std::string CompanionFolderOf(const QString& folder)
{
    return TextFile::AdoptFolder(QDir(folder).absolutePath() + '/');
}

// Everything up to and including the last separator.
QString FolderPart(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }

[[noreturn]] void CannotCreate(const QString& path)
{
    throw LorvanError(FormatText(Cp932::Tr("SetLorvan", "ファイル %s を作成できません"),
                                 Cp932::FromUnicode(path)));
}

} // namespace

namespace SetLorvan {

TForm1::TForm1(const std::string& companionFolder, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      companionFolder_(companionFolder.empty()
                           ? CompanionFolderOf(QCoreApplication::applicationDirPath())
                           : companionFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("SetLorvan", "セットLorvan"));
    setFont(LorvanFont(9, false));
    setFixedSize(401, 130);
    CreateElements();
    // A failure is reported, and the window opens all the same.
    RunGuarded([this] { FormCreate(); });
    ButtonKeys::EnterPressesFocusedButton(this);
}

void TForm1::CreateElements()
{
    Label1 = new QLabel(
        QCoreApplication::translate("SetLorvan", "「Lorvan ver***」の設定をします。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // carries the version text read from the program file
    Label1->setGeometry(8, 24, 393, 16);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(LorvanFont(12, true));
    // Blue on the theme's window colour: lightened where a dark theme would swallow it.
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText,
                  ReadableOn(QColor(0, 0, 255), blue.color(QPalette::Window), 4.5));
    Label1->setPalette(blue);
    Label2 = MakeLabel("Label2", this, 48, 48,
                       QCoreApplication::translate(
                           "SetLorvan", "Lorvanのショートカットをデスクトップに作成します。"));
    Label3 =
        MakeLabel("Label3", this, 48, 64,
                  QCoreApplication::translate(
                      "SetLorvan", "問題フォルダのショートカットをデスクトップに作成します。"));
    btnSet = MakeButton("btnSet", this, QRect(112, 88, 65, 25),
                        QCoreApplication::translate("SetLorvan", "設定"));
    btnCancel = MakeButton("btnCancel", this, QRect(224, 88, 73, 25),
                           QCoreApplication::translate("SetLorvan", "終了"));
    setTabOrder(btnCancel, btnSet);
    btnCancel->setFocus();
    connect(btnSet, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSetClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &TForm1::btnCancelClick);
}

void TForm1::FormCreate() { CheckApp(); }

std::string TForm1::ProgramFile() const { return companionFolder_ + "Lorvan"; }
std::string TForm1::QuestFolder() const { return companionFolder_ + "Quest"; }

std::string TForm1::GetFileVersion() const
{
    if (!TextFile::FileExists(ProgramFile()))
        return {};
    const auto block = VersionInfo::ReadBlock(ProgramFile());
    if (!block)
        throw AssertionFailure("Unit1", 60);
    const auto value = VersionInfo::QueryValue(*block, VersionInfo::FileVersionKey);
    if (!value)
        throw AssertionFailure("Unit1", 62);
    return *value;
}

void TForm1::CheckApp()
{
    const std::string version = GetFileVersion();
    if (!version.empty()) {
        Label1->setText(U(Cp932::Tr("SetLorvan", "「Lorvan ver") + version +
                          Cp932::Tr("SetLorvan", "」の設定をします。")));
        btnSet->setEnabled(true);
    } else {
        Label1->setText(QCoreApplication::translate("SetLorvan", "「Lorvan」がありません。"));
        btnSet->setEnabled(false);
    }
}

// Writes a shortcut into the desktop folder (created when missing) and marks it executable, as
// file managers start only executable desktop entries. A failure throws, naming the file.
void TForm1::SaveShortcut(const QString& fileName, const std::string& contents)
{
    const QString desktop = DesktopFolder::Path();
    const QString path = desktop + '/' + fileName;
    if (!QDir().mkpath(desktop))
        CannotCreate(path);
    // A link at the shortcut's name is refused by the write, naming the file.
    TextFile::WriteBytes(TextFile::AdoptFolder(desktop + '/') + Cp932::FromUnicode(fileName),
                         contents);
    QFile file(path);
    if (!file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser |
                             QFile::ExeGroup | QFile::ExeOther))
        CannotCreate(path);
}

void TForm1::SLinkAppSet()
{
    const QString target = TextFile::NativePath(ProgramFile());
    // The program's icon ships beside it, in a portable folder as in an installed one.
    SaveShortcut(QStringLiteral("Lorvan.desktop"),
                 DesktopEntry::ProgramEntry(QStringLiteral("Lorvan"), target, FolderPart(target),
                                            TextFile::NativePath(companionFolder_ + "lorvan.png")));
}

void TForm1::SLinkQuestDirSet()
{
    SaveShortcut(QStringLiteral("問題フォルダ.desktop"),
                 DesktopEntry::FolderEntry(QCoreApplication::translate("SetLorvan", "問題フォルダ"),
                                           TextFile::NativePath(QuestFolder()),
                                           TextFile::NativePath(companionFolder_)));
}

void TForm1::btnSetClick()
{
    // A shortcut that cannot be written throws: no second shortcut, no beep, no completion.
    SLinkAppSet();
    SLinkQuestDirSet();
    Dialogs::Beep();
    Dialogs::ShowInformation(Cp932::Tr("SetLorvan", "\r\nショートカット作成完了しました。"));
    close();
}

void TForm1::btnCancelClick() { close(); }

void TForm1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Esc would reject a dialog and end the program; the window keeps only its own ways out.
void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace SetLorvan
