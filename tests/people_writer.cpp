// A second program using the card index: adds people named PREFIX1,
// PREFIX2, ... to the file at PATH, COUNT of them (0: until killed), PAUSE
// milliseconds apart (none by default), and after each commit prints the new
// person's id and name on a line of its own.
//
// With --hold instead, it begins a change of the file at PATH and keeps its
// write lock, printing "holding" once it has it, until its standard input
// ends; then it takes the change back.
//
// With --import CSV, it adds the people of the CSV table to the file at PATH
// in one import, printing how many are done as it goes ("done N", the first
// once the import holds the write lock), and "imported" after the commit.
#include "CsvTable.h"
#include "people/PeopleStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

int hold(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    QSqlQuery query(db);
    if (!db.open() || !query.exec(QStringLiteral("BEGIN IMMEDIATE"))
        || !query.exec(QStringLiteral("INSERT INTO person (name, birth_date, note, name_key)"
                                      " VALUES ('Пишущий', '25.05.1983', '', 'пишущий')"))) {
        std::fputs("cannot take the write lock\n", stderr);
        return 1;
    }
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) { }
    query.exec(QStringLiteral("ROLLBACK"));
    return 0;
}

int import(const QString &path, const QString &table)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("cannot read the table\n", stderr);
        return 1;
    }
    const QList<Person> people = CsvTable::peopleOf(CsvTable::read(file.readAll()));
    try {
        PeopleStore store(path, 10000);
        store.import(people, [](qsizetype done) {
            std::printf("done %lld\n", static_cast<long long>(done));
            std::fflush(stdout);
            return true;
        });
    } catch (const PeopleError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs("imported\n", stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[2] == QLatin1String("--hold"))
        return hold(args[1]);
    if (args.size() == 4 && args[2] == QLatin1String("--import"))
        return import(args[1], args[3]);
    if (args.size() != 4 && args.size() != 5) {
        std::fputs("usage: people_writer PATH PREFIX COUNT [PAUSE] | people_writer PATH --hold"
                   " | people_writer PATH --import CSV\n",
                   stderr);
        return 2;
    }
    const QString &prefix = args[2];
    const int count = args[3].toInt();
    const int pause = args.value(4).toInt();
    // A long note takes several pages of the file, so that each change
    // writes many, and a kill is likely to come in the middle of one.
    const QString note = QStringLiteral("записан ").repeated(1200);
    try {
        // A program that writes without a person waiting on it may wait
        // its turn longer than the window does.
        PeopleStore people(args[1], 10000);
        for (int i = 1; count == 0 || i <= count; ++i) {
            const QString name = prefix + QString::number(i);
            const qint64 id = people.add({0, name, QStringLiteral("25.05.1983"), note});
            // One write per line, so that a reader never sees half of one.
            const QByteArray line = QByteArray::number(id) + '\t' + name.toUtf8() + '\n';
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
            std::fflush(stdout);
            QThread::msleep(static_cast<unsigned long>(pause));
        }
    } catch (const PeopleError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
