// The card index's people to a CSV table and back: everyone exported from an
// index of many people, then imported into an empty index, as the window and
// the command line do it, through PeopleTransfer (the table checked in one
// reading, its people added in a second); exported again, the new index
// gives the same table.
//
//   bench_people_csv [PEOPLE]   (1,000,000 by default)
//
// Nothing holds all the people at once: the peak memory it reports, the
// process's own (as `/usr/bin/time -v` shows it), is the import's.
#include "people/PeopleStore.h"
#include "people/PeopleTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {

// The `i`th of the people made up for the index: odd names, notes with
// separators, quotes, line breaks and formulas.
Person madeUp(int i)
{
    static const QStringList surnames {"Иванов",  "Смирнова", "Кузнецов", "Попова",
                                       "O'Brien", "Фёдоров",  "Ёлкин",    "Smith"};
    static const QStringList given {"Александр", "Мария", "Пётр", "Анна \"Аня\"", "John", "Ольга"};
    static const QStringList notes {"", "", "сосед", "коллега, по работе", "=СУММ(A1)", "строка 1\nстрока 2"};
    auto *random = QRandomGenerator::global();
    const QString name =
        QStringLiteral("%1 %2 %3")
            .arg(surnames[random->bounded(int(surnames.size()))], given[random->bounded(int(given.size()))])
            .arg(i);
    const QString date = QStringLiteral("%1.%2.%3")
                             .arg(random->bounded(1, 29), 2, 10, QChar('0'))
                             .arg(random->bounded(1, 13), 2, 10, QChar('0'))
                             .arg(random->bounded(1900, 2030));
    return {0, name, date, notes[random->bounded(int(notes.size()))]};
}

// The processor time the process has taken so far, user and system, in ms:
// on a busy machine a truer measure of the work than the time on the clock.
qint64 cpuMs()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// The peak memory of the process so far, in MB.
double peakMb()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The transfers of the index `store`, opened already.
PeopleTransfer transferOf(PeopleStore &store)
{
    return PeopleTransfer(store.path(), [&store](PeopleStore::Opening) { return &store; });
}

// Whether the files at `a` and `b` hold the same bytes, read a megabyte at a time.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(1024 * 1024) != second.read(1024 * 1024))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    try {
        PeopleStore full(dir.filePath("full.sqlite"));
        int made = 0;
        full.import([&made, count](Person &person) {
            if (made == count)
                return false;
            person = madeUp(made++);
            return true;
        });
        const double madeMb = peakMb();
        const QString table = dir.filePath("people.csv");

        QElapsedTimer timer;
        timer.start();
        qint64 cpu = cpuMs();
        if (const std::optional<QString> error = transferOf(full).exportTo(table)) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        const qint64 exported = timer.elapsed(), exportedCpu = cpuMs() - cpu;
        const double exportMb = peakMb();

        PeopleStore empty(dir.filePath("empty.sqlite"));
        timer.restart();
        cpu = cpuMs();
        const PeopleTransfer::Survey survey = PeopleTransfer::survey(table);
        const PeopleTransfer::Added added = transferOf(empty).importFrom(table, survey);
        const qint64 importedMs = timer.elapsed(), importedCpu = cpuMs() - cpu;
        const double importMb = peakMb();

        const QString again = dir.filePath("again.csv");
        if (const std::optional<QString> error = transferOf(empty).exportTo(again)) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        const bool same = !survey.failure && survey.badRowCount == 0 && added.outcome == PeopleTransfer::Added::Done
                          && added.counts.added == count && sameBytes(table, again);
        std::printf("%d people, a table of %.1f MB\n", count, double(QFileInfo(table).size()) / (1024 * 1024));
        std::printf("export: %lld ms, %lld ms of processor time (goal: under 5000 for 100,000 people)\n",
                    static_cast<long long>(exported), static_cast<long long>(exportedCpu));
        std::printf("import into an empty index, checked and added: %lld ms, %lld ms of processor time (goal: under "
                    "15000 for 1,000,000)\n",
                    static_cast<long long>(importedMs), static_cast<long long>(importedCpu));
        std::printf("peak memory: %.0f MB making the index, %.0f MB after the export, %.0f MB after the import "
                    "(goal: under 300)\n",
                    madeMb, exportMb, importMb);
        std::printf("the two indexes give the same table: %s\n", same ? "yes" : "NO");
        return same ? 0 : 1;
    } catch (const PeopleError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
