// What every fuzz target shares: a program folder of its own, boxes that are counted instead of
// shown, and a check that stops the run with a message libFuzzer records as a crash.
#pragma once
#include "platform/gui/Dialogs.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzFail(#condition, __FILE__, __LINE__);                                              \
    } while (0)

[[noreturn]] inline void FuzzFail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

class CountingSink : public Dialogs::BoxSink {
public:
    void Show(Dialogs::BoxKind kind, const std::string&, const std::string&) override
    {
        kinds.push_back(kind);
    }
    void Beep() override {}
    std::vector<Dialogs::BoxKind> kinds;
};

// One program folder for the life of the fuzzing process; every input starts from a clean state.
class FuzzFolder {
public:
    FuzzFolder()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Env"));
        QDir(dir_.path()).mkpath(QStringLiteral("Quest"));
        path_ = QDir(dir_.path()).absolutePath().toStdString() + "/";
        Dialogs::InstallSink(&sink);
    }
    // Resets the program-wide state and the recorded boxes, and points the program here.
    void Begin()
    {
        Utils::ResetProgramState();
        Utils::ProgramFolder = path_;
        Utils::DataFolder = path_;
        sink.kinds.clear();
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& relative) const { return path_ + relative; }
    void Write(const std::string& relative, std::string_view bytes) const
    {
        std::FILE* f = std::fopen(File(relative).c_str(), "wb");
        FUZZ_CHECK(f != nullptr);
        FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
        std::fclose(f);
    }
    void Remove(const std::string& relative) const { std::remove(File(relative).c_str()); }

    CountingSink sink;

private:
    QTemporaryDir dir_;
    std::string path_;
};

inline FuzzFolder& Folder()
{
    static FuzzFolder folder;
    return folder;
}

inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The parsers run on every input; the round trip through real files, which costs far more, on one
// input in eight (chosen by the input's bytes, so a crash reproduces).
inline bool ThroughFiles(std::string_view bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % 8 == 0;
}

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
