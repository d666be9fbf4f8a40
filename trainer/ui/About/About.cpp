// The About box.
#include "ui/About/About.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/VersionInfo.h"
#include "platform/gui/AppIcon.h"
#include "platform/gui/ButtonKeys.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Text and font are set before the size is taken, because sizeHint depends on both: a label sized
// first and made bold afterwards could cut off its text. The parent owns the label, so the caller
// only keeps a plain pointer to it.
QLabel* MakeLabel(const char* name, QWidget* parent, int x, int y, const QString& text,
                  bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // the version text comes from the program file
    label->setText(text);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->move(x, y);
    label->resize(label->sizeHint());
    return label;
}

} // namespace

// An empty programFile is replaced here by the path of the running program, converted to CP932, so
// the later version lookup has a path of one encoding in both cases. CreateElements has to come
// before FormCreate, which writes into the Version label made there.
TAboutBox::TAboutBox(QWidget* parent, const std::string& programFile)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      programFile_(programFile.empty() ? Cp932::FromUnicode(QCoreApplication::applicationFilePath())
                                       : programFile)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QCoreApplication::translate("TAboutBox", "Lorvan の バージョン情報"));
    setFont(LorvanFont(9, false));
    // Positions in CreateElements are absolute pixels inside this fixed area, with no layout to
    // adjust them. The OK button, for example, spans 207 to 265 across and 136 to 157 down;
    // anything added or moved has to fit within 281 by 170.
    setFixedSize(281, 170);
    CreateElements();
    // A failure is reported, and the box opens with the version it was designed with.
    RunGuarded([this] { FormCreate(); });
    ButtonKeys::EnterPressesFocusedButton(this);
}

void TAboutBox::CreateElements()
{
    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(18, 6, 32, 32);
    ProgramIcon->setPixmap(AppIcon::Icon().pixmap(32, 32));

    ProductName = MakeLabel("ProductName", this, 72, 16, QStringLiteral("Lorvan"), true);
    // This text is what stays visible when the version of the program file can't be read.
    Version = MakeLabel("Version", this, 128, 16, QStringLiteral("Version 1.03"), true);
    Copyright =
        MakeLabel("Copyright", this, 24, 48, QStringLiteral("Copyright (C) The Lorvan developers"));
    Label1 = MakeLabel("Label1", this, 56, 64,
                       QCoreApplication::translate("TAboutBox", "作者：Lorvan 開発チーム"));
    Label6 = MakeLabel("Label6", this, 24, 96,
                       QCoreApplication::translate("TAboutBox", "開発環境：C++17 / Qt 6 Widgets"));
    Label2 = MakeLabel("Label2", this, 24, 112, QCoreApplication::translate("TAboutBox", "謝辞："));
    Label5 = MakeLabel("Label5", this, 32, 128,
                       QCoreApplication::translate("TAboutBox", "IPAフォント（情報処理推進機構）"));
    Label7 = MakeLabel("Label7", this, 32, 144,
                       QCoreApplication::translate("TAboutBox", "練習に協力してくれた皆さん"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(207, 136, 58, 21);
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::FormCreate()
{
    // GetFileVersion runs before setText is called, so when it throws, the label keeps both its
    // text and its size.
    Version->setText(QStringLiteral("Version ") + Cp932::ToUnicode(GetFileVersion()));
    // No layout manages the label, so it has to be resized by hand for a longer version text to
    // show in full.
    Version->resize(Version->sizeHint());
}

std::string TAboutBox::GetFileVersion() const
{
    const auto block = VersionInfo::ReadBlock(programFile_);
    if (!block)
        throw AssertionFailure("About", 55);
    const auto value = VersionInfo::QueryValue(*block, VersionInfo::FileVersionKey);
    if (!value)
        throw AssertionFailure("About", 57);
    return *value;
}

// Centres the box on the primary screen at each showing, whatever position it had before. With an
// available area of 1920 by 1040 at the origin, the centres are (959, 519) and (140, 84), so the
// box moves to (819, 435). Without a primary screen the position is left as it is.
void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}
