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
// - with or without the byte-order mark; line ends CR LF, LF or CR;
// - fields separated by commas or by semicolons: the first of the two found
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
// A record is counted at the line of the file where it starts, the header
// being line 1; line breaks inside quoted fields count as lines.
#pragma once

#include "PeopleStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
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

struct Table
{
    // When set, in Russian, the file as a whole could not be read and both
    // lists are empty: the file is empty, is no text (holds NUL bytes), is not
    // UTF-8 (saying when it looks like Windows-1251), has a quote that is never
    // closed, or does not start with the card index's header.
    QString error;
    QList<Row> people;     // in the order of the file
    QList<BadRow> badRows; // in the order of the file: too many fields, text after a closing quote
};

// `people` as the CSV table described above.
QByteArray write(const QList<Person> &people);

// Everyone in `store` as the CSV table described above, handed to `out` a
// piece at a time, as the index was at one moment: nothing holds the whole
// table. Returns 0, or what `out` returned when it failed, ending there.
// Raises PeopleError when the index cannot be read.
int write(const PeopleStore &store, const std::function<int(QByteArrayView piece)> &out);

// The largest table an import reads, in bytes: far more people than anyone keeps.
constexpr qint64 LargestFile = qint64(64) * 1024 * 1024;

// The people of a CSV table. The people are not checked: see check().
Table read(const QByteArray &bytes);

// Why the person dialog would not save `person`, in Russian, or nothing when
// it would: the name must not be blank, and the date must be one the date
// field takes and the grid can be drawn for, DD.MM.YYYY in digits.
std::optional<QString> check(const Person &person);

// The people of `table`'s rows, in their order.
QList<Person> peopleOf(const Table &table);

// Moves the people of `table` that check() refuses to its bad rows, with
// check()'s reason, keeping both lists in the order of the file.
void checkRows(Table &table);

} // namespace PeopleCsv
