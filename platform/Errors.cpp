/*
 * Builds the byte-string texts of error reports, CP932 where they come from the translated
 * wording, and hands them back for the caller to throw or show.
 */
#include "platform/Errors.h"

#include "platform/Cp932.h"

#include <cerrno>
#include <cstring>

#include <QString>

LorvanError AssertionFailure(const std::string& unit, int line)
{
    return LorvanError("Assertion failure (" + unit + ", line " + std::to_string(line) + ")");
}

// The argument goes in as it is and is not searched again, so a "%s" inside it stays; a format
// without "%s" comes back unchanged and the argument is dropped.
std::string FormatText(const std::string& format, const std::string& arg)
{
    const auto at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + arg + format.substr(at + 2);
}

std::string SystemReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return Cp932::Tr("Errors", "ディスクがいっぱいです。");
    case EACCES:
    case EPERM:
        return Cp932::Tr("Errors", "書き込みが許可されていません。");
    case EROFS:
        return Cp932::Tr("Errors", "読み取り専用の場所です。");
    case EWOULDBLOCK:
        return Cp932::Tr("Errors", "ほかのプログラムがファイルをロックしています。");
    case ENOTDIR:
    case EEXIST:
        return Cp932::Tr("Errors", "同じ名前のファイルがあります。");
    case ENOENT:
        return Cp932::Tr("Errors", "フォルダがありません。");
    case ENAMETOOLONG:
        return Cp932::Tr("Errors", "名前が長すぎます。");
    case EIO:
        return Cp932::Tr("Errors", "ディスクの読み書きに失敗しました。");
    default:
        // strerror answers in the locale's encoding, so its text passes through Unicode to become
        // CP932.
        return Cp932::FromUnicode(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}
