// The card index's CSV table, read: bytes back to people, a record at a
// time. Nothing here opens a file; PeopleTransfer reads one.
//
// The reading takes the table PeopleCsvWriter.h describes, and what
// spreadsheets make of it when they save it again:
// - the encodings PeopleCsvDecoder.h names: UTF-8, UTF-16 with its
//   byte-order mark, and Windows-1251 with the card index's header;
// - line ends CR LF, LF or CR;
// - fields separated by commas, semicolons or tabs: the first of them found
//   in the header, outside quotes, separates all fields of the file;
// - the header's names in any letter case, with spaces around them; the
//   English names Name, Date of birth and Note as well. The columns are the
//   name, the date and, optionally, the note, in this order; empty header
//   fields after them are ignored;
// - fields quoted or not, quoted ones with separators, doubled quotes and line
//   breaks inside. An unquoted field is taken as it stands, spaces and lone
//   quotes included;
// - records with fewer fields than the header has (a missing note reads as
//   empty), and with more, as long as the extra fields are empty;
// - empty rows are skipped: empty lines, and lines of separators alone, as
//   spreadsheets write empty rows (but not "";"";"");
// - the apostrophe before =, +, -, @, a tab or a CR is taken off as write()
//   put it on, so that write() then reading gives back every name, date and
//   note exactly. The one exception is the character U+0000, which no text
//   file can hold.
//
// The table is read as a stream, a piece at a time, in memory that does not
// grow with it: a name or a note longer than the card index keeps is not
// held, and its record is a bad row.
//
// A record is counted at the line of the file where it starts, the header
// being line 1; line breaks inside quoted fields count as lines.
#pragma once

#include "PeopleStore.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace PeopleCsv {

// A person read from the file and the line their record starts on.
struct Row
{
    int line = 0;
    Person person; // with id 0

    bool operator==(const Row &) const = default;
};

// A record that could not be read as a person, and why, in Russian.
struct BadRow
{
    int line = 0;
    QString reason;

    bool operator==(const BadRow &) const = default;
};

// Where the bytes of a table come from: puts up to `most` of them into
// `into` and returns how many, 0 at the end, -1 when they cannot be read.
using Source = std::function<qsizetype(char *into, qsizetype most)>;

// Reads the records of a table one after another, from `source`.
class Reader
{
public:
    explicit Reader(Source source);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    enum Status {
        Read,  // a person, in `row`, not checked: see PersonRules::tidy()
        Bad,   // a record that is no person, in `bad`: too many fields, text
               // after a closing quote, a name or a note over its limit
        End,   // the table has been read
        Failed // the table as a whole cannot be read: see error()
    };
    Status next(Row &row, BadRow &bad);

    // After Failed, in Russian, why the table cannot be read: the file is
    // empty, is no text, is not in an encoding read here, has a quote that
    // is never closed, or does not start with the card index's header. Empty
    // when the source failed: it tells why.
    const QString &error() const;
    // How many bytes have been taken from the source.
    qint64 bytesRead() const;
    // The checksum of the bytes taken from the source so far.
    QByteArray checksum() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace PeopleCsv
