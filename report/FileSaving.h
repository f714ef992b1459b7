// Saving a file whole or not at all, and quoting paths and texts in messages.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class QFile;

namespace FileSaving {

// What fills a new file: writes into `file`, empty and open for writing, at
// `path`, and returns 0 or the errno value of what stopped it. It may also
// write the file through `path` alone, as SQLite does.
using Writer = std::function<int(QFile &file, const QString &path)>;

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

// Writes all of `bytes` to `file`: 0, or the errno value of what stopped it.
int writeAll(QFile &file, QByteArrayView bytes);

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

// Why a system call failed with `error`, an errno value, for a message, in
// Russian: in words for the errors a file's reading and writing meet, else by
// its number.
QString systemError(int error);

// `text` with every control character drawn as a visible sign, so that it
// cannot act on a terminal: C0 controls and DEL as their symbols from
// Unicode's Control Pictures (ESC as U+241B "␛"), C1 controls as U+FFFD.
// Line breaks and tabs are kept, for text laid out in lines.
QString forTerminal(const QString &text);

// `text` as a message quotes it: every control character visible, line
// breaks too, and when longer than 120 characters, its start and its end
// around "…".
QString quoted(const QString &text);

// A path as messages quote it: as quoted() shows text, in the system's separators.
QString shownPath(const QString &path);

} // namespace FileSaving
