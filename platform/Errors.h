// Errors that the program reports to the user; their texts are CP932 byte strings.
#pragma once
#include <stdexcept>
#include <string>

class LorvanError : public std::runtime_error {
public:
    explicit LorvanError(const std::string& cp932Text) : std::runtime_error(cp932Text) {}
};

// "Assertion failure (Unit, line N)", the text of a failed internal check.
LorvanError AssertionFailure(const std::string& unit, int line);

// Replaces the first "%s" of a CP932 format by the argument.
std::string FormatText(const std::string& format, const std::string& arg);
