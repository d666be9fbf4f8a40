// A main window started on a program folder of its own, with the boxes recorded.
#pragma once
#include "TestSupport.h"
#include "ui/Unit1.h"

#include <QLabel>
#include <memory>
#include <string>
#include <vector>

class FormFixture {
public:
    // Writes the settings file (recording this folder, so no relocation), the key maps, one
    // question per entry of `quests` (title, lines) and the list, then starts the window.
    struct Quest {
        std::string title; // CP932
        std::vector<std::string> lines;
    };
    FormFixture(const std::vector<std::vector<std::string>>& romaKeyMap,
                const std::vector<Quest>& quests,
                const std::vector<std::vector<std::string>>& kanaKeyMap = {});
    ~FormFixture();

    TForm1& Form() { return *form_; }
    // The practice run of the window.
    const Drill& Run() const { return form_->Engine(); }
    // Shows and activates the window, for shortcuts and real key events; false if it never became
    // active.
    [[nodiscard]] bool Show();
    // Closes the window and starts the program again in the same folder, as a new process would:
    // the program-wide state as at start, then a new window.
    void Restart();

    // UTF-8 text of a label.
    static std::string Text(const QLabel* label);
    static QColor FontColor(const QWidget* widget);
    std::string Status() const;

    TempProgramFolder folder;
    BoxRecorder boxes;

private:
    std::unique_ptr<TForm1> form_;
};

// Lines of a key-map or question file joined with CR LF.
std::string JoinRows(const std::vector<std::vector<std::string>>& rows);
