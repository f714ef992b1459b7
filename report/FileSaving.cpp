// Saving a file whole or not at all, and quoting paths and texts in messages.
#include "FileSaving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSaving {

namespace {

// The sign that shows a control character; none for any other character.
std::optional<QChar> controlPicture(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return QChar(char16_t(0x2400 + u));
    if (u == 0x7f)
        return QChar(char16_t(0x2421));
    if (u >= 0x80 && u < 0xa0)
        return QChar(QChar::ReplacementCharacter);
    return std::nullopt;
}

// Why a file may not replace what is at `path`, or none: a regular file, through any
// symbolic links, or no file at all yet. Nothing is opened, so a named pipe cannot block.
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

// What the system does its own way, here as POSIX does it: what stands at a
// path, making the new file beside its place with the old one's owner, group
// and mode, and renaming it into place.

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
int createBeside(const QString &target, bool replacing, QString &made)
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

// The path a symbolic link at `path` leads to, followed link by link, to a
// file that is not there yet too; `path` itself when it is no link.
QString linkTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

} // namespace

QString systemError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EFBIG:
        return QStringLiteral("файл больше, чем разрешено");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("нет такой папки или файла");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    case EISDIR:
        return QStringLiteral("это папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ELOOP:
        return QStringLiteral("символические ссылки ведут по кругу");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return QString::fromLocal8Bit(std::generic_category().message(error));
    }
}

std::optional<QString> save(const QString &path, const QString &what, const Writer &write)
{
    const auto failure = [&path, &what](const QString &reason) {
        return QStringLiteral("Не удалось сохранить %1 в файл «%2» (%3).").arg(what, shownPath(path), reason);
    };
    if (const std::optional<QString> refused = refusal(path))
        return failure(*refused);
    const QString target = linkTarget(path);
    const std::optional<struct stat> old = statusOf(target);
    if (old && !mayWrite(target))
        return failure(systemError(EACCES));

    QString made;
    const int fd = createBeside(target, old.has_value(), made);
    if (fd < 0)
        return failure(systemError(errno));
    // Until it is in place the new file is the program's to remove, whatever ends the writing.
    bool placed = false;
    const auto closing = qScopeGuard([fd, &made, &placed] {
        ::close(fd);
        if (!placed)
            QFile::remove(made);
    });
    if (old)
        keepOwnerAndMode(fd, *old);
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return failure(file.errorString());
    int error = write(file, made);
    if (error == 0)
        error = syncFile(fd);
    if (error == 0)
        error = renameOver(made, target);
    if (error != 0)
        return failure(systemError(error));
    placed = true;
    return std::nullopt;
}

std::optional<QString> save(const QByteArray &bytes, const QString &path, const QString &what)
{
    return save(path, what, [&bytes](QFile &file, const QString &) { return writeAll(file, bytes); });
}

int writeAll(QFile &file, QByteArrayView bytes)
{
    return writeBytes(file.handle(), bytes);
}

Loaded load(const QString &path, qint64 limit, const QString &what)
{
    const auto failure = [&path, &what](const QString &reason) {
        return Loaded {
            {}, QStringLiteral("Не удалось прочитать %1 из файла «%2» (%3).").arg(what, shownPath(path), reason)};
    };
    // Opened without waiting, so that a named pipe with no writer cannot
    // hold the program; what was opened is then looked at before reading.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failure(systemError(errno));
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return failure(systemError(errno));
    if (!S_ISREG(status.st_mode))
        return failure(refusal(path).value_or(QStringLiteral("это не обычный файл")));
    const auto tooLarge = [&] {
        return failure(QStringLiteral("файл больше %1 МБ").arg(limit / (qint64(1024) * 1024)));
    };
    if (status.st_size > limit)
        return tooLarge();
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(systemError(errno));
        if (got == 0)
            break;
        if (bytes.size() + got > limit)
            return tooLarge();
        bytes.append(buffer, got);
    }
    return Loaded {bytes, std::nullopt};
}

QString forTerminal(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            continue;
        if (const std::optional<QChar> picture = controlPicture(c))
            c = *picture;
    }
    return shown;
}

QString quoted(const QString &text)
{
    constexpr qsizetype Longest = 120, Start = 50;
    QString shown = text;
    for (QChar &c : shown) {
        if (const std::optional<QChar> picture = controlPicture(c))
            c = *picture;
    }
    if (shown.size() <= Longest)
        return shown;
    // Cut between characters, never inside a surrogate pair.
    qsizetype head = Start, tail = shown.size() - (Longest - Start - 1);
    if (shown.at(head).isLowSurrogate())
        --head;
    if (shown.at(tail).isLowSurrogate())
        ++tail;
    return shown.left(head) + QChar(0x2026) + shown.mid(tail);
}

QString shownPath(const QString &path)
{
    return quoted(QDir::toNativeSeparators(path));
}

} // namespace FileSaving
