// The card index as a CSV table, for export and import: people to bytes and
// bytes back to people. Nothing here opens a file or a window.
//
// The table written (RFC 4180):
// - UTF-8, starting with a byte-order mark (EF BB BF), so that spreadsheets
//   take the file for UTF-8 without asking;
// - records end in CR LF, the last one too;
// - the first record is the header: Имя,Дата рождения,Заметка
// - then one record per person: the name, the date of birth as the date field
//   shows it (DD.MM.YYYY) and the note, separated by commas; the ids of the
//   store are not written;
// - a field is put in double quotes when it holds a comma, a semicolon, a
//   double quote, a tab, a CR or an LF, or begins or ends with a space, and
//   an empty name is written "" (a record of empty fields alone would be an
//   empty row); a double quote inside a field is doubled. Line breaks inside
//   a field are kept as they are;
// - a field that a spreadsheet would take for a formula, one that begins with
//   =, +, -, @, a tab or a CR, gets an apostrophe in front ('=1+2). So that
//   this can be undone exactly, a field made of apostrophes and then one of
//   those characters gets one more apostrophe too ('=1 is written ''=1).
//
// For example, the people ("Иванов Пётр", "25.05.1983", "сосед"),
// ("O'Brien, \"Шурик\"", "01.02.1990", "строка 1\nстрока 2") and
// ("=СУММ(A1)", "31.12.1999", "") are written as
//
//   <EF BB BF>Имя,Дата рождения,Заметка<CR LF>
//   Иванов Пётр,25.05.1983,сосед<CR LF>
//   "O'Brien, ""Шурик""",01.02.1990,"строка 1<LF>
//   строка 2"<CR LF>
//   '=СУММ(A1),31.12.1999,<CR LF>
//
// The reading takes that, and what spreadsheets make of it when they save it
// again:
// - UTF-8, with or without the byte-order mark; UTF-16, little- or
//   big-endian, with its byte-order mark (a spreadsheet's "Unicode text");
//   and Windows-1251 (a spreadsheet's "CSV" on Russian Windows) when the file
//   is not UTF-8 and its header is the card index's header in Windows-1251.
//   Any other file that is not UTF-8 is refused, and so is UTF-16 without a
//   byte-order mark;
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
//   put it on, so that write() then read() gives back every name, date and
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
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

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

// `people` as the CSV table described above.
QByteArray write(const QList<Person> &people);

// Everyone in `store` as the CSV table described above, handed to `out` a
// piece at a time, as the index was at one moment: nothing holds the whole
// table. Returns 0, or what `out` returned when it failed, ending there.
// Raises PeopleError when the index cannot be read.
int write(const PeopleStore &store, const std::function<int(QByteArrayView piece)> &out);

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

// What a table read whole in memory gives: for the tests, and small tables.
struct Table
{
    // When set, the table as a whole could not be read (see Reader::error())
    // and both lists are empty.
    QString error;
    QList<Row> people;     // in the order of the file
    QList<BadRow> badRows; // in the order of the file
};

// The people of a CSV table. The people are not checked: see checkRows().
Table read(const QByteArray &bytes);

// The people of `table`'s rows, in their order.
QList<Person> peopleOf(const Table &table);

// Tidies the people of `table` as the card index keeps them, and moves
// those PersonRules::tidy() refuses to its bad rows, with its reason,
// keeping both lists in the order of the file.
void checkRows(Table &table);

// How many bad rows, or people whose note was not taken, are listed with
// their lines; of the others only their number is told.
constexpr qsizetype Listed = 100;

// What a look through a table found, before anything is added.
struct Survey
{
    QString error;             // as Reader::error(), the table cannot be read at all
    bool sourceFailed = false; // the file could not be read: its reading says why
    bool cancelled = false;
    qsizetype people = 0;      // in the good rows
    QList<BadRow> badRows;     // the first Listed of them, in the order of the file
    qsizetype badRowCount = 0; // all of them
    QByteArray checksum;       // of the bytes read
};

// Reads the whole table from `source` and checks every row as the card index
// takes it. `going`, when set, is asked now and then with the number of bytes
// read whether to go on.
Survey survey(const Source &source, const std::function<bool(qint64 bytesRead)> &going = {});

// A person of the table left out, as someone of the same name and date was
// kept, whose note differs from the one kept.
struct Noted
{
    int line = 0;
    QString name;
    QString date;
    bool repeated = false; // the one kept came earlier in the table, not from the index
};

// What happened to `noted`, for a list of them: "«Иванов Пётр», 25.05.1983:
// уже есть в картотеке с другой заметкой; оставлена прежняя."
QString described(const Noted &noted);

// What an import of a surveyed table did.
struct Added
{
    enum Outcome {
        Done,
        Cancelled,
        Failed,  // the table could not be read: error, or the source says why
        Changed, // the file is not the one surveyed: nothing added
    } outcome = Done;
    PeopleStore::Imported counts;
    QList<Noted> otherNotes; // the first Listed of them
    QString error;
};

// Adds the people of the good rows of the table `source` gives to `store`,
// in one change: all of them, or none when the table cannot be read to its
// end, its bytes are not those `surveyed` (a survey's checksum) or `going`
// says to stop. Raises PeopleError when the index cannot be changed.
Added import(PeopleStore &store, const Source &source, const QByteArray &surveyed,
             const std::function<bool(qint64 bytesRead)> &going = {});

} // namespace PeopleCsv
