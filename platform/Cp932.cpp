#include "platform/Cp932.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// One conversion descriptor per direction for the life of the program.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert CP932");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns false at an unconvertible or incomplete input sequence,
    // leaving in/inLeft at the offending position.
    bool Convert(const char*& in, size_t& inLeft, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            char* inPtr = const_cast<char*>(in);
            const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr);
            in = inPtr;
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

// One converter per thread: iconv keeps its state in the handle, and a run's writes convert their
// texts on a worker thread while the window converts its own.
Converter& Decoder()
{
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}

Converter& Encoder()
{
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

// Linux input methods and fonts use the JIS code points for a few characters that CP932 holds
// under other code points (〜 is U+301C there, U+FF5E here). They are the same characters.
QString WithCp932Forms(const QString& text)
{
    static constexpr std::pair<char16_t, char16_t> kJisToCp932[] = {
        {0x301C, 0xFF5E}, // WAVE DASH -> FULLWIDTH TILDE (0x8160)
        {0x2016, 0x2225}, // DOUBLE VERTICAL LINE -> PARALLEL TO (0x8161)
        {0x2212, 0xFF0D}, // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (0x817C)
        {0x00A2, 0xFFE0}, // CENT SIGN -> FULLWIDTH CENT SIGN (0x8191)
        {0x00A3, 0xFFE1}, // POUND SIGN -> FULLWIDTH POUND SIGN (0x8192)
        {0x00AC, 0xFFE2}, // NOT SIGN -> FULLWIDTH NOT SIGN (0x81CA)
    };
    const auto cp932FormOf = [](char16_t c) -> char16_t {
        for (const auto& [jis, cp932] : kJisToCp932)
            if (c == jis)
                return cp932;
        return 0;
    };
    const auto needsMapping = [&](QChar c) { return cp932FormOf(c.unicode()) != 0; };
    if (std::none_of(text.begin(), text.end(), needsMapping))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (const char16_t mapped = cp932FormOf(c.unicode()))
            c = QChar(mapped);
    return out;
}

} // namespace

namespace Cp932 {

QString ToUnicode(std::string_view bytes)
{
    std::string utf16;
    utf16.reserve(bytes.size() * 2);
    const char* in = bytes.data();
    size_t left = bytes.size();
    while (!Decoder().Convert(in, left, utf16)) {
        utf16.append("\xFD\xFF", 2); // U+FFFD, little-endian
        ++in;
        --left;
    }
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size() / 2));
}

std::string FromUnicode(const QString& text, std::string_view replacement)
{
    const QString cp932Forms = WithCp932Forms(text);
    std::string out;
    const char* in = reinterpret_cast<const char*>(cp932Forms.utf16());
    size_t left = static_cast<size_t>(cp932Forms.size()) * 2;
    while (!Encoder().Convert(in, left, out)) {
        // Skip one UTF-16 unit, or a whole surrogate pair.
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                    (static_cast<unsigned char>(in[1]) << 8));
        const size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) ? 4 : 2;
        out.append(replacement);
        in += skip;
        left -= skip;
    }
    return out;
}

std::string Text(const char* utf8) { return FromUnicode(QString::fromUtf8(utf8)); }

std::string Tr(const char* context, const char* utf8)
{
    return FromUnicode(QCoreApplication::translate(context, utf8));
}

} // namespace Cp932
