// A CSV table of the card index read whole in memory, for the tests: what
// PeopleCsv::Reader gives, record by record, gathered.
#pragma once

#include "people/PeopleCsvReader.h"
#include "people/PersonRules.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace CsvTable {

struct Table
{
    // When set, the table as a whole could not be read (see
    // PeopleCsv::Reader::error()) and both lists are empty.
    QString error;
    QList<PeopleCsv::Row> people;     // in the order of the file
    QList<PeopleCsv::BadRow> badRows; // in the order of the file
};

// The people of a CSV table. The people are not checked: see checkRows().
inline Table read(const QByteArray &bytes)
{
    qsizetype at = 0;
    PeopleCsv::Reader reader([&bytes, &at](char *into, qsizetype most) {
        const qsizetype size = std::min(most, bytes.size() - at);
        std::copy_n(bytes.constData() + at, size, into);
        at += size;
        return size;
    });
    Table table;
    PeopleCsv::Row row;
    PeopleCsv::BadRow bad;
    for (;;) {
        switch (reader.next(row, bad)) {
        case PeopleCsv::Reader::Read:
            table.people.append(row);
            break;
        case PeopleCsv::Reader::Bad:
            table.badRows.append(bad);
            break;
        case PeopleCsv::Reader::End:
            return table;
        case PeopleCsv::Reader::Failed:
            return Table {reader.error(), {}, {}};
        }
    }
}

// The people of `table`'s rows, in their order.
inline QList<Person> peopleOf(const Table &table)
{
    QList<Person> people;
    people.reserve(table.people.size());
    for (const PeopleCsv::Row &row : table.people)
        people.append(row.person);
    return people;
}

// Tidies the people of `table` as the card index keeps them, and moves
// those PersonRules::tidy() refuses to its bad rows, with its reason,
// keeping both lists in the order of the file.
inline void checkRows(Table &table)
{
    QList<PeopleCsv::Row> kept;
    kept.reserve(table.people.size());
    for (PeopleCsv::Row &row : table.people) {
        if (const std::optional<QString> reason = PersonRules::tidy(row.person))
            table.badRows.append({row.line, *reason});
        else
            kept.append(std::move(row));
    }
    table.people = std::move(kept);
    std::stable_sort(table.badRows.begin(), table.badRows.end(),
                     [](const PeopleCsv::BadRow &a, const PeopleCsv::BadRow &b) { return a.line < b.line; });
}

} // namespace CsvTable
