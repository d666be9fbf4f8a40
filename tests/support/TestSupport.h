// Test support: the box recorder, temporary program folders and CP932 literals.
#pragma once
#include "platform/Dialogs.h"

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

// CP932 bytes of a UTF-8 literal.
std::string S(const char* utf8);
// UTF-8 text of CP932 bytes, for readable assertion messages.
std::string U8(const std::string& cp932);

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
    void Clear()
    {
        boxes.clear();
        beeps = 0;
    }

    std::vector<Box> boxes;
    int beeps = 0;

private:
    Dialogs::BoxSink* previous_;
};

// A program folder of its own in a temporary directory, with Env/ and Quest/; the program-wide
// state is reset and Utils::ProgramFolder points here while it lives.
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
