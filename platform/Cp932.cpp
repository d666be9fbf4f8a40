#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>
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

Converter& Decoder()
{
    static Converter c("UTF-16LE", "CP932");
    return c;
}

Converter& Encoder()
{
    static Converter c("CP932", "UTF-16LE");
    return c;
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
    std::string out;
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t left = static_cast<size_t>(text.size()) * 2;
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

} // namespace Cp932
