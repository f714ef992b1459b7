// What files do their own way on each system: looking at what stands at a
// path, making a new file and putting it in place, writing and reading, and
// telling files apart. FilesPosix.cpp and FilesWindows.cpp give these to
// Files.cpp, which holds what every system shares. Each gives back the
// reason for a failure, in Russian, in the system's own words.
#pragma once

#include "Files.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Files::System {

// What stands at a path: its kind, through symbolic links, and whether the
// path itself is a symbolic link.
struct Entry
{
    Kind kind = Kind::Missing;
    bool link = false;
};

// Looks at what stands at `path`: none, or the reason it cannot be looked
// at. Nothing there is no failure: Kind::Missing. Nothing is opened, so no
// device or pipe can hold the program.
std::optional<QString> lookAt(const QString &path, Entry &entry);

// Why the system would not keep a file under the name `name` (a name it
// keeps for a device, say), or none.
std::optional<QString> nameRefusal(const QString &name);

// Why the file at `target` (a path with no link at its end) may not be
// replaced: the program may not write it, or another program holds it. None
// when it may be, or when there is none.
std::optional<QString> replacingRefusal(const QString &target);

// A new file beside its target, open for writing as a C library descriptor.
struct NewFile
{
    int fd = -1;
    QString path;
};

// Makes the file `made.path`, new and empty, open for writing, to take the
// place of `target`; when something is at `made.path` already, sets `taken`.
// What the system keeps of a file replaced (a POSIX file's owner, group and
// mode) goes to the new one, and until then nobody else may read it where
// the system says who may. Returns none, or the reason.
std::optional<QString> createNew(const QString &target, NewFile &made, bool &taken);

// Writes all of `bytes` to the file `fd`: none, or the reason it stopped.
std::optional<QString> write(int fd, QByteArrayView bytes);

// Has the written file `made` reach the disk, and puts it in the place of
// `target`, replacing what is there: none, or the reason it could not.
// `made` is closed either way.
std::optional<QString> putInPlace(NewFile &made, const QString &target);

// Opens what is at `path` for reading, through symbolic links, without
// waiting on it, and refuses it unless it is a regular file. Sets `fd` to its
// C library descriptor and `size` to its size; returns none, or the reason.
std::optional<QString> openForReading(const QString &path, int &fd, qint64 &size);

// Reads up to `most` bytes of the file `fd` into `into`: how many, 0 at its
// end, or -1 with the reason in `reason`.
qsizetype read(int fd, char *into, qsizetype most, QString &reason);

// Closes the file `fd`.
void close(int fd);

// The identity of the file or folder at `path`, a path with no link at its
// end; none when it cannot be looked at, with `missing` set when nothing is
// there.
std::optional<Identity> identityOf(const QString &path, bool &missing);

// `name` as the system compares the names of files: as it stands, or with
// letter case folded.
QString comparedName(const QString &name);

} // namespace Files::System
