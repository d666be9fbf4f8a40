/*
 * Finds another copy by connecting to the local socket it listens on. Both sides take the name
 * from ServerName, so title, user and scope must agree; IsRunning has to come before Listen, or a
 * copy finds itself.
 */
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
QString& Scope()
{
    static QString scope;
    return scope;
}

QString ServerName(const QString& title)
{
    // Title "App" and user 1000 give "App-uid1000", then the scope. Only the literal goes through
    // arg, so a "%1" in the title stays.
    return title + QStringLiteral("-uid%1").arg(getuid()) + Scope();
}
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsRunning(const QString& title)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName(title));
    const bool found = socket.waitForConnected(200);
    socket.abort();
    return found;
}

void SingleInstance::Listen(const QString& title)
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName(title);
    if (!server_->listen(name)) {
        // A socket left behind by a copy that ended abnormally: nobody answered on it.
        QLocalServer::removeServer(name);
        server_->listen(name);
    }
}

void SingleInstance::SetScopeForTesting(const QString& scope) { Scope() = scope; }
