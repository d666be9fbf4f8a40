/*
 * Turns the argument list into a single request and builds the text that answers it; printing,
 * converting to the locale's encoding and choosing the language are left to the caller.
 */
#include "store/CommandLine.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>

namespace CommandLine {

Request RequestOf(const std::vector<std::string>& args)
{
    // Compares whole arguments, case included: "/u--help" remains a user name and does not ask for
    // the usage.
    const auto given = [&args](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (given("--help"))
        return Request::Help;
    if (given("--version"))
        return Request::Version;
    return Request::Run;
}

std::string UsageText(const std::string& programFolder, const std::string& dataFolder)
{
    // Looked up at the time of the call, so a translator must be installed before it; otherwise
    // the Japanese source text comes back.
    const QString text = QCoreApplication::translate(
        "CommandLine",
        "使い方: lorvan [/uユーザー名]\n"
        "        lorvan --help | --version\n"
        "\n"
        "日本語のタッチタイピング練習プログラムのウィンドウを開きます。\n"
        "\n"
        "  /uユーザー名  最初の引数に書くと、このユーザー名で練習の記録を残し、ウィンドウの\n"
        "                タイトルにします（/Uも同じ。ないときは Lorvan）。\n"
        "  --help        この説明を表示して終わります。\n"
        "  --version     バージョンを表示して終わります。\n"
        "\n"
        "ファイル（プログラムのフォルダ %1 の中）:\n"
        "  Env/Lorvan.ini                  設定\n"
        "  Env/QList.dat                   問題の一覧\n"
        "  Env/rKeyMap.dat, Env/kKeyMap.dat  ローマ字入力とカナ入力のキーの対応\n"
        "  Quest/                          問題ファイル\n"
        "  ユーザー名.csv, ユーザー名.db     練習の記録\n"
        "  Help.html, Help.en.html         ヘルプ\n"
        "プログラムのフォルダに書き込めないときは、設定と問題の一覧と練習の記録を\n"
        "%2 に置きます。\n");
    // Both folders go in with one call: chained arg() calls would also replace a "%2" occurring
    // inside the first folder's name.
    return text.arg(QString::fromStdString(programFolder), QString::fromStdString(dataFolder))
        .toStdString();
}

std::string VersionText(const std::optional<std::string>& fileVersion)
{
    return fileVersion && !fileVersion->empty() ? "Lorvan " + *fileVersion + "\n"
                                                : std::string("Lorvan\n");
}

} // namespace CommandLine
