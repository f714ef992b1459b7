// Saving and reading files as POSIX systems do: what stands at a path, the
// new file made beside its place with the old one's owner, group and mode,
// and renamed into place.
#include "FileSaving.h"
#include "FileSavingSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSaving {

namespace {

// Why a file may not replace what is at `path`: see System::refusal().
std::optional<QString> refusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat target = {};
    if (::stat(name.constData(), &target) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(systemError(errno));
    if (S_ISREG(target.st_mode))
        return std::nullopt;
    // What is there, as "это …" and as "ссылка на …" name it.
    QString kind = QStringLiteral("особый файл");
    if (S_ISDIR(target.st_mode))
        kind = QStringLiteral("папка");
    else if (S_ISFIFO(target.st_mode))
        kind = QStringLiteral("именованный канал");
    else if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        kind = QStringLiteral("устройство");
    else if (S_ISSOCK(target.st_mode))
        kind = QStringLiteral("сокет");
    const QString linkedKind = S_ISDIR(target.st_mode) ? QStringLiteral("папку") : kind;
    struct stat entry = {};
    if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return QStringLiteral("это символическая ссылка на %1, а не на обычный файл").arg(linkedKind);
    return QStringLiteral("это %1, а не обычный файл").arg(kind);
}

// The status of what is at `path`, through symbolic links; none, with errno
// saying why, when there is nothing or it cannot be looked at.
std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Whether the program may write the file at `path`.
bool mayWrite(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Makes a new, empty file beside `target`, named after it with six random
// letters added, and opens it for writing: its descriptor, with its path in
// `made`, or -1 with errno saying why. A file that is to replace another is
// readable by no one else until it is given the other's owner and mode; a
// new one is made as new files are.
int createFileBeside(const QString &target, bool replacing, QString &made)
{
    const QFileInfo info(target);
    // Short enough that the letters added still make a name the system takes.
    QString name = info.fileName();
    while (QFile::encodeName(name).size() > 200)
        name.chop(1);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix = QStringLiteral(".");
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        made = info.dir().filePath(name + suffix);
        const int fd = ::open(QFile::encodeName(made).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

// Writes all of `bytes` to the file `fd`: 0, or the error that stopped it.
int writeBytes(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        at += written;
        left -= written;
    }
    return 0;
}

// Has what was written to `fd` reach the disk: 0, or the error that stopped it.
int syncFile(int fd)
{
    // A disk that reserves no space as it is written tells of its lack here.
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// Renames the file `from` to `to`, replacing what is there, and has the
// folder's new entry reach the disk: 0, or the error that stopped it.
int renameOver(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    const int folder =
        ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

} // namespace

namespace System {

std::optional<QString> refusal(const QString &path)
{
    return FileSaving::refusal(path);
}

std::optional<QString> createBeside(const QString &target, NewFile &made)
{
    const std::optional<struct stat> old = statusOf(target);
    if (old && !mayWrite(target))
        return systemError(EACCES);
    made.fd = createFileBeside(target, old.has_value(), made.path);
    if (made.fd < 0)
        return systemError(errno);
    if (old)
        keepOwnerAndMode(made.fd, *old);
    return std::nullopt;
}

std::optional<QString> putInPlace(NewFile &made, const QString &target)
{
    int error = syncFile(made.fd);
    if (error == 0)
        error = renameOver(made.path, target);
    close(made);
    return error != 0 ? std::optional(systemError(error)) : std::nullopt;
}

void close(NewFile &made)
{
    if (made.fd >= 0)
        ::close(made.fd);
    made.fd = -1;
}

std::optional<QString> openForReading(const QString &path, int &fd, qint64 &size)
{
    // Opened without waiting, so that a named pipe with no writer cannot
    // hold the program; what was opened is then looked at before reading.
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all: what is there says why.
        const int error = errno;
        return refusal(path).value_or(systemError(error));
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return systemError(errno);
    if (!S_ISREG(status.st_mode))
        return refusal(path).value_or(QStringLiteral("это не обычный файл"));
    size = status.st_size;
    return std::nullopt;
}

qsizetype readSome(int fd, char *into, qsizetype most, QString &reason)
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

void closeForReading(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace System

int writeAll(QFile &file, QByteArrayView bytes)
{
    return writeBytes(file.handle(), bytes);
}

} // namespace FileSaving
