// What the card index's store does on Windows: files told apart by the
// volume's serial number and the file's index on it, and names compared as
// Windows compares them, without regard to case.
#include "PeopleStoreSystem.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace PeopleStoreSystem {

namespace {

// The volume and the index of the file or folder at `path`, or none.
std::optional<Place> identity(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    // Neither read nor written: opened only to be asked which file it is,
    // a folder too, whoever else has it open.
    const HANDLE handle = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return Place {
        information.dwVolumeSerialNumber, (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow, {}};
}

} // namespace

Kind specialKindOf(const QString &)
{
    // What Windows has besides folders and files (devices, pipes) has no
    // path in a folder.
    return {QStringLiteral("особый файл"), QStringLiteral("особый файл")};
}

std::optional<Place> placeOf(const QString &file)
{
    if (std::optional<Place> place = identity(file))
        return place;
    const QFileInfo info(file);
    if (info.exists())
        return std::nullopt;
    std::optional<Place> folder = identity(info.absolutePath());
    if (folder)
        folder->name = info.fileName().toCaseFolded();
    return folder;
}

} // namespace PeopleStoreSystem
