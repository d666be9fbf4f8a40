// Text files saved as Unicode (UTF-8, UTF-16) read as the CP932 bytes the program works with.
#pragma once
#include <string>
#include <string_view>

namespace TextEncoding {

enum class Encoding { Cp932, Utf8, Utf16LE, Utf16BE };

// How the bytes of a text file are to be read: UTF-8 or UTF-16 after their byte-order mark;
// UTF-8 without a mark when the text before any NUL is valid UTF-8 holding non-ASCII characters
// and is not as well CP932 text made only of one- and two-byte UTF-8 sequences (which a line of
// half-width katakana can be) unless a two-byte sequence stands right against an ASCII letter or
// digit ("café", "100°C"); CP932 otherwise.
Encoding Detect(std::string_view bytes);

// The bytes of a whole file as CP932: Unicode text composed (NFC) and converted, its byte-order
// mark dropped, a
// character that CP932 cannot hold given as the geta mark "〓" (which no key map covers, so a
// run passes it with the space bar); CP932 bytes returned unchanged.
std::string ToCp932(std::string bytes);

// The CP932 replacement of a character without a CP932 code.
inline constexpr std::string_view Unmappable = "\x81\xAC";

} // namespace TextEncoding
