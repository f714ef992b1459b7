// What the card index's store does its own way on each system: what kind of
// file stands at a path, and which file a path leads to.
// PeopleStorePosix.cpp and PeopleStoreWindows.cpp give these to PeopleStore.cpp.
#pragma once

#include <QString>

#include <optional>

namespace PeopleStoreSystem {

// What stands at a path that is not a regular file: as the subject of a
// sentence ("папка") and as what a link leads to ("ссылка на папку").
struct Kind
{
    QString itself;
    QString linkedTo;
};

// What kind of file that is no folder and no regular file stands at `path`,
// through links.
Kind specialKindOf(const QString &path);

// Which file a path leads to, as the system tells files apart: the volume
// (device) and the number (inode) of the file, or, while there is none,
// those of its folder and its name. A folder reached by two paths is one
// folder.
struct Place
{
    quint64 volume = 0;
    quint64 file = 0;
    QString name; // of a file not made yet, as the system compares names
    bool operator==(const Place &) const = default;
};

// The place of `file`, a path with no link at its end; none when neither the
// file nor its folder can be looked at.
std::optional<Place> placeOf(const QString &file);

} // namespace PeopleStoreSystem
