// Unicode text files read as CP932: any bytes convert without failing; what is taken as CP932 is
// passed through untouched, and what is decoded comes out as CP932 that reads back unchanged.
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "platform/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(AsBytes(data, size));
    const TextEncoding::Encoding encoding = TextEncoding::Detect(bytes);
    const std::string out = TextEncoding::ToCp932(bytes);
    if (encoding == TextEncoding::Encoding::Cp932) {
        FUZZ_CHECK(out == bytes);
    } else {
        // Every character became one or two CP932 bytes that decode without a U+FFFD.
        FUZZ_CHECK(!Cp932::ToUnicode(out).contains(QChar(0xFFFD)));
        FUZZ_CHECK(Cp932::FromUnicode(Cp932::ToUnicode(out)) == out);
    }
    return 0;
}
