/*
 * Builds the UTF-8 text of the two shortcuts and touches no file. Both entry builders first turn
 * their target into an Exec command, then pass it to one shared template that escapes name,
 * command and folder as string values. An argument therefore goes through two layers, quoting for
 * the Exec key and then string escaping, the reverse of the order in which a launcher undoes them.
 */
#include "DesktopEntry.h"

namespace {

// `extra` is appended as it stands, so the caller escapes its value and ends it with a line break.
std::string Entry(const QString& name, const QString& exec, const QString& workFolder,
                  const QString& extra)
{
    // One arg() call fills all three markers in a single pass; with chained calls a name holding
    // "%2" would have the command put into it.
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Exec=%2\n"
                       "Path=%3\n")
            .arg(DesktopEntry::EscapeString(name), DesktopEntry::EscapeString(exec),
                 DesktopEntry::EscapeString(workFolder)) +
        extra;
    return text.toStdString();
}

} // namespace

namespace DesktopEntry {

QString EscapeString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString QuoteArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        // A backslash becomes two here and four once Entry has escaped the command; "50%" becomes
        // "50%%", which a launcher reads as a plain percent sign.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        else if (c == '%')
            out += '%';
        out += c;
    }
    return out + '"';
}

std::string ProgramEntry(const QString& name, const QString& program, const QString& workFolder,
                         const QString& icon)
{
    // GLib's launchers look the program up before they expand "%%", so a program path with a "%"
    // is never found there; started through env the path is an argument and expands as it should.
    const QString exec = program.contains('%') ? QStringLiteral("env ") + QuoteArgument(program)
                                               : QuoteArgument(program);
    return Entry(name, exec, workFolder, QStringLiteral("Icon=") + EscapeString(icon) + '\n');
}

std::string FolderEntry(const QString& name, const QString& folder, const QString& workFolder)
{
    // The program looked up here is xdg-open and the folder is its argument, so a "%" in the
    // folder needs no env.
    return Entry(name, QStringLiteral("xdg-open ") + QuoteArgument(folder), workFolder,
                 QStringLiteral("Icon=folder\n"));
}

} // namespace DesktopEntry
