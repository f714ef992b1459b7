// The card index's people to and from files: everyone exported to a CSV
// table, the people of a table imported, and a copy of the whole index. Each
// transfer refuses to write onto the index's own file, saves whole or not at
// all, and gives back what came of it, with its reasons in Russian; the
// command line and the window only present that.
#pragma once

#include "PeopleCsvReader.h"
#include "PeopleStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class PeopleTransfer
{
public:
    // Gives the index a transfer works on, opened for `opening`, once the
    // transfer comes to need it; nullptr when there is no index yet and none
    // is to be made for reading it. Raises PeopleError when the index cannot
    // be used.
    using Open = std::function<PeopleStore *(PeopleStore::Opening opening)>;

    // The transfers of the card index whose file is `index`, opened by `open`.
    PeopleTransfer(QString index, Open open);

    // Writes everyone in the index to the CSV table at `file` (see
    // PeopleCsvWriter.h), whole or not at all; no index yet gives the header
    // alone. Returns why it could not, or none.
    std::optional<QString> exportTo(const QString &file) const;

    // Saves a copy of the index at `file`, whole or not at all, as
    // PeopleStore::copyInto() takes it. Returns why it could not, or none.
    std::optional<QString> copyTo(const QString &file) const;

    // An import reads its table twice: survey() checks every row and adds
    // nothing, so that the bad rows can be told first; importFrom() then
    // adds the people of the good rows, all in one change, as long as the
    // table is still the one surveyed. Either reads in memory that does not
    // grow with the table.

    // How many bad rows, or people whose note was not taken, are listed with
    // their lines; of the others only their number is told.
    static constexpr qsizetype Listed = 100;

    // Asked now and then, with the number of bytes of the table read so
    // far, whether to go on.
    using Going = std::function<bool(qint64 bytesRead)>;

    // What a look through a table found, before anything is added.
    struct Survey
    {
        // Why the table cannot be imported at all, in Russian, naming its
        // file: the file cannot be read, or it is not a table of the card
        // index (`notATable`). From a source, the reader's error alone (empty
        // when the source failed: it tells why).
        std::optional<QString> failure;
        bool notATable = false;
        bool cancelled = false;
        qsizetype people = 0;             // in the good rows
        QList<PeopleCsv::BadRow> badRows; // the first Listed of them, in the order of the file
        qsizetype badRowCount = 0;        // all of them
        qint64 size = 0;                  // the bytes read, the whole table
        QByteArray checksum;              // of the bytes read
    };

    // Reads the whole table at `file` and checks every row as the card index
    // takes it. It touches no index: it may run away from the window.
    static Survey survey(const QString &file, const Going &going = {});

    // A person of the table left out, as someone of the same name and date
    // was kept, whose note differs from the one kept.
    struct Noted
    {
        int line = 0;
        QString name;
        QString date;
        bool repeated = false; // the one kept came earlier in the table, not from the index
    };

    // What happened to `noted`, for a list of them: "«Иванов Пётр», 25.05.1983:
    // уже есть в картотеке с другой заметкой; оставлена прежняя."
    static QString described(const Noted &noted);

    // What an import of a surveyed table did.
    struct Added
    {
        enum Outcome {
            Done,
            Cancelled,
            Failed,  // the table could not be read, or the index changed
            Changed, // the file is not the one surveyed: nothing added
        } outcome = Done;
        PeopleStore::Imported counts;
        QList<Noted> otherNotes; // the first Listed of them
        // Why nothing was added, in Russian, unless Done or Cancelled: from a
        // file, a message naming it or the index; from a source, after
        // Failed, the reader's error (empty when the source failed).
        QString failure;
    };

    // Adds the people of the good rows of the table at `file`, as `surveyed`
    // found them, to the index opened for changes, in one change: all of
    // them, or none when the table cannot be read to its end, its bytes are
    // not those surveyed, `going` says to stop, or the index cannot be changed.
    Added importFrom(const QString &file, const Survey &surveyed, const Going &going = {}) const;

    // survey() and the adding of importFrom(), on a table that `source`
    // gives. import() raises PeopleError when `store` cannot be changed.
    static Survey survey(const PeopleCsv::Source &source, const Going &going = {});
    static Added import(PeopleStore &store, const PeopleCsv::Source &source, const QByteArray &surveyed,
                        const Going &going = {});

private:
    // Writes `file` from the index, opened for reading (nullptr: none yet):
    // none, or why it could not.
    using FromIndex = std::function<std::optional<QString>(const PeopleStore *store)>;
    // Refuses `file` when it is the index's own file, and otherwise opens the
    // index and has `write` write it: none, or why not, the index's reasons
    // (a PeopleError it raises) too.
    std::optional<QString> fromIndex(const QString &file, const FromIndex &write) const;

    QString index_;
    Open open_;
};
