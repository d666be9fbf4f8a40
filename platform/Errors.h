// Errors that the program reports to the user; their texts are CP932 byte strings.
#pragma once
#include <stdexcept>
#include <string>

class LorvanError : public std::runtime_error {
public:
    explicit LorvanError(const std::string& cp932Text) : std::runtime_error(cp932Text) {}
};

// A file that could not be read or written, with the system's reason for it (an errno value, 0
// when the system gave none), which a box may show on a line of its own.
class FileError : public LorvanError {
public:
    FileError(const std::string& cp932Text, int systemError)
        : LorvanError(cp932Text), systemError(systemError)
    {
    }
    int systemError;
};

// "Assertion failure (Unit, line N)", the text of a failed internal check.
LorvanError AssertionFailure(const std::string& unit, int line);

// Replaces the first "%s" of a CP932 format by the argument.
std::string FormatText(const std::string& format, const std::string& arg);

// The reason a system call failed, in plain Japanese words (CP932), for the second line of a box:
// "ディスクがいっぱいです", "書き込みが許可されていません", ...
std::string SystemReason(int errorNumber);
