// What the user is to be told about a file: the kind of box and its exact text. The store never
// shows anything; it hands its problems back, in order, and the window shows them.
#pragma once
#include <string>
#include <vector>

namespace Utils {

struct Problem {
    enum class Kind { Warning, Error, Information };
    Kind kind = Kind::Warning;
    std::string text;  // CP932
    bool beep = false; // the default beep sounds before the box
};
using Problems = std::vector<Problem>;

inline Problem WarningProblem(std::string text, bool beep = false)
{
    return {Problem::Kind::Warning, std::move(text), beep};
}
inline Problem ErrorProblem(std::string text) { return {Problem::Kind::Error, std::move(text)}; }
// Not a failure: something the user is to know (an information box).
inline Problem InformationProblem(std::string text)
{
    return {Problem::Kind::Information, std::move(text)};
}

} // namespace Utils
