// What saving and reading a file does its own way on each system: what may
// stand at a path, making the new file beside its place, putting it there,
// and reading a file a piece at a time. FileSavingPosix.cpp and FileSavingWindows.cpp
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

// Opens the regular file at `path` for reading, through symbolic links,
// without waiting on it: a folder, a device, a named pipe or a socket is
// refused. Sets `fd` to its C library descriptor and `size` to its size;
// returns none, or the reason.
std::optional<QString> openForReading(const QString &path, int &fd, qint64 &size);

// Reads up to `most` bytes of the file `fd` into `into`: how many, 0 at its
// end, or -1 with the reason in `reason`.
qsizetype readSome(int fd, char *into, qsizetype most, QString &reason);

// Closes the file `fd` opened for reading, unless it is -1.
void closeForReading(int fd);

} // namespace FileSaving::System
