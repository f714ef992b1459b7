// The card index store: people with their dates of birth, kept in an SQLite file.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>

class QSqlQuery;

struct Person
{
    qint64 id = 0; // given by the store; 0 for a person not stored yet
    QString name;
    QString date; // as the date field shows it, "25.05.1983"
    QString note;

    bool operator==(const Person &) const = default;
};

// Raised when the card index file cannot be opened or changed. The message,
// in Russian and naming the file, is meant for the person at the desk.
class PeopleError : public std::runtime_error
{
public:
    explicit PeopleError(const QString &message);
};

// One connection to a card index file. Every change is one transaction,
// written through before the call returns; several programs may use the
// same file at once: reading never waits for another program's change, and
// a change waits its turn for a short while only.
class PeopleStore
{
public:
    // The schema version this program writes. A file of an older version is
    // brought up to it on opening; a file of a newer one is not touched.
    static constexpr int SchemaVersion = 1;
    // How long a change waits for another program's change to end before it
    // is refused as busy: short enough that the window is not held up.
    static constexpr int DefaultBusyTimeoutMs = 250;

    // The file the program keeps its card index in: people.sqlite in the
    // user's data folder for the program.
    static QString defaultPath();

    // Loads what opening a card index needs, the database driver, without
    // opening one: the first opening then takes no longer than any other.
    static void loadDriver();

    // What the store is opened for. An index opened for reading is neither
    // made, nor brought up to date, nor changed in any way, and its people
    // cannot be changed through the store; one that holds no card index yet
    // (an empty file) holds nobody.
    enum class Opening { ForChanges, ForReading };

    // Opens the card index at `path`, making it and its folder when missing.
    // What the file holds is read first without any means of changing it;
    // only a card index of this program, of this version or an older one,
    // is then opened for writing. One that cannot be written (the file or
    // its folder) is opened read-only. Raises PeopleError when the path
    // cannot be used (not a regular file, not a database, another program's
    // database, from a newer version, locked longer than `busyTimeoutMs`
    // while it had to be brought up to date, missing in a folder that
    // cannot be written); the file is then left exactly as it was, with no
    // files of its own made beside it.
    // Opened for reading, a missing file is refused as well.
    explicit PeopleStore(const QString &path, int busyTimeoutMs = DefaultBusyTimeoutMs,
                         Opening opening = Opening::ForChanges);
    ~PeopleStore();
    PeopleStore(const PeopleStore &) = delete;
    PeopleStore &operator=(const PeopleStore &) = delete;

    // The form names and notes are compared and sorted in: letter case
    // folded (Cyrillic as well as Latin) and ё read as е.
    static QString folded(const QString &text);

    const QString &path() const { return path_; }
    // The name of the store's own connection (QSqlDatabase::database()),
    // where SQLite keeps the settings of this connection alone.
    const QString &connectionName() const { return connection_; }

    // True when the file or its folder cannot be written: the people can be
    // read, and add(), update() and remove() raise readOnlyMessage().
    bool isReadOnly() const { return readOnly_; }
    // Says that the index is read-only and why, naming its file.
    QString readOnlyMessage() const;

    // Up to `limit` people in the order of the index, by name compared in
    // its folded form, those of the same name in the order they were added.
    // The page starts after `after`, the last person of the page before;
    // a default Person starts from the beginning. A name or a note longer
    // than PersonRules allows (a file made otherwise) is cut one character
    // past that limit: enough to tell, little enough for a window.
    QList<Person> page(const Person &after, int limit) const;
    // Everyone, in the order of the index.
    QList<Person> all() const;
    // Hands everyone, in the order of the index, to `visit` one at a time,
    // as the index was at one moment, until `visit` returns false.
    void forEach(const std::function<bool(const Person &)> &visit) const;
    // Stores a new person, as PersonRules::tidy() puts them, and returns the
    // id given to them. Raises PeopleError for a person the card index does
    // not keep, with PersonRules' reason.
    qint64 add(const Person &given);
    // Replaces the name, date and note of the person with `given.id`, as add() takes them.
    void update(const Person &given);
    void remove(qint64 id);

    // What an import did: the people added, and those left out because the
    // index already had someone of the same name and date of birth, or the
    // import itself had them before; of those left out, how many came with
    // a note other than the one kept.
    struct Imported
    {
        qsizetype added = 0;
        qsizetype alreadyThere = 0;
        qsizetype repeated = 0;
        qsizetype otherNote = 0;

        bool operator==(const Imported &) const = default;
    };
    // Hands an import its next person: fills `person` and returns true, or
    // returns false when there is nobody more.
    using Next = std::function<bool(Person &person)>;
    // Told, now and then as an import goes on, how many people are done, and
    // once more when all are, before the change is kept; returns false to
    // cancel the import.
    using Progress = std::function<bool(qsizetype done)>;
    // Told of a person left out whose note differs from the one kept:
    // `repeated` when the one kept came earlier in the import.
    using OtherNote = std::function<void(const Person &person, bool repeated)>;
    // Adds the people `next` hands over (their ids are ignored), as
    // PersonRules::tidy() puts them, in one transaction: all of them or,
    // when cancelled, failed or cut off by a crash, none. Someone with
    // exactly the name and date of birth of a person in the index, or of one
    // before them in the import, is not added again: the index keeps its own
    // note. Returns none when `progress` cancelled it. Raises PeopleError for
    // a person the card index does not keep.
    std::optional<Imported> import(const Next &next, const Progress &progress = {}, const OtherNote &otherNote = {});
    // The same for the people of a list.
    std::optional<Imported> import(const QList<Person> &people, const Progress &progress = {});

    // Writes a copy of the whole index into `file`, an empty file, as a card
    // index file that this program opens: taken by SQLite in one read
    // transaction, so that it holds the index as it was at one moment while
    // other programs go on changing it. Returns none, or why `file` could
    // not be written, in Russian (a full disk, say); raises PeopleError when
    // the index cannot be read. A read-only index is refused as it is for
    // changes.
    std::optional<QString> copyInto(const QString &file) const;
    // Raises PeopleError when copyInto() would refuse the index.
    void requireCopyable() const;
    // Whether `path` is the file of the index at `index`, or one SQLite keeps
    // beside it, which nothing may replace: the same file, by whatever path,
    // link or mount it is reached, or the place of one not made yet.
    static bool isOwnFile(const QString &index, const QString &path);

private:
    void open(int busyTimeoutMs, Opening opening);
    void connect(const QString &file, bool readOnly, int busyTimeoutMs);
    void disconnect();
    void prepareForWriting();
    int check(const QString &begin, bool bringUpToDate);
    int inspect() const;
    void refuseChanges() const;
    QSqlQuery run(const QString &sql, std::initializer_list<QVariant> values = {}) const;
    QVariant single(const QString &sql) const;
    QList<Person> read(QSqlQuery &query) const;

    QString path_;
    QString connection_;
    bool readOnly_ = false;
    bool reading_ = false;  // opened for reading: nothing is written through the connection
    bool hasPeople_ = true; // false for a read-only file that holds no card index yet
};
