// Files as the program writes and reads them: what every system shares.
#include "Files.h"
#include "FilesSystem.h"
#include "Shown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <optional>

namespace Files {

namespace {

// Why a file may not be written at `path`, or none: only a regular file is
// replaced (through symbolic links too), or a new one made. Nothing is
// opened, so no device or pipe can hold the program.
std::optional<QString> refusal(const QString &path)
{
    if (std::optional<QString> refused = System::nameRefusal(QFileInfo(path).fileName()))
        return refused;
    System::Entry entry;
    if (std::optional<QString> failed = System::lookAt(path, entry))
        return failed;
    if (entry.kind == Kind::Missing || entry.kind == Kind::Regular)
        return std::nullopt;
    if (entry.link)
        return QStringLiteral("это символическая ссылка на %1, а не на обычный файл").arg(linkedKindName(entry.kind));
    return QStringLiteral("это %1, а не обычный файл").arg(kindName(entry.kind));
}

// Makes the file that is to take the place of `target` (a path with no link
// at its end) beside it, named after it with six random letters added, empty
// and open for writing; refused, with the reason, when the file there may
// not be replaced.
std::optional<QString> createBeside(const QString &target, System::NewFile &made)
{
    if (std::optional<QString> refused = System::replacingRefusal(target))
        return refused;
    const QFileInfo info(target);
    // Short enough that the letters added still make a name every system
    // takes: 200 bytes in UTF-8 are no more than 200 UTF-16 code units.
    QString name = info.fileName();
    while (name.toUtf8().size() > 200)
        name.chop(name.size() > 1 && name.at(name.size() - 2).isHighSurrogate() ? 2 : 1);
    // Letters of one case, as a system that does not tell cases apart sees them.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::optional<QString> failed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix = QStringLiteral(".");
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        made.path = info.dir().filePath(name + suffix);
        bool taken = false;
        failed = System::createNew(target, made, taken);
        if (!taken)
            break;
    }
    return failed;
}

} // namespace

std::optional<QString> save(const QString &path, const QString &what, const Writer &write)
{
    const auto failure = [&path, &what](const QString &reason) {
        return QStringLiteral("Не удалось сохранить %1 в файл «%2» (%3).").arg(what, Shown::path(path), reason);
    };
    if (const std::optional<QString> refused = refusal(path))
        return failure(*refused);
    const QString target = followLinks(path);
    System::NewFile made;
    if (const std::optional<QString> refused = createBeside(target, made))
        return failure(*refused);
    // Until it is in place the new file is the program's to remove, whatever ends the writing.
    bool placed = false;
    const auto closing = qScopeGuard([&made, &placed] {
        if (made.fd >= 0)
            System::close(made.fd);
        if (!placed)
            QFile::remove(made.path);
    });
    QFile file;
    if (!file.open(made.fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return failure(file.errorString());
    if (const std::optional<QString> failed = write(file, made.path))
        return failure(*failed);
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

std::optional<QString> writeAll(QFile &file, QByteArrayView bytes)
{
    return System::write(file.handle(), bytes);
}

Reading::Reading(const QString &path, const QString &what)
    : path_(path)
    , what_(what)
{
    // A device's name is refused before it is opened: Windows' CON would
    // wait for the console. What cannot be opened, or is no regular file,
    // is named by what stands there when it can be.
    std::optional<QString> failed = System::nameRefusal(QFileInfo(path).fileName());
    if (!failed)
        failed = System::openForReading(path, fd_, size_);
    if (failed)
        fail(refusal(path).value_or(*failed));
}

Reading::~Reading()
{
    if (fd_ >= 0)
        System::close(fd_);
}

qsizetype Reading::read(char *into, qsizetype most)
{
    if (error_)
        return -1;
    QString reason;
    const qsizetype got = System::read(fd_, into, most, reason);
    if (got < 0)
        fail(reason);
    return got;
}

void Reading::fail(const QString &reason)
{
    error_ = QStringLiteral("Не удалось прочитать %1 из файла «%2» (%3).").arg(what_, Shown::path(path_), reason);
}

Kind kindOf(const QString &path)
{
    System::Entry entry;
    return System::lookAt(path, entry) ? Kind::Other : entry.kind;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Folder:
        return QStringLiteral("папка");
    case Kind::Device:
        return QStringLiteral("устройство");
    case Kind::Pipe:
        return QStringLiteral("именованный канал");
    case Kind::Socket:
        return QStringLiteral("сокет");
    default:
        return QStringLiteral("особый файл");
    }
}

QString linkedKindName(Kind kind)
{
    // The other names are the same after "на".
    return kind == Kind::Folder ? QStringLiteral("папку") : kindName(kind);
}

QString followLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

std::optional<Identity> identityOf(const QString &path)
{
    const QString file = followLinks(path);
    bool missing = false;
    if (std::optional<Identity> there = System::identityOf(file, missing))
        return there;
    if (!missing)
        return std::nullopt;
    const QFileInfo info(file);
    std::optional<Identity> folder = System::identityOf(info.absolutePath(), missing);
    if (folder)
        folder->name = System::comparedName(info.fileName());
    return folder;
}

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

} // namespace Files
