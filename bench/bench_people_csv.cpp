// The card index's people to a CSV table and back: everyone exported from an
// index of many people, then imported into an empty one, as the window and
// the command line do it; the two must hold the same people.
//
//   bench_people_csv [PEOPLE]   (100000 by default)
#include "people/PeopleCsv.h"
#include "people/PeopleStore.h"
#include "report/FileSaving.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QList<Person> madeUp(int count)
{
    const QStringList surnames {"Иванов", "Смирнова", "Кузнецов", "Попова", "O'Brien", "Фёдоров", "Ёлкин", "Smith"};
    const QStringList given {"Александр", "Мария", "Пётр", "Анна \"Аня\"", "John", "Ольга"};
    const QStringList notes {"", "", "сосед", "коллега, по работе", "=СУММ(A1)", "строка 1\nстрока 2"};
    auto *random = QRandomGenerator::global();
    QList<Person> people;
    people.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name =
            QStringLiteral("%1 %2 %3")
                .arg(surnames[random->bounded(int(surnames.size()))], given[random->bounded(int(given.size()))])
                .arg(i);
        const QString date = QStringLiteral("%1.%2.%3")
                                 .arg(random->bounded(1, 29), 2, 10, QChar('0'))
                                 .arg(random->bounded(1, 13), 2, 10, QChar('0'))
                                 .arg(random->bounded(1900, 2030));
        people.append({0, name, date, notes[random->bounded(int(notes.size()))]});
    }
    return people;
}

QList<Person> withoutIds(QList<Person> people)
{
    for (Person &p : people)
        p.id = 0;
    return people;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    try {
        PeopleStore full(dir.filePath("full.sqlite"));
        full.import(madeUp(count));
        const QString table = dir.filePath("people.csv");

        QElapsedTimer timer;
        timer.start();
        if (const std::optional<QString> error = FileSaving::save(PeopleCsv::write(full.all()), table, "people")) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        const qint64 exported = timer.elapsed();

        PeopleStore empty(dir.filePath("empty.sqlite"));
        timer.restart();
        const FileSaving::Loaded loaded = FileSaving::load(table, 64 * 1024 * 1024, "people");
        if (loaded.error) {
            std::fprintf(stderr, "%s\n", qPrintable(*loaded.error));
            return 1;
        }
        PeopleCsv::Table read = PeopleCsv::read(loaded.bytes);
        PeopleCsv::checkRows(read);
        const PeopleStore::Imported imported = *empty.import(PeopleCsv::peopleOf(read));
        const qint64 importedMs = timer.elapsed();

        const bool same = read.error.isEmpty() && read.badRows.isEmpty() && imported.added == count
                          && withoutIds(empty.all()) == withoutIds(full.all());
        std::printf("%d people, a table of %.1f MB\n", count, double(loaded.bytes.size()) / (1024 * 1024));
        std::printf("export: %lld ms (goal: under 5000)\n", static_cast<long long>(exported));
        std::printf("import into an empty index: %lld ms (goal: under 5000)\n", static_cast<long long>(importedMs));
        std::printf("the two indexes hold the same people: %s\n", same ? "yes" : "NO");
        return same ? 0 : 1;
    } catch (const PeopleError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
