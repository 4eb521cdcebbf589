/*
 * The constructor takes write permission away and, for root, also sets the file-system immutable
 * flag through ioctl. The destructor clears the flag only if setting it succeeded, then gives the
 * owner write permission back.
 */
#include "Support/ReadOnlyFile.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const QString& path)
    : m_path(path)
{
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Root ignores permission bits, so only the immutable flag stops its writes; m_immutable
    // records whether setting it worked.
    if (geteuid() == 0)
        m_immutable = setImmutable(true);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_immutable)
        setImmutable(false);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool ReadOnlyFile::isReadOnly() const
{
    // Probes by trying to open for writing: any failure, a missing file included, counts as
    // read-only.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

bool ReadOnlyFile::setImmutable(bool immutable) const
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Reads the current flags and changes only the immutable bit, leaving the others as they
        // were.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
