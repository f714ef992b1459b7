// The card index as a CSV table, written: people to bytes. Nothing here
// opens a file; PeopleCsvReader.h reads the table back, and PeopleTransfer
// writes it to a file.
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
#pragma once

#include "PeopleStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

namespace PeopleCsv {

// The header's names, column by column, as the card index window shows them.
inline constexpr std::array<const char16_t *, 3> Columns = {u"Имя", u"Дата рождения", u"Заметка"};

// The header's names joined as it is written: "Имя,Дата рождения,Заметка".
QString headerText();

// Whether `text` is written with one more apostrophe in front: it starts a
// formula, or would once its own apostrophes in front were taken off.
bool needsApostrophe(QStringView text);

// `people` as the CSV table described above.
QByteArray write(const QList<Person> &people);

// Takes a piece of a table: none, or why it could not, in Russian.
using Out = std::function<std::optional<QString>(QByteArrayView piece)>;

// Everyone in `store` as the CSV table described above, handed to `out` a
// piece at a time, as the index was at one moment: nothing holds the whole
// table. Returns none, or what `out` returned when it failed, ending there.
// Raises PeopleError when the index cannot be read.
std::optional<QString> write(const PeopleStore &store, const Out &out);

} // namespace PeopleCsv
