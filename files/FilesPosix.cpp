// Files as POSIX systems keep them: what stands at a path as stat() tells
// it, a new file given the owner, group and mode of the one it replaces and
// renamed into place, and files told apart by device and inode.
#include "FilesSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files::System {

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// The status of what is at `path`, through symbolic links; none, with errno
// saying why, when there is nothing or it cannot be looked at.
std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status = {};
    if (::stat(nativePath(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    return Kind::Other;
}

// Gives the file `fd` the owner, group and mode of the file `old` describes,
// as far as the system lets the program. Its group's rights go with the
// group, and the set-user and set-group bits with the owner and the group:
// whatever cannot be kept is taken away, never given to someone else.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    // Only the superuser gives a file away; a member of the group gives it the group.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        return;
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (now.st_gid != old.st_gid)
        mode &= ~mode_t(S_ISGID | S_IRWXG);
    // A file system without modes keeps the file as it was made: readable by its maker alone.
    ::fchmod(fd, mode);
}

} // namespace

std::optional<QString> lookAt(const QString &path, Entry &entry)
{
    entry = {};
    const std::optional<struct stat> status = statusOf(path);
    if (!status)
        return errno == ENOENT ? std::nullopt : std::optional(systemError(errno));
    entry.kind = kindOf(status->st_mode);
    struct stat itself = {};
    entry.link = ::lstat(nativePath(path).constData(), &itself) == 0 && S_ISLNK(itself.st_mode);
    return std::nullopt;
}

std::optional<QString> nameRefusal(const QString &)
{
    // Any name a folder holds can be written.
    return std::nullopt;
}

std::optional<QString> replacingRefusal(const QString &target)
{
    if (statusOf(target) && ::faccessat(AT_FDCWD, nativePath(target).constData(), W_OK, AT_EACCESS) != 0)
        return systemError(EACCES);
    return std::nullopt;
}

std::optional<QString> createNew(const QString &target, NewFile &made, bool &taken)
{
    // A file that is to replace another is readable by no one else until it
    // is given the other's owner and mode; a new one is made as new files are.
    const std::optional<struct stat> old = statusOf(target);
    made.fd = ::open(nativePath(made.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     old ? 0600 : 0666);
    if (made.fd < 0) {
        taken = errno == EEXIST;
        return systemError(errno);
    }
    if (old)
        keepOwnerAndMode(made.fd, *old);
    return std::nullopt;
}

std::optional<QString> write(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return systemError(written < 0 ? errno : EIO);
        at += written;
        left -= written;
    }
    return std::nullopt;
}

std::optional<QString> putInPlace(NewFile &made, const QString &target)
{
    // A disk that reserves no space as it is written tells of its lack here.
    int error = ::fsync(made.fd) == 0 || errno == EINVAL ? 0 : errno;
    if (error == 0 && ::rename(nativePath(made.path).constData(), nativePath(target).constData()) != 0)
        error = errno;
    ::close(made.fd);
    made.fd = -1;
    if (error != 0)
        return systemError(error);
    // The folder's new entry reaches the disk too.
    const int folder =
        ::open(nativePath(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

std::optional<QString> openForReading(const QString &path, int &fd, qint64 &size)
{
    // Opened without waiting, so that a named pipe with no writer cannot
    // hold the program; what was opened is then looked at before reading.
    // A socket cannot be opened at all.
    fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return systemError(errno);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("это не обычный файл");
    size = status.st_size;
    return std::nullopt;
}

qsizetype read(int fd, char *into, qsizetype most, QString &reason)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, static_cast<std::size_t>(most));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            reason = systemError(errno);
            return -1;
        }
    }
}

void close(int fd)
{
    ::close(fd);
}

std::optional<Identity> identityOf(const QString &path, bool &missing)
{
    const std::optional<struct stat> status = statusOf(path);
    missing = !status && errno == ENOENT;
    if (!status)
        return std::nullopt;
    return Identity {status->st_dev, status->st_ino, {}};
}

QString comparedName(const QString &name)
{
    return name;
}

} // namespace Files::System
