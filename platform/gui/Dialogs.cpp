/*
 * Routes message boxes, questions and beeps through the one pointer g_sink, which starts at a sink
 * that shows modal Qt boxes. The public functions choose the kind and caption and pass the text on
 * as CP932; the Qt sink turns it into Unicode. The pointer is read at each call, so a replacement
 * sink takes effect from the next box.
 */
#include "platform/gui/Dialogs.h"

#include "platform/Cp932.h"
#include "platform/gui/EventSound.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class QtBoxSink : public Dialogs::BoxSink {
public:
    void Show(Dialogs::BoxKind kind, const std::string& text, const std::string& caption) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (kind) {
        case Dialogs::BoxKind::Warning:
            icon = QMessageBox::Warning;
            break;
        case Dialogs::BoxKind::Error:
            icon = QMessageBox::Critical;
            break;
        case Dialogs::BoxKind::Information:
            icon = QMessageBox::Information;
            break;
        case Dialogs::BoxKind::Question:
            icon = QMessageBox::Question;
            break;
        case Dialogs::BoxKind::Plain:
            break;
        }
        QMessageBox box(icon, Cp932::ToUnicode(caption), Cp932::ToUnicode(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText); // texts carry file names and file contents
        box.exec();
    }
    // The desktop's bell sound through its sound server, which reaches the speakers where the X
    // bell is off or missing (most desktops, Wayland); the X bell where no sound server answers.
    void Beep() override { sound_.Play("bell"); }
    bool Ask(const std::string& text, const std::string& caption) override
    {
        QMessageBox box(QMessageBox::Question, Cp932::ToUnicode(caption), Cp932::ToUnicode(text),
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        // Enter therefore answers Yes, while Escape or closing the box counts as No.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

private:
    EventSound sound_;
};

QtBoxSink g_qtSink;
// Never null, since InstallSink puts g_qtSink back for a null argument; callers use it unchecked.
// An installed sink is not owned and must outlive its time here.
Dialogs::BoxSink* g_sink = &g_qtSink;

std::string& Title()
{
    // Built on first use, so the title can be set or read even while other static objects are
    // being constructed.
    static std::string title = "Lorvan";
    return title;
}

void Show(Dialogs::BoxKind kind, const std::string& text, const std::string& caption)
{
    g_sink->Show(kind, text, caption);
}

} // namespace

namespace Dialogs {

BoxSink* InstallSink(BoxSink* sink)
{
    // The built-in sink is reported as null, so handing the result back to InstallSink restores
    // the earlier state in either case.
    BoxSink* previous = g_sink == &g_qtSink ? nullptr : g_sink;
    g_sink = sink ? sink : &g_qtSink;
    return previous;
}

void SetApplicationTitle(const std::string& cp932Title) { Title() = cp932Title; }
std::string ApplicationTitle() { return Title(); }

void ShowWarning(const std::string& text)
{
    const std::string caption = Cp932::Tr("Dialogs", "警告");
    Show(BoxKind::Warning, text, caption);
}

void ShowError(const std::string& text)
{
    const std::string caption = Cp932::Tr("Dialogs", "エラー");
    Show(BoxKind::Error, text, caption);
}

void ShowInformation(const std::string& text)
{
    const std::string caption = Cp932::Tr("Dialogs", "情報");
    Show(BoxKind::Information, text, caption);
}

void ShowPlain(const std::string& text) { Show(BoxKind::Plain, text, Title()); }

bool Ask(const std::string& text)
{
    const std::string caption = Cp932::Tr("Dialogs", "確認");
    return g_sink->Ask(text, caption);
}

void Beep() { g_sink->Beep(); }

std::string ErrorReportText(const std::string& text)
{
    // The cast matters because CP932 bytes from 0x80 up would be negative in a signed char and
    // sort before ".". "abc" becomes "abc.", "abc." and "abc!" stay as they are, and "abc?"
    // becomes "abc?." since 0x3F is above 0x2E. Empty text has no last byte to look at.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        return text + ".";
    return text;
}

void ReportError(const std::string& text) { Show(BoxKind::Error, ErrorReportText(text), Title()); }

} // namespace Dialogs
