// What the card index keeps of a person, the same for the person dialog, an
// import and the store: a name of one line with single spaces, a note, each
// no longer than its limit, and a date of birth that is in the calendar.
#pragma once

#include "PeopleStore.h"

#include <QString>

#include <optional>

namespace PersonRules {

// The longest name and the longest note, in UTF-16 code units (as a text
// field counts them): far more than anyone writes, and few enough that a
// window shows and reads out any of them at once.
constexpr qsizetype LongestName = 1000;
constexpr qsizetype LongestNote = 10000;

// `name` as the card index keeps and looks for it: without spaces at its
// ends, each run of spaces (tabs and line breaks too) made one space.
QString tidyName(const QString &name);

// A date of birth as the card index keeps it, DD.MM.YYYY, or why `text` is
// none. Taken: DD.MM.YYYY with a day or a month of one digit or a blank in
// its place (25.5.1983, " 5. 5.1983"), and YYYY-MM-DD as spreadsheets write
// it, with spaces around. The date must be in the calendar, in the years
// 1 to 9999.
struct Date
{
    QString date;   // when it is one
    QString reason; // when it is not, in Russian
};
Date readDate(const QString &text);

// Why the card index does not keep `name`, tidied, or the note `note`, in
// Russian; none when it does.
std::optional<QString> nameProblem(const QString &name);
std::optional<QString> noteProblem(const QString &note);

// Puts `person`'s name and date as the card index keeps them, or says why
// the person cannot be kept, in Russian: no name, a name or a note over its
// limit, or not a date of birth (see readDate()).
std::optional<QString> tidy(Person &person);

} // namespace PersonRules
