// Saving a file whole or not at all, and quoting paths and texts in messages.
#include "FileSaving.h"
#include "FileSavingSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <optional>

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
#ifdef EDQUOT // a system that has disk quotas
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
#endif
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
    case ENXIO:
    case ENODEV:
        return QStringLiteral("нет такого устройства");
    case EAGAIN:
        return QStringLiteral("файл не готов отдать данные сейчас");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("с таким файлом система этого не делает");
    case EEXIST:
        return QStringLiteral("такой файл уже есть");
#ifdef ESTALE // a system with network file systems
    case ESTALE:
        return QStringLiteral("файл на сетевом диске больше недоступен");
#endif
    case EOVERFLOW:
        return QStringLiteral("файл слишком велик");
    case EXDEV:
        return QStringLiteral("файл на другом диске");
    case EINTR:
        return QStringLiteral("работа прервана");
    case ETIMEDOUT:
        return QStringLiteral("истекло время ожидания");
    default:
        return QStringLiteral("ошибка системы № %1").arg(error);
    }
}

std::optional<QString> save(const QString &path, const QString &what, const Writer &write)
{
    const auto failure = [&path, &what](const QString &reason) {
        return QStringLiteral("Не удалось сохранить %1 в файл «%2» (%3).").arg(what, shownPath(path), reason);
    };
    if (const std::optional<QString> refused = System::refusal(path))
        return failure(*refused);
    const QString target = linkTarget(path);
    System::NewFile made;
    if (const std::optional<QString> refused = System::createBeside(target, made))
        return failure(*refused);
    // Until it is in place the new file is the program's to remove, whatever ends the writing.
    bool placed = false;
    const auto closing = qScopeGuard([&made, &placed] {
        System::close(made);
        if (!placed)
            QFile::remove(made.path);
    });
    QFile file;
    if (!file.open(made.fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return failure(file.errorString());
    if (const int error = write(file, made.path))
        return failure(systemError(error));
    file.close();
    if (const std::optional<QString> failed = System::putInPlace(made, target))
        return failure(*failed);
    placed = true;
    return std::nullopt;
}

std::optional<QString> save(const QByteArray &bytes, const QString &path, const QString &what)
{
    return save(path, what, [&bytes](QFile &file, const QString &) { return writeAll(file, bytes); });
}

Reading::Reading(const QString &path, const QString &what)
    : path_(path)
    , what_(what)
{
    if (const std::optional<QString> reason = System::openForReading(path, fd_, size_))
        fail(*reason);
}

Reading::~Reading()
{
    System::closeForReading(fd_);
}

qsizetype Reading::read(char *into, qsizetype most)
{
    if (error_)
        return -1;
    QString reason;
    const qsizetype got = System::readSome(fd_, into, most, reason);
    if (got < 0)
        fail(reason);
    return got;
}

void Reading::fail(const QString &reason)
{
    error_ = QStringLiteral("Не удалось прочитать %1 из файла «%2» (%3).").arg(what_, shownPath(path_), reason);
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
