// What saving and reading a file does its own way on each system: what may
// stand at a path, making the new file beside its place, putting it there,
// and reading a file whole. FileSavingPosix.cpp and FileSavingWindows.cpp
// give these to FileSaving.cpp, which holds what every system shares.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace FileSaving::System {

// Why nothing may be written at `path`, or none: only a regular file is
// replaced (through symbolic links too), or a new one made. Nothing is
// opened, so no device or pipe can hold the program.
std::optional<QString> refusal(const QString &path);

// A new file beside its target, open for writing as a C library descriptor.
struct NewFile
{
    int fd = -1;
    QString path;
};

// Makes the file that is to take the place of `target` (a path with no link
// at its end) beside it, empty and open for writing; refused, with the
// reason, when the file there may not be replaced. What the system keeps of
// a file replaced (a POSIX file's owner, group and mode) goes to the new one,
// and until then nobody else may read it where the system says who may.
std::optional<QString> createBeside(const QString &target, NewFile &made);

// Has the written file `made` reach the disk, and puts it in the place of
// `target`, replacing what is there: whole, or with the reason it could not.
// `made` is closed either way.
std::optional<QString> putInPlace(NewFile &made, const QString &target);

// Closes `made` unless it is closed already.
void close(NewFile &made);

// Reads the whole of the regular file at `path` into `bytes`, refusing a
// file of more than `limit` bytes (with tooLarge()): none, or the reason.
std::optional<QString> read(const QString &path, qint64 limit, QByteArray &bytes);

// The reason a file of more than `limit` bytes is refused.
inline QString tooLarge(qint64 limit)
{
    return QStringLiteral("файл больше %1 МБ").arg(limit / (qint64(1024) * 1024));
}

} // namespace FileSaving::System
