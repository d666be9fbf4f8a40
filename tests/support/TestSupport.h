// Test support: the box recorder, temporary program folders and CP932 literals.
#pragma once
#include "platform/gui/Dialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// CP932 bytes of a UTF-8 literal.
std::string S(const char* utf8);
// UTF-8 text of CP932 bytes, for readable assertion messages.
std::string U8(const std::string& cp932);
// The rows of a shipped data file (relative to data/): its fields split at TABs, comments and
// lines without a TAB left out.
std::vector<std::vector<std::string>> ShippedRows(const char* relative);
// The misses of the runs the user's history holds, oldest first (none without a history).
std::vector<int> HistoryMissCounts();
// The Qt text of CP932 bytes (a path for QFile, say).
QString Q(const std::string& cp932);
// Bytes of a literal that may hold NUL.
template <size_t N> std::string B(const char (&literal)[N]) { return std::string(literal, N - 1); }

// Every file write fails, as on a full disk, while this lives.
struct FailingWrites {
    FailingWrites();
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// Records every box and beep instead of showing them; installed for its lifetime.
class BoxRecorder : public Dialogs::BoxSink {
public:
    struct Box {
        Dialogs::BoxKind kind;
        std::string text;    // UTF-8
        std::string caption; // UTF-8
    };
    BoxRecorder();
    ~BoxRecorder() override;
    void Show(Dialogs::BoxKind kind, const std::string& text, const std::string& caption) override;
    void Beep() override { ++beeps; }
    // Recorded as a box of the kind Question, answered with `answer`.
    bool Ask(const std::string& text, const std::string& caption) override
    {
        Show(Dialogs::BoxKind::Question, text, caption);
        return answer;
    }
    void Clear()
    {
        boxes.clear();
        beeps = 0;
    }

    std::vector<Box> boxes;
    int beeps = 0;
    bool answer = false; // to every question

private:
    Dialogs::BoxSink* previous_;
};

// A program folder of its own in a temporary directory, with Env/ and Quest/; the program-wide
// state is reset and Utils::ProgramFolder and Utils::DataFolder point here while it lives.
class TempProgramFolder {
public:
    // With shipped = true the key maps and questions of data/ are copied in.
    explicit TempProgramFolder(bool shipped = false);
    ~TempProgramFolder();

    std::string Path() const; // CP932, trailing separator
    std::string File(const std::string& relative) const { return Path() + relative; }
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    QTemporaryDir dir_;
};
