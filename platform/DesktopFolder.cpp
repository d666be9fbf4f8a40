/*
 * Finds the desktop folder by reading the user-dirs file as text. Path picks the home and
 * configuration folders from the environment and passes the file's contents to ParseUserDirs,
 * which takes each matching line through Trimmed, Unquoted and Resolve. A step that cannot use its
 * input returns nothing, so that definition is passed over, and Path ends at Desktop under the
 * home folder when none is left.
 */
#include "platform/DesktopFolder.h"

#include <QDir>
#include <QFile>

namespace {

std::string_view Trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A CR is cut only at the end, so a file with CR LF breaks still has its closing quote last.
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The text between the double quotes of a value, with the shell's backslash escapes removed.
std::optional<std::string> Unquoted(std::string_view value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is taken as it is, so \" gives a quote; a quote without
        // one makes the whole value unusable.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        else if (value[i] == '"')
            return std::nullopt;
        out += value[i];
    }
    return out;
}

std::optional<QString> Resolve(const std::string& path, const QString& home)
{
    const std::string_view homeVariable = "$HOME";
    if (path.compare(0, homeVariable.size(), homeVariable) == 0) {
        const std::string rest = path.substr(homeVariable.size());
        // "$HOME" alone and "$HOME/x" pass, but "$HOMEX/x" names another variable and is refused.
        if (!rest.empty() && rest.front() != '/')
            return std::nullopt;
        return QDir::cleanPath(home + QString::fromUtf8(rest));
    }
    if (!path.empty() && path.front() == '/')
        return QDir::cleanPath(QString::fromUtf8(path));
    return std::nullopt;
}

} // namespace

namespace DesktopFolder {

std::optional<QString> ParseUserDirs(std::string_view contents, const QString& home)
{
    const std::string_view key = "XDG_DESKTOP_DIR=";
    std::optional<QString> found;
    while (!contents.empty()) {
        const size_t end = contents.find('\n');
        const std::string_view line = Trimmed(contents.substr(0, end));
        if (line.substr(0, key.size()) == key) {
            // A later definition that cannot be used leaves the earlier folder in place.
            if (const auto path = Unquoted(Trimmed(line.substr(key.size()))))
                if (const auto folder = Resolve(*path, home))
                    found = folder;
        }
        if (end == std::string_view::npos)
            break;
        contents.remove_prefix(end + 1);
    }
    return found;
}

QString Path()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) // a relative one is to be ignored
        config = home + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray contents = file.readAll();
        if (const auto folder = ParseUserDirs(
                std::string_view(contents.constData(), static_cast<size_t>(contents.size())), home))
            return *folder;
    }
    return QDir::cleanPath(home + QStringLiteral("/Desktop"));
}

} // namespace DesktopFolder
