#include "platform/Errors.h"

LorvanError AssertionFailure(const std::string& unit, int line)
{
    return LorvanError("Assertion failure (" + unit + ", line " + std::to_string(line) + ")");
}

std::string FormatText(const std::string& format, const std::string& arg)
{
    const auto at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + arg + format.substr(at + 2);
}
