#include "platform/gui/GuardedApplication.h"

#include "platform/Errors.h"
#include "platform/gui/Dialogs.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Qt's own words on the way to a failed display (which plugin, which socket) are of no use to a
// user who started the program outside a desktop; they are kept until the display is open.
QStringList& HeldMessages()
{
    static QStringList held;
    return held;
}

// A Wayland session is there, but Qt has no plugin to open it: Qt's own message lists the
// platform plugins it found; without that list, the plugin folder tells.
bool WaylandPluginMissing(const QString& qtMessage)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QLatin1String listed("Available platform plugins are:");
    const qsizetype at = qtMessage.indexOf(listed);
    if (at >= 0)
        return !qtMessage.mid(at + listed.size()).contains(QLatin1String("wayland"));
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

[[noreturn]] void ExitWithoutDisplay(const QString& qtMessage)
{
    const char* program = program_invocation_short_name;
    if (WaylandPluginMissing(qtMessage))
        std::fprintf(stderr,
                     "%s: no display could be opened: WAYLAND_DISPLAY names a Wayland session, "
                     "but Qt's Wayland platform plugin is not installed (Debian package "
                     "qt6-wayland).\n"
                     "%s: Wayland の画面を開く Qt のプラグインがありません。"
                     "qt6-wayland パッケージを入れてください。\n",
                     program, program);
    else
        std::fprintf(stderr,
                     "%s: no display could be opened; start it in a desktop session "
                     "(DISPLAY or WAYLAND_DISPLAY).\n"
                     "%s: 画面を開けませんでした。デスクトップの中で起動してください。\n",
                     program, program);
    std::fflush(stderr);
    std::_Exit(1);
}

void HoldWhileOpeningDisplay(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Making the application object, only a platform plugin that cannot start is fatal.
    if (type == QtFatalMsg)
        ExitWithoutDisplay(message);
    HeldMessages().append(message);
}

} // namespace

NoDisplayExit::NoDisplayExit() : previous_(qInstallMessageHandler(HoldWhileOpeningDisplay)) {}

void NoDisplayExit::Release()
{
    qInstallMessageHandler(previous_);
    for (const QString& message : std::exchange(HeldMessages(), {}))
        qWarning("%s", qUtf8Printable(message));
}

void ReportCurrentException()
{
    try {
        throw;
    } catch (const LorvanError& e) {
        Dialogs::ReportError(e.what());
    } catch (const std::bad_alloc&) {
        Dialogs::ReportError("Out of memory");
    } catch (const std::exception& e) {
        Dialogs::ReportError(e.what());
    } catch (...) {
        Dialogs::ReportError("Unknown error");
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
