#include "platform/TextEncoding.h"

#include "platform/Cp932.h"

#include <QStringDecoder>

namespace TextEncoding {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEMark = "\xFF\xFE";
constexpr std::string_view Utf16BEMark = "\xFE\xFF";

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. `nonAscii` and
// `wide` tell whether any sequence, and any sequence of three or more bytes, was seen.
bool IsUtf8(std::string_view bytes, bool& nonAscii, bool& wide)
{
    nonAscii = wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return false;
        }
        nonAscii = true;
        wide = wide || length >= 3;
        i += length;
    }
    return true;
}

bool IsCp932(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF))
            continue;
        if (!Cp932::IsLeadByte(b) || i + 1 == bytes.size())
            return false;
        const auto t = static_cast<unsigned char>(bytes[++i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return false;
    }
    return true;
}

bool IsAsciiLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Text whose every non-ASCII character is a two-byte UTF-8 sequence reads as CP932 too, as pairs
// of half-width katakana. Such a pair written straight against a Latin letter or a digit ("café",
// "100°C") is a European word, not Japanese text.
bool TouchesAsciiWord(std::string_view text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0xC2 || b > 0xDF)
            continue;
        const bool before = i > 0 && IsAsciiLetterOrDigit(static_cast<unsigned char>(text[i - 1]));
        const bool after =
            i + 2 < text.size() && IsAsciiLetterOrDigit(static_cast<unsigned char>(text[i + 2]));
        if (before || after)
            return true;
        ++i;
    }
    return false;
}

std::string Encode(std::string_view bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decode(encoding, QStringConverter::Flag::Default);
    const QString text = decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Decomposed text (as some systems save it: "か" and a combining voiced mark) is composed
    // first, so that "が" keeps its CP932 code.
    return Cp932::FromUnicode(text.normalized(QString::NormalizationForm_C), Unmappable);
}

} // namespace

Encoding Detect(std::string_view bytes)
{
    if (StartsWith(bytes, Utf8Mark))
        return Encoding::Utf8;
    if (StartsWith(bytes, Utf16LEMark))
        return Encoding::Utf16LE;
    if (StartsWith(bytes, Utf16BEMark))
        return Encoding::Utf16BE;
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    bool nonAscii = false;
    bool wide = false;
    if (IsUtf8(text, nonAscii, wide) && nonAscii &&
        (wide || !IsCp932(text) || TouchesAsciiWord(text)))
        return Encoding::Utf8;
    return Encoding::Cp932;
}

std::string ToCp932(std::string bytes)
{
    switch (Detect(bytes)) {
    case Encoding::Cp932:
        return bytes;
    case Encoding::Utf8: {
        std::string_view text = bytes;
        if (StartsWith(text, Utf8Mark))
            text.remove_prefix(Utf8Mark.size());
        return Encode(text, QStringConverter::Utf8);
    }
    case Encoding::Utf16LE:
        return Encode(std::string_view(bytes).substr(2), QStringConverter::Utf16LE);
    case Encoding::Utf16BE:
        return Encode(std::string_view(bytes).substr(2), QStringConverter::Utf16BE);
    }
    return bytes;
}

} // namespace TextEncoding
