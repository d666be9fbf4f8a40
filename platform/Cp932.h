// Shift-JIS (code page 932) byte strings: conversion happens only where text meets the screen.
#pragma once
#include <QString>
#include <string>
#include <string_view>

namespace Cp932 {

// Decodes CP932 bytes; a byte that starts no valid character shows as U+FFFD.
QString ToUnicode(std::string_view bytes);
// Encodes text as CP932; a character that CP932 cannot hold becomes `replacement`.
std::string FromUnicode(const QString& text, std::string_view replacement = "?");

inline bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A CP932 string literal written in UTF-8 source, converted once.
std::string Text(const char* utf8);
// The same literal in the interface's language: the installed translation of `utf8` under
// `context`, or the literal itself when none is installed.
std::string Tr(const char* context, const char* utf8);

} // namespace Cp932
