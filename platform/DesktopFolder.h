// The user's desktop folder, as the freedesktop user-dirs configuration names it.
#pragma once
#include <QString>
#include <optional>
#include <string_view>

namespace DesktopFolder {

// The folder that XDG_DESKTOP_DIR names in the text of a user-dirs.dirs file: "$HOME/..." (home
// replacing $HOME) or an absolute path, backslash escapes removed; the last definition counts.
// Nothing when the text defines no usable XDG_DESKTOP_DIR.
std::optional<QString> ParseUserDirs(std::string_view contents, const QString& home);

// The desktop folder of the current user: XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs
// ($HOME/.config when XDG_CONFIG_HOME is unset or
// relative), else $HOME/Desktop. Read anew on every call.
QString Path();

} // namespace DesktopFolder
