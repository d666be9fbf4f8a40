/*
 * Tells optical media from other storage by asking the kernel first for the file system type and
 * then for the device behind the folder. A test override, when set, answers before the path is
 * even looked at.
 */
#include "platform/linux/DriveType.h"

#include "platform/TextFile.h"

#include <QFile>
#include <optional>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace {

constexpr unsigned long Iso9660Magic = 0x9660;
constexpr unsigned long UdfMagic = 0x15013346;
// Block major number of the SCSI CD-ROM devices (/dev/sr*).
constexpr unsigned int ScsiCdromMajor = 11;

// Empty means ask the system; a held false is a real answer too.
std::optional<bool> g_override;

} // namespace

namespace DriveType {

bool IsOpticalMedium(const std::string& cp932Path)
{
    if (g_override)
        return *g_override;
    const QByteArray path = QFile::encodeName(TextFile::NativePath(cp932Path));
    struct statfs fs {};
    if (statfs(path.constData(), &fs) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    if (type == Iso9660Magic || type == UdfMagic)
        return true;
    struct stat st {};
    // Catches discs with other file systems: st_dev is the device holding the folder.
    return stat(path.constData(), &st) == 0 && major(st.st_dev) == ScsiCdromMajor;
}

void OverrideForTesting(const bool* optical)
{
    if (optical)
        g_override = *optical;
    else
        g_override.reset();
}

} // namespace DriveType
