// The text of the two desktop shortcuts (freedesktop desktop entries, UTF-8).
#pragma once
#include <QString>
#include <string>

namespace DesktopEntry {

// A value of type string: backslash, line breaks and tabs escaped.
QString EscapeString(const QString& value);
// One argument of an Exec key: quoted, with ", `, $ and \ escaped inside the quotes and % doubled.
QString QuoteArgument(const QString& argument);

// An entry that starts `program` in `workFolder`, from any folder name, shown with the image file
// `icon`.
std::string ProgramEntry(const QString& name, const QString& program, const QString& workFolder,
                         const QString& icon);
// An entry that opens `folder` in the file manager, run in `workFolder`.
std::string FolderEntry(const QString& name, const QString& folder, const QString& workFolder);

} // namespace DesktopEntry
