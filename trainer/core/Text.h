// Text helpers of the run: case folding, counts, the result line and the status text (CP932).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

// A line of a question: the text to type, then, after the first TAB, the text shown for it.
struct QuestLineParts {
    std::string_view typed;
    std::optional<std::string_view> shown; // nothing without a TAB
    // The text shown: the display text, or the typed text where the line has none.
    std::string_view Shown() const { return shown ? *shown : typed; }
};
QuestLineParts SplitQuestLine(std::string_view line);
// The words of a CP932 text, split at the full-width blanks between them.
std::vector<std::string> WordsOf(std::string_view text);
// The characters of a CP932 text, the full-width blanks between words left out.
std::int32_t CharacterCount(std::string_view text);

std::string LowerAscii(std::string text); // A..Z -> a..z only
std::string UpperAscii(std::string text); // a..z -> A..Z only
// A count written in decimal digits only, 1 to maxDigits of them (at most 18, so it always fits).
std::optional<std::int64_t> ParseDigits(const std::string& text, std::size_t maxDigits);
// Every "&" becomes the full-width "＆" before a text of the run state reaches a label.
std::string DisplayForm(const std::string& text);

std::int64_t SpeedTenths(std::int32_t typeCount, std::int32_t elapsedSec);
// The same over the milliseconds from the first keystroke to the last (more than 0), truncated.
std::int64_t SpeedTenthsOfMs(std::int64_t typeCount, std::int64_t elapsedMs);
// "ミス:3回 (230.7打/分) 1分5秒"
std::string ResultLine(std::int32_t missCount, std::int32_t typeCount, std::int32_t elapsedSec);
// "基礎 3/12  45秒  120タイプ"
std::string StatusText(const std::string& questTitle, std::int32_t lineIndex, std::size_t lineCount,
                       std::int32_t elapsedSec, std::int32_t typeCount);

} // namespace Utils
