// What the card index's store does as POSIX systems do: files told apart by
// device and inode.
#include "PeopleStoreSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace PeopleStoreSystem {

Kind specialKindOf(const QString &path)
{
    struct stat status
    { };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return {QStringLiteral("устройство"), QStringLiteral("устройство")};
        if (S_ISFIFO(status.st_mode))
            return {QStringLiteral("именованный канал"), QStringLiteral("именованный канал")};
        if (S_ISSOCK(status.st_mode))
            return {QStringLiteral("сокет"), QStringLiteral("сокет")};
    }
    return {QStringLiteral("особый файл"), QStringLiteral("особый файл")};
}

std::optional<Place> placeOf(const QString &file)
{
    struct stat status
    { };
    if (::stat(QFile::encodeName(file).constData(), &status) == 0)
        return Place {status.st_dev, status.st_ino, {}};
    const QFileInfo info(file);
    if (errno == ENOENT && ::stat(QFile::encodeName(info.absolutePath()).constData(), &status) == 0)
        return Place {status.st_dev, status.st_ino, info.fileName()};
    return std::nullopt;
}

} // namespace PeopleStoreSystem
