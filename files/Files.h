// Files as the program writes and reads them: a file saved whole or not at
// all, a file read a piece at a time, what stands at a path and which file a
// path leads to. Every failure comes with its reason in Russian, for a
// message. What each system does its own way is behind FilesSystem.h.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class QFile;

namespace Files {

// What fills a new file: writes into `file`, empty and open for writing, at
// `path`, and returns none or the reason it stopped, in Russian. It may also
// write the file through `path` alone, as SQLite does.
using Writer = std::function<std::optional<QString>(QFile &file, const QString &path)>;

// Writes the file at `path` with `write`. Only a regular file is replaced,
// through a symbolic link too, or a new one made; a folder, a device, a named
// pipe or a socket is left alone, and so is a file the program may not write.
// The new file is written beside its place and renamed into it once every
// byte has reached the disk, so a failure (a full disk, say, or an exception
// `write` raises) leaves whatever was there before and nothing beside it.
// A file replaced keeps its owner, group and mode as far as the system lets
// the program give them; its replacement is never more open than it was.
// Returns the error message, "Не удалось сохранить `what` в файл …", naming
// the path and the reason, or none.
std::optional<QString> save(const QString &path, const QString &what, const Writer &write);

// Writes `bytes` to `path`, as the save() above does.
std::optional<QString> save(const QByteArray &bytes, const QString &path, const QString &what);

// Writes all of `bytes` to `file`, a file save() opened: none, or the reason
// it stopped.
std::optional<QString> writeAll(QFile &file, QByteArrayView bytes);

// A regular file read a piece at a time, through symbolic links too. A
// folder, a device, a named pipe or a socket is refused without waiting on
// it. The error message, "Не удалось прочитать `what` из файла …", names the
// path and the reason.
class Reading
{
public:
    Reading(const QString &path, const QString &what);
    ~Reading();
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    // Why the file cannot be read, once it cannot: from the start, or since a read failed.
    const std::optional<QString> &error() const { return error_; }
    // The size of the file when it was opened.
    qint64 size() const { return size_; }
    // Puts up to `most` bytes into `into`: how many, 0 at the end, -1 when
    // they cannot be read (error() says why).
    qsizetype read(char *into, qsizetype most);

private:
    void fail(const QString &reason);

    QString path_;
    QString what_;
    int fd_ = -1;
    qint64 size_ = 0;
    std::optional<QString> error_;
};

// What stands at a path.
enum class Kind { Missing, Regular, Folder, Device, Pipe, Socket, Other };

// What stands at `path`, through symbolic links: Missing when nothing does,
// Other when it cannot be looked at.
Kind kindOf(const QString &path);

// The name of `kind`, something other than a regular file, as the subject
// of a sentence ("это папка") and as what a link leads to ("ссылка на
// папку"), in Russian.
QString kindName(Kind kind);
QString linkedKindName(Kind kind);

// The path a symbolic link at `path` leads to, followed link by link, to a
// file that is not there yet too; `path` itself when it is no link.
QString followLinks(const QString &path);

// Which file a path leads to, as the system tells files apart: the volume
// (a POSIX device, a Windows volume's serial number) and the file's number
// on it (an inode, a Windows file index); while there is no file, those of
// its folder and its name, as the system compares names. A file reached by
// two paths, links, hard links or a second mount of its folder, is one file;
// two file systems may give their files the same numbers.
struct Identity
{
    quint64 volume = 0;
    quint64 file = 0;
    QString name; // of a file not made yet

    bool operator==(const Identity &) const = default;
};

// The identity of what `path` leads to, through symbolic links; none when
// neither the file nor its folder can be looked at.
std::optional<Identity> identityOf(const QString &path);

// Why a C library call failed with `error`, an errno value, for a message, in
// Russian: in words for the errors a file's reading and writing meet, else by
// its number.
QString systemError(int error);

} // namespace Files
