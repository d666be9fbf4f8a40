// CP932 conversion for display: any bytes decode without failing, and any UTF-16 text encodes.
#include "FuzzSupport.h"

#include "platform/Cp932.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(AsBytes(data, size));

    // The display form of a run-state text: no "&" reaches a label, and each byte gives at most
    // one UTF-16 unit.
    const std::string display = Utils::DisplayForm(bytes);
    const QString shown = Cp932::ToUnicode(display);
    FUZZ_CHECK(!shown.contains(QLatin1Char('&')));
    const QString decoded = Cp932::ToUnicode(bytes);
    FUZZ_CHECK(static_cast<size_t>(decoded.size()) <= size);
    FUZZ_CHECK(decoded.isEmpty() == bytes.empty());

    // Once through the code page, text is stable: encoding what was decoded and decoding it again
    // gives the same bytes.
    const std::string once = Cp932::FromUnicode(decoded);
    FUZZ_CHECK(Cp932::FromUnicode(Cp932::ToUnicode(once)) == once);
    FUZZ_CHECK((once.find('\0') == std::string::npos) == (bytes.find('\0') == std::string::npos));

    // The same input taken as UTF-16 text (unpaired surrogates included) encodes to one byte or
    // two per character.
    const QString text(reinterpret_cast<const QChar*>(bytes.data()),
                       static_cast<qsizetype>(size / 2));
    const std::string encoded = Cp932::FromUnicode(text);
    FUZZ_CHECK(encoded.size() <= static_cast<size_t>(text.size()) * 2);
    return 0;
}
