// Message boxes, the default beep and the general error report, behind one replaceable sink so
// that tests record what would be shown instead of blocking on a modal box.
#pragma once
#include <string>

namespace Dialogs {

enum class BoxKind { Warning, Error, Information, Plain, Question };

class BoxSink {
public:
    virtual ~BoxSink() = default;
    // text and caption are CP932.
    virtual void Show(BoxKind kind, const std::string& text, const std::string& caption) = 0;
    virtual void Beep() = 0;
    // A question with the buttons はい and いいえ: true for はい. A sink that shows no boxes
    // answers いいえ, which leaves everything as it was.
    virtual bool Ask(const std::string& text, const std::string& caption)
    {
        Show(BoxKind::Question, text, caption);
        return false;
    }
};

// Installs a sink; nullptr restores the real boxes. Returns the sink that was installed before.
BoxSink* InstallSink(BoxSink* sink);

// The application title: the caption of plain boxes and of the general error report.
void SetApplicationTitle(const std::string& cp932Title);
std::string ApplicationTitle();

void ShowWarning(const std::string& text);     // caption "警告"
void ShowError(const std::string& text);       // caption "エラー"
void ShowInformation(const std::string& text); // caption "情報"
void ShowPlain(const std::string& text);       // caption: the application title, no icon
bool Ask(const std::string& text);             // caption "確認"; true for はい
void Beep();

// The general error report: an error box titled with the application title; "." is appended when
// the text's last byte sorts after ".".
void ReportError(const std::string& text);
std::string ErrorReportText(const std::string& text);

} // namespace Dialogs
