// Text helpers, the result line and the status text.
#include "core/Text.h"

#include "platform/Cp932.h"

#include <QCoreApplication>
#include <cstdlib>

namespace Utils {

// Each blank closes a word even with nothing before it, so a leading, trailing or doubled blank
// gives an empty word. An empty text gives one empty word.
std::vector<std::string> WordsOf(std::string_view text)
{
    static const std::string blank = Cp932::Text("　");
    std::vector<std::string> words;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(blank, at)) != std::string_view::npos;
         at = found + blank.size())
        words.emplace_back(text.substr(at, found - at));
    words.emplace_back(text.substr(at));
    return words;
}

std::int32_t CharacterCount(std::string_view text)
{
    static const std::string blank = Cp932::Text("　");
    std::int32_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, blank.size(), blank) == 0) {
            i += blank.size();
            continue;
        }
        // Stepping by whole characters keeps the blank test above off trail bytes. A lead byte cut
        // off at the end still counts as one character.
        i += Cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        ++n;
    }
    return n;
}

// Both views point into the caller's buffer, which must outlive them. A line ending in its first
// TAB has an empty display text, not a missing one, so Shown() is then empty.
QuestLineParts SplitQuestLine(std::string_view line)
{
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return {line, std::nullopt};
    return {line.substr(0, tab), line.substr(tab + 1)};
}

std::string LowerAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string UpperAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::optional<std::int64_t> ParseDigits(const std::string& text, std::size_t maxDigits)
{
    // This length test is what lets the loop go without overflow checks. Leading zeros use up
    // digits too: "007" is 7 with maxDigits 3 but refused with 2.
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string DisplayForm(const std::string& text)
{
    // 0x26 is never a trail byte in CP932, so a byte-wise replacement is exact.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&')
            out += "\x81\x95";
        else
            out += c;
    }
    return out;
}

// The result is in tenths of a keystroke per minute, hence 600: 250 keystrokes in 65 seconds give
// 2307, shown as 230.7. A time of zero or less counts as one second.
std::int64_t SpeedTenths(std::int32_t typeCount, std::int32_t elapsedSec)
{
    if (elapsedSec > 0) {
        // Quotient first, then the product, in extended precision, truncated toward zero.
        const long double perSecond =
            static_cast<long double>(typeCount) / static_cast<long double>(elapsedSec);
        return static_cast<std::int64_t>(perSecond * 600.0L);
    }
    // 64 bits: a huge count stopped before the first tick must not overflow.
    return static_cast<std::int64_t>(typeCount) * 600;
}

// Callers must keep out 0, which would divide by zero, and the -1 that RunTotals holds for an
// unknown time. 250 keystrokes in 65,400 ms give 2293.
std::int64_t SpeedTenthsOfMs(std::int64_t typeCount, std::int64_t elapsedMs)
{
    return typeCount * 600'000 / elapsedMs;
}

std::string ResultLine(std::int32_t missCount, std::int32_t typeCount, std::int32_t elapsedSec)
{
    const std::int64_t tenths = SpeedTenths(typeCount, elapsedSec);
    std::string speed = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        // Integer division turns -5 tenths into 0 and loses the sign, so it is put back here to
        // give "-0.5".
        if (tenths < 0 && tenths / 10 == 0)
            speed = "-0";
        speed += "." + std::to_string(std::abs(tenths % 10));
    }
    return Cp932::FromUnicode(QCoreApplication::translate("Text", "ミス:%1回 (%2打/分) %3分%4秒")
                                  .arg(missCount)
                                  .arg(QString::fromLatin1(speed))
                                  .arg(elapsedSec / 60)
                                  .arg(elapsedSec % 60));
}

std::string StatusText(const std::string& questTitle, std::int32_t lineIndex, std::size_t lineCount,
                       std::int32_t elapsedSec, std::int32_t typeCount)
{
    // The title is CP932 already and stays outside the template, so a "%1" in it is not taken for
    // a place marker.
    return questTitle + " " +
           Cp932::FromUnicode(QCoreApplication::translate("Text", "%1/%2  %3秒  %4タイプ")
                                  .arg(lineIndex)
                                  .arg(qulonglong(lineCount))
                                  .arg(elapsedSec)
                                  .arg(typeCount));
}

} // namespace Utils
