#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files are written from the window's thread and from the write worker: the test seams and the
// adopted folders are shared by both, so each is guarded.
std::atomic<bool> g_failWrites{false};
std::mutex g_faultMutex;
TextFile::WriteFault g_fault;

// Adopted folders whose names CP932 cannot hold: their CP932 form and their real name.
struct FolderAlias {
    std::string cp932;
    QString native;
};
std::mutex g_aliasesMutex;
std::vector<FolderAlias> g_aliases;

// The fault that strikes this write: none, or the one set, which is then spent.
TextFile::WriteFault TakeFault()
{
    const std::lock_guard<std::mutex> lock(g_faultMutex);
    if (g_fault.kind == TextFile::WriteFaultKind::None)
        return {};
    if (g_fault.writesBefore > 0) {
        --g_fault.writesBefore;
        return {};
    }
    return std::exchange(g_fault, TextFile::WriteFault{});
}

std::string CannotOpenText() { return Cp932::Tr("Errors", "ファイル %s は開けません"); }
std::string CannotCreateText() { return Cp932::Tr("Errors", "ファイル %s を作成できません"); }

[[noreturn]] void CannotOpen(const std::string& path, int error = 0)
{
    throw FileError(FormatText(CannotOpenText(), path), error);
}
[[noreturn]] void CannotCreate(const std::string& path, int error = 0)
{
    throw FileError(FormatText(CannotCreateText(), path), error);
}
[[noreturn]] void TooLarge(const std::string& path, std::uint64_t size)
{
    throw LorvanError(FormatText(Cp932::Tr("Errors", "ファイル %s は大きすぎて読めません"), path) +
                      " (" + std::to_string(size) +
                      Cp932::Tr("Errors", " バイト、読める大きさは ") +
                      std::to_string(TextFile::MaxReadBytes) + Cp932::Tr("Errors", " バイトまで)"));
}

QByteArray Encoded(const QString& native) { return QFile::encodeName(native); }

// A file descriptor that is closed with its owner.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    ~FileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now, reporting the result (a file system may report a failed write only here).
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
    void Reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Reads an open file whole. Only regular files are read: a folder, a device or a FIFO given as a
// data file is refused rather than read for ever.
std::string ReadOpenFile(int fd, const std::string& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        CannotOpen(path);
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    if (size > TextFile::MaxReadBytes)
        TooLarge(path, size);
    // Read straight into the result: a large file is not copied a second time. The byte to spare
    // takes the read that finds the end, so a file of the size it said is never moved to a larger
    // buffer.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // Whatever the size did not tell (a file that grew meanwhile) follows, up to the limit.
            if (bytes.size() > TextFile::MaxReadBytes)
                TooLarge(path, bytes.size());
            bytes.resize(bytes.size() + 65536);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            CannotOpen(path);
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got > TextFile::MaxReadBytes)
        TooLarge(path, got);
    bytes.resize(got);
    return bytes;
}

// ---- Folder locks -------------------------------------------------------------------------------

// A folder opened for a write: its descriptor, and whether this process holds its lock.
struct HeldFolder {
    int fd = -1;
    bool locked = false;
    int users = 0;
};
// The folders each thread holds. A folder locked by an outer FolderLock is shared by the writes the
// same thread makes inside it, since a second flock of the folder would wait for itself. Another
// thread opens the folder anew, and its flock waits for the holder as another copy's would: the
// window's thread and the write worker never write in one folder at once.
thread_local std::map<QString, HeldFolder> t_folders;

enum class LockResult { Locked, NoLocks, Busy };

// The folder's last change, which moves on with every write another copy finishes in it.
timespec FolderChanged(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return st.st_mtim;
}

LockResult LockFolder(int fd)
{
    // Another copy holds the lock only for the milliseconds of one write, and the folder changes
    // with each write it finishes; a lock that is held while nothing changes is stuck (a stale
    // lock on a network file system, another program). The window waits on this thread, so the
    // wait for a stuck lock is cut short, and the write reports the lock.
    using namespace std::chrono;
    constexpr auto stuckAfter = milliseconds(500);
    const auto start = steady_clock::now();
    auto stuckAt = start + stuckAfter;
    timespec changed = FolderChanged(fd);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return LockResult::Locked;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return LockResult::NoLocks; // a file system without locks is written without
        const auto now = steady_clock::now();
        const timespec latest = FolderChanged(fd);
        if (latest.tv_sec != changed.tv_sec || latest.tv_nsec != changed.tv_nsec) {
            changed = latest;
            stuckAt = now + stuckAfter;
        }
        if (now >= stuckAt || now >= start + seconds(10))
            return LockResult::Busy;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

HeldFolder* AcquireFolder(const QString& folder)
{
    auto it = t_folders.find(folder);
    if (it != t_folders.end()) {
        ++it->second.users;
        return &it->second;
    }
    const int fd = ::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const LockResult lock = LockFolder(fd);
    if (lock == LockResult::Busy) {
        ::close(fd);
        errno = EWOULDBLOCK;
        return nullptr;
    }
    HeldFolder& held = t_folders[folder];
    held = HeldFolder{fd, lock == LockResult::Locked, 1};
    return &held;
}

void ReleaseFolder(const QString& folder)
{
    const auto it = t_folders.find(folder);
    if (it == t_folders.end() || --it->second.users > 0)
        return;
    ::close(it->second.fd); // releases the lock
    t_folders.erase(it);
}

// The folder and the file name of a path.
struct Target {
    QString folder;
    QString name;
    QByteArray encodedName;
};

Target SplitTarget(const std::string& cp932Path)
{
    const QFileInfo info(TextFile::NativePath(cp932Path));
    Target target{info.absolutePath(), info.fileName(), {}};
    target.encodedName = Encoded(target.name);
    if (target.name.isEmpty() || target.name == "." || target.name == "..")
        CannotCreate(cp932Path);
    return target;
}

// The folder of one write or update, locked for the length of it.
class LockedFolder {
public:
    LockedFolder(const Target& target, const std::string& cp932Path)
        : folder_(target.folder), held_(AcquireFolder(folder_))
    {
        if (!held_)
            CannotCreate(cp932Path, errno);
    }
    ~LockedFolder() { ReleaseFolder(folder_); }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    int Fd() const { return held_->fd; }
    bool Locked() const { return held_->locked; }

private:
    QString folder_;
    HeldFolder* held_;
};

// ---- Temporary files ----------------------------------------------------------------------------

const QByteArray TempMark = ".tmp-";
constexpr int TempRandomLength = 6;
constexpr int MaxNameBytes = 255;

// The target's name in its temporary name: cut short where the whole would exceed the longest
// name a folder takes, so that every name that is legal can be written.
QByteArray TempBase(const QByteArray& target)
{
    return target.left(MaxNameBytes - 1 - TempMark.size() - TempRandomLength);
}

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "." + target + ".tmp-" + six letters or digits: hidden while it exists, and a shape that no
// file of the user's is likely to have.
bool IsTempNameOf(const QByteArray& name, const QByteArray& target)
{
    const QByteArray prefix = "." + TempBase(target) + TempMark;
    if (name.size() != prefix.size() + TempRandomLength || !name.startsWith(prefix))
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), IsAlnum);
}

QByteArray NewTempName(const QByteArray& target)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = "." + TempBase(target) + TempMark;
    for (int i = 0; i < TempRandomLength; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

// Leftovers of a copy that died between writing and renaming. Called only under the lock, when
// no other copy can be writing this file.
void RemoveStaleTemporaries(int folderFd, const QByteArray& target)
{
    const int fd = ::dup(folderFd);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    ::rewinddir(dir);
    std::vector<QByteArray> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        struct stat st {};
        if (IsTempNameOf(name, target) &&
            ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            stale.push_back(name);
    }
    ::closedir(dir);
    for (const auto& name : stale)
        ::unlinkat(folderFd, name.constData(), 0);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Some file systems cannot sync at all; a sync that fails for want of space or by an I/O error
// means the new content is not safely on disk, so the old file must stay.
bool Synced(int fd)
{
    if (::fsync(fd) == 0)
        return true;
    return errno != ENOSPC && errno != EDQUOT && errno != EIO;
}

// The temporary file of one write; removed again unless it was renamed over the target.
class TempFile {
public:
    explicit TempFile(int folderFd) : folderFd_(folderFd) {}
    ~TempFile()
    {
        if (!name_.isEmpty())
            ::unlinkat(folderFd_, name_.constData(), 0);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // An unnamed file first, so that a crash before the rename leaves nothing behind.
    bool OpenUnnamed(mode_t mode)
    {
        fd_.Reset(::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        return fd_.Valid();
    }
    bool OpenNamed(const QByteArray& target, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = NewTempName(target);
            const int fd = ::openat(folderFd_, name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fd >= 0) {
                fd_.Reset(fd);
                name_ = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    // Gives the unnamed file its temporary name, ready for the rename.
    bool Link(const QByteArray& target)
    {
        if (!name_.isEmpty())
            return true;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = NewTempName(target);
            if (::linkat(AT_FDCWD, self.constData(), folderFd_, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_.Get(), "", folderFd_, name.constData(), AT_EMPTY_PATH) == 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    int Fd() const { return fd_.Get(); }
    bool Close() { return fd_.Close(); }
    bool RenameOver(const QByteArray& target)
    {
        if (::renameat(folderFd_, name_.constData(), folderFd_, target.constData()) != 0)
            return false;
        name_.clear();
        return true;
    }

private:
    int folderFd_;
    FileHandle fd_;
    QByteArray name_;
};

// A rewrite keeps the file's owner and group (a save run once under sudo leaves the user's file
// theirs). Where they cannot be kept, the file is replaced only when it is the writer's own: a
// file of someone else's is never handed over to the writer.
bool KeepOwner(int fd, const struct stat& old)
{
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return true;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return true;
    if (old.st_uid == ::geteuid())
        return true;
    errno = EPERM;
    return false;
}

// Fills a temporary file with the content and syncs it; false on any failure, with errno set.
// `old` is the file it replaces, whose owner and mode it takes, or nullptr.
bool FillTemp(TempFile& temp, std::string_view bytes, const TextFile::WriteFault& fault,
              const struct stat* old)
{
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (old && (!KeepOwner(temp.Fd(), *old) || ::fchmod(temp.Fd(), old->st_mode & 07777) != 0))
        return false;
    if (fault.kind == TextFile::WriteFaultKind::NoSpace) {
        WriteAll(temp.Fd(), bytes.substr(0, std::min(fault.bytesWritten, bytes.size())));
        errno = ENOSPC;
        return false;
    }
    return WriteAll(temp.Fd(), bytes) && Synced(temp.Fd());
}

// The write itself, in a folder that is open and locked.
void WriteInFolder(const std::string& cp932Path, const Target& target, const LockedFolder& folder,
                   std::string_view bytes)
{
    const TextFile::WriteFault fault = TakeFault();
    if (g_failWrites)
        CannotCreate(cp932Path, ENOSPC);
    const int dirFd = folder.Fd();
    const char* name = target.encodedName.constData();
    struct stat st {};
    const bool exists = ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        CannotCreate(cp932Path, errno);
    // A link, a folder, a device, a FIFO or a socket at the name is never written through or
    // replaced; a read-only file stays read-only.
    if (exists && !S_ISREG(st.st_mode))
        CannotCreate(cp932Path);
    if (exists && ::faccessat(dirFd, name, W_OK, AT_EACCESS) != 0)
        CannotCreate(cp932Path, errno);
    const struct stat* old = exists ? &st : nullptr;
    if (folder.Locked())
        RemoveStaleTemporaries(dirFd, target.encodedName);

    auto temp = std::make_unique<TempFile>(dirFd);
    bool filled = false;
    if (temp->OpenUnnamed(0666)) {
        filled = FillTemp(*temp, bytes, fault, old);
        if (filled && fault.kind == TextFile::WriteFaultKind::Killed)
            std::raise(SIGKILL);
        if (filled && !temp->Link(target.encodedName)) {
            // No way to name an unnamed file here: write a named one instead.
            temp = std::make_unique<TempFile>(dirFd);
            filled = temp->OpenNamed(target.encodedName, 0666) && FillTemp(*temp, bytes, {}, old);
        }
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) {
        // The file system has no unnamed files.
        filled = temp->OpenNamed(target.encodedName, 0666) && FillTemp(*temp, bytes, fault, old);
        if (filled && fault.kind == TextFile::WriteFaultKind::Killed)
            std::raise(SIGKILL);
    }
    if (!filled)
        CannotCreate(cp932Path, errno);
    if (fault.kind == TextFile::WriteFaultKind::KilledAfterName)
        std::raise(SIGKILL);
    if (!temp->Close())
        CannotCreate(cp932Path, errno);
    if (fault.kind == TextFile::WriteFaultKind::AtCommit)
        CannotCreate(cp932Path, EIO);
    if (!temp->RenameOver(target.encodedName))
        CannotCreate(cp932Path, errno);
    // The rename itself must reach the disk, or a power loss could bring back the old file or
    // no file at all. Some file systems cannot sync a folder; the file is in place all the same.
    ::fsync(dirFd);
}

// The content of the target for an update: empty when there is no file.
std::string ReadForUpdate(const std::string& cp932Path, const Target& target,
                          const LockedFolder& folder)
{
    const char* name = target.encodedName.constData();
    struct stat st {};
    if (::fstatat(folder.Fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {};
        CannotOpen(cp932Path);
    }
    if (!S_ISREG(st.st_mode))
        CannotCreate(cp932Path); // it could not be written back
    FileHandle fd(
        ::openat(folder.Fd(), name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid())
        CannotOpen(cp932Path);
    return ReadOpenFile(fd.Get(), cp932Path);
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    bytes.reserve(total);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

namespace TextFile {

QString NativePath(const std::string& cp932Path)
{
    const std::lock_guard<std::mutex> lock(g_aliasesMutex);
    for (const auto& alias : g_aliases)
        if (cp932Path.compare(0, alias.cp932.size(), alias.cp932) == 0)
            return alias.native + Cp932::ToUnicode(cp932Path.substr(alias.cp932.size()));
    return Cp932::ToUnicode(cp932Path);
}

std::string AdoptFolder(const QString& nativeFolder)
{
    const std::string cp932 = Cp932::FromUnicode(nativeFolder);
    const std::lock_guard<std::mutex> lock(g_aliasesMutex);
    g_aliases.erase(std::remove_if(g_aliases.begin(), g_aliases.end(),
                                   [&](const FolderAlias& a) { return a.cp932 == cp932; }),
                    g_aliases.end());
    if (Cp932::ToUnicode(cp932) != nativeFolder)
        g_aliases.push_back({cp932, nativeFolder});
    return cp932;
}

bool InUnstorableFolder(const std::string& cp932Path)
{
    const std::lock_guard<std::mutex> lock(g_aliasesMutex);
    return std::any_of(g_aliases.begin(), g_aliases.end(), [&](const FolderAlias& a) {
        return cp932Path.compare(0, a.cp932.size(), a.cp932) == 0;
    });
}

std::vector<std::string> SplitLines(std::string_view bytes, Nul nul)
{
    // Counted first: a file of a million lines would otherwise be moved about as the list grows.
    size_t count = 0;
    ForEachLine(
        bytes, [&count](std::string_view) { ++count; }, nul);
    std::vector<std::string> lines;
    lines.reserve(count);
    ForEachLine(
        bytes, [&](std::string_view line) { lines.emplace_back(line); }, nul);
    return lines;
}

bool FileExists(const std::string& cp932Path)
{
    if (cp932Path.empty())
        return false;
    const QFileInfo info(NativePath(cp932Path));
    return info.exists() && info.isFile();
}

std::string ReadBytes(const std::string& cp932Path)
{
    // Not blocking: a FIFO put in place of a data file is refused at once instead of waited on.
    FileHandle fd(::open(Encoded(NativePath(cp932Path)).constData(),
                         O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid())
        CannotOpen(cp932Path);
    return ReadOpenFile(fd.Get(), cp932Path);
}

std::vector<std::string> ReadLines(const std::string& cp932Path)
{
    return SplitLines(ReadBytes(cp932Path));
}

void WriteBytes(const std::string& cp932Path, std::string_view bytes)
{
    const Target target = SplitTarget(cp932Path);
    const LockedFolder folder(target, cp932Path);
    WriteInFolder(cp932Path, target, folder, bytes);
}

void WriteLines(const std::string& cp932Path, const std::vector<std::string>& lines)
{
    WriteBytes(cp932Path, JoinLines(lines));
}

void UpdateBytes(const std::string& cp932Path,
                 const std::function<std::string(std::string)>& transform)
{
    const Target target = SplitTarget(cp932Path);
    const LockedFolder folder(target, cp932Path);
    const std::string updated = transform(ReadForUpdate(cp932Path, target, folder));
    WriteInFolder(cp932Path, target, folder, updated);
}

void UpdateLines(const std::string& cp932Path,
                 const std::function<std::vector<std::string>(std::vector<std::string>)>& transform,
                 Nul nul)
{
    UpdateBytes(cp932Path,
                [&](std::string bytes) { return JoinLines(transform(SplitLines(bytes, nul))); });
}

FolderLock::FolderLock(const std::string& cp932Path)
    : folder_(QFileInfo(NativePath(cp932Path)).absolutePath())
{
    if (!AcquireFolder(folder_))
        folder_.clear();
}

FolderLock::~FolderLock()
{
    if (!folder_.isEmpty())
        ReleaseFolder(folder_);
}

void SetWriteFailureForTesting(bool fail) { g_failWrites = fail; }

void SetWriteFaultForTesting(const WriteFault& fault)
{
    const std::lock_guard<std::mutex> lock(g_faultMutex);
    g_fault = fault;
}

bool WriteFaultPendingForTesting()
{
    const std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_fault.kind != WriteFaultKind::None;
}

bool IsTemporaryNameOf(const QString& name, const QString& target)
{
    return IsTempNameOf(Encoded(name), Encoded(target));
}

} // namespace TextFile
