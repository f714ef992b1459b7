// Saving a file whole or not at all, and quoting paths and texts in messages.
#include "FileSaving.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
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

// Writes all of `bytes` to the file `fd` and has them reach the disk.
// Returns 0, or the error that stopped it.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        at += written;
        left -= written;
    }
    // A disk that reserves no space as it is written tells of its lack here.
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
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

std::optional<QString> save(const QByteArray &bytes, const QString &path, const QString &what)
{
    const auto failure = [&path, &what](const QString &reason) {
        return QStringLiteral("Не удалось сохранить %1 в файл «%2» (%3).").arg(what, shownPath(path), reason);
    };
    // QSaveFile keeps only the system's words for an error, in the language
    // of the user's locale; the error number it leaves gives the reason.
    const auto reason = [](int error, const QSaveFile &file) {
        return error != 0 ? systemError(error) : file.errorString();
    };
    if (const std::optional<QString> refused = refusal(path))
        return failure(*refused);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(reason(errno, file));
    // Written past QSaveFile, which renames a file into place even when
    // some of it could not be written.
    if (const int error = writeAll(file.handle(), bytes)) {
        file.cancelWriting();
        return failure(systemError(error));
    }
    errno = 0;
    if (!file.commit())
        return failure(reason(errno, file));
    return std::nullopt;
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
