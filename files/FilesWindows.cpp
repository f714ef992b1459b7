// Files on Windows: through the system's own calls on wide-character paths,
// so that every error has its reason in Russian, and with what Windows adds:
// names it keeps for devices, names it would save under another name, files
// other programs hold open, and names compared without regard to case.
#include "FilesSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace Files::System {

namespace {

// A path as the system's wide-character calls take it: absolute, with
// backslashes, and past MAX_PATH in the form that has no length limit.
std::wstring nativePath(const QString &path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(QLatin1String("\\\\?\\"))) {
        native = native.startsWith(QLatin1String("\\\\")) ? QStringLiteral("\\\\?\\UNC\\") + native.mid(2)
                                                          : QStringLiteral("\\\\?\\") + native;
    }
    return native.toStdWString();
}

// The system's handle of the C library's descriptor `fd`, which the C
// library gives as a number.
HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); // NOLINT(performance-no-int-to-ptr)
}

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers do not name.
constexpr DWORD DiskQuotaExceeded = 1295;

// Why a Windows call failed with `code` (GetLastError()), for a message.
QString windowsError(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("нет такой папки или файла");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("нет прав доступа");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return QStringLiteral("файл открыт в другой программе: закройте его там и повторите");
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return QStringLiteral("на диске нет места");
    case DiskQuotaExceeded:
        return QStringLiteral("исчерпана дисковая квота");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("диск защищён от записи");
    case ERROR_NOT_READY:
        return QStringLiteral("диск не готов");
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return QStringLiteral("недопустимое имя файла или папки");
    case ERROR_FILENAME_EXCED_RANGE:
        return QStringLiteral("слишком длинное имя");
    case ERROR_FILE_TOO_LARGE:
        return QStringLiteral("файл больше, чем разрешено");
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
        return QStringLiteral("ошибка ввода-вывода");
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
        return QStringLiteral("сетевая папка недоступна");
    default: {
        wchar_t *text = nullptr;
        const DWORD size =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        const QString words = size ? QString::fromWCharArray(text, size).trimmed() : QString();
        LocalFree(text);
        return QStringLiteral("ошибка Windows %1%2")
            .arg(code)
            .arg(words.isEmpty() ? QString() : QStringLiteral(": ") + words);
    }
    }
}

// Whether another program holds the file at `native` open so that it cannot
// be replaced (without sharing its removal, as spreadsheets hold a table).
bool heldByAnother(const std::wstring &native)
{
    const HANDLE probe = CreateFileW(native.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(probe);
    return false;
}

} // namespace

std::optional<QString> lookAt(const QString &path, Entry &entry)
{
    entry = {};
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(nativePath(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? std::nullopt : std::optional(windowsError(code));
    }
    // What Windows has besides folders and files (devices, pipes) has no
    // path in a folder, but for the device attribute.
    entry.kind = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::Folder
                 : data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE  ? Kind::Device
                                                                  : Kind::Regular;
    entry.link = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    return std::nullopt;
}

std::optional<QString> nameRefusal(const QString &name)
{
    // A name Windows keeps for a device (CON, NUL, COM1 … with any
    // extension), a name ending in a dot or a space (Windows drops them and
    // saves under another name), or a name with a character Windows does
    // not allow in one.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("Windows не сохраняет имя файла с точкой или пробелом в конце");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"|?*").contains(c))
            return QStringLiteral("в имени файла есть знак, которого Windows не допускает: < > : \" | ? * или "
                                  "управляющий");
    }
    // The device names hold with any extension, and with spaces before it.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices = [] {
        QStringList names {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
        for (const QString &port : {QStringLiteral("COM"), QStringLiteral("LPT")}) {
            for (const QString &digit : QStringList {"1", "2", "3", "4", "5", "6", "7", "8", "9", "¹", "²", "³"})
                names << port + digit;
        }
        return names;
    }();
    if (devices.contains(base))
        return QStringLiteral("Windows оставляет это имя для устройства");
    return std::nullopt;
}

std::optional<QString> replacingRefusal(const QString &target)
{
    const std::wstring native = nativePath(target);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return QStringLiteral("файл только для чтения");
    // Refused before anything is written, not only once the new file is ready.
    if (heldByAnother(native))
        return windowsError(ERROR_SHARING_VIOLATION);
    return std::nullopt;
}

std::optional<QString> createNew(const QString &, NewFile &made, bool &taken)
{
    // Shared with whatever else writes it: SQLite writes a copy through the path.
    const HANDLE handle = CreateFileW(nativePath(made.path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        taken = code == ERROR_FILE_EXISTS;
        return windowsError(code);
    }
    made.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (made.fd < 0) {
        const int error = errno;
        CloseHandle(handle);
        DeleteFileW(nativePath(made.path).c_str());
        return systemError(error);
    }
    return std::nullopt;
}

std::optional<QString> write(int fd, QByteArrayView bytes)
{
    // Windows' own call, whose error tells a full disk apart: the C
    // library's _write does not always say so.
    const HANDLE handle = handleOf(fd);
    const char *at = bytes.data();
    for (qsizetype left = bytes.size(); left > 0;) {
        DWORD written = 0;
        if (!WriteFile(handle, at, static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30)), &written, nullptr))
            return windowsError(GetLastError());
        if (written == 0)
            return windowsError(ERROR_IO_DEVICE);
        at += written;
        left -= written;
    }
    return std::nullopt;
}

std::optional<QString> putInPlace(NewFile &made, const QString &target)
{
    // A disk that reserves no space as it is written tells of its lack here.
    const bool flushed = FlushFileBuffers(handleOf(made.fd));
    const DWORD flushError = GetLastError();
    _close(made.fd);
    made.fd = -1;
    if (!flushed)
        return windowsError(flushError);

    // A file replaced keeps what Windows keeps of a file (its permissions,
    // its attributes, when it was made), as a POSIX system's keeps its owner
    // and mode; a new one is as new files are in its folder.
    const std::wstring from = nativePath(made.path), to = nativePath(target);
    const bool moved =
        GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES
            ? ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)
            : MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!moved) {
        const DWORD code = GetLastError();
        return windowsError(heldByAnother(to) ? ERROR_SHARING_VIOLATION : code);
    }
    return std::nullopt;
}

std::optional<QString> openForReading(const QString &path, int &fd, qint64 &size)
{
    const HANDLE file =
        CreateFileW(nativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return windowsError(GetLastError());
    LARGE_INTEGER length = {};
    std::optional<QString> refused;
    if (GetFileType(file) != FILE_TYPE_DISK)
        refused = QStringLiteral("это устройство, а не обычный файл");
    else if (!GetFileSizeEx(file, &length))
        refused = windowsError(GetLastError());
    else if ((fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY)) < 0)
        refused = systemError(errno);
    if (refused) {
        CloseHandle(file);
        fd = -1;
        return refused;
    }
    size = length.QuadPart;
    return std::nullopt;
}

qsizetype read(int fd, char *into, qsizetype most, QString &reason)
{
    DWORD got = 0;
    if (!ReadFile(handleOf(fd), into, static_cast<DWORD>(std::min<qsizetype>(most, 1 << 30)), &got, nullptr)) {
        reason = windowsError(GetLastError());
        return -1;
    }
    return qsizetype(got);
}

void close(int fd)
{
    _close(fd);
}

std::optional<Identity> identityOf(const QString &path, bool &missing)
{
    // Neither read nor written: opened only to be asked which file it is,
    // a folder too, whoever else has it open.
    const HANDLE handle =
        CreateFileW(nativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        missing = !QFileInfo::exists(path);
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    missing = false;
    if (!known)
        return std::nullopt;
    return Identity {
        information.dwVolumeSerialNumber, (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow, {}};
}

QString comparedName(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace Files::System
