#include "platform/linux/SingleInstance.h"

#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString& Scope()
{
    static QString scope;
    return scope;
}

// The session's runtime folder, when it is a folder of this user that nobody else can enter.
QString SafeRuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    struct stat st {};
    if (lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

bool MakeAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

enum class Probe { Running, Gone, Unknown };

// Knocks on one socket: a listener of this user answers; a socket nobody listens on is left
// from a copy that ended without removing it.
Probe Knock(const QString& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return Probe::Unknown;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Probe::Unknown;
    Probe result = Probe::Unknown;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid())
            result = Probe::Running;
    } else if (errno == EAGAIN) {
        result = Probe::Running; // a listener whose queue is full is alive all the same
    } else if (errno == ECONNREFUSED) {
        result = Probe::Gone;
    }
    close(fd);
    return result;
}

// A leftover socket of this user; never anything else.
void RemoveStale(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (lstat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
        unlink(name.constData());
}

QString FileNamePart(QString text)
{
    for (QChar& c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u':' && c != u'-' &&
            c != u'_')
            c = u'_';
    return text;
}

} // namespace

SingleInstance::SingleInstance(const QString& title) : SingleInstance(title, CurrentDisplay()) {}

SingleInstance::SingleInstance(const QString& title, const QString& display)
    : folder_(SafeRuntimeFolder()),
      prefix_(FileNamePart(title) + u'-' + DisplayKey(display) + Scope() + u'.')
{
}

SingleInstance::~SingleInstance()
{
    notifier_.reset();
    if (fd_ >= 0) {
        close(fd_);
        unlink(QFile::encodeName(path_).constData());
    }
}

QString SingleInstance::CurrentDisplay()
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
        return wayland.isEmpty() ? QStringLiteral("wayland-0") : wayland;
    }
    return qEnvironmentVariable("DISPLAY");
}

QString SingleInstance::DisplayKey(const QString& display)
{
    QString key = display;
    const qsizetype colon = key.lastIndexOf(u':');
    if (colon >= 0) {
        // host:display.screen: every screen of a display belongs to the one session.
        const qsizetype dot = key.indexOf(u'.', colon);
        if (dot >= 0)
            key.truncate(dot);
        if (key.startsWith(QLatin1String("unix:")))
            key.remove(0, 4);
    }
    return key.isEmpty() ? QStringLiteral("none") : FileNamePart(key);
}

bool SingleInstance::OtherIsRunning() const
{
    if (folder_.isEmpty())
        return false;
    DIR* dir = opendir(QFile::encodeName(folder_).constData());
    if (!dir)
        return false;
    const QByteArray prefix = QFile::encodeName(prefix_);
    const QString own = path_.mid(folder_.size() + 1);
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || QFile::decodeName(name) == own)
            continue;
        const QString path = folder_ + u'/' + QFile::decodeName(name);
        switch (Knock(path)) {
        case Probe::Running:
            found = true;
            break;
        case Probe::Gone:
            RemoveStale(path);
            break;
        case Probe::Unknown:
            break;
        }
    }
    closedir(dir);
    return found;
}

void SingleInstance::Listen()
{
    if (fd_ >= 0 || folder_.isEmpty())
        return;
    // One name per copy: the process and, for copies within one process, a serial number.
    static std::atomic<unsigned> serial{0};
    const QString path =
        folder_ + u'/' + prefix_ + QString::number(getpid()) + u'.' + QString::number(++serial);
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    RemoveStale(path); // only an earlier process of the same number can have left this name
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
    path_ = path;
    // Answer every knock at once, so that the queue never fills.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [fd] {
        for (;;) {
            const int peer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0)
                break;
            close(peer);
        }
    });
}

void SingleInstance::SetScopeForTesting(const QString& scope) { Scope() = scope; }
