// The card index window with many people: how long it takes to open, how
// long each keystroke in its search field takes to show the new list, and how
// long the window is held at a time while the list is read anew.
//
//   bench_people [PEOPLE [LONGEST]]   (100000 by default)
//
// With LONGEST, one more person has a name of that many characters, as a
// file made otherwise may hold: the window is to open as fast and in as little
// memory, also with the accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
// under an X server with the accessibility bus).
#include "people/PeopleModel.h"
#include "people/PeopleStore.h"
#include "ui/CardIndexWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

// Fills a new card index at `path` with `count` people, in one transaction.
void fill(const QString &path, int count)
{
    {
        PeopleStore create(path);
    }
    const QStringList surnames {"Иванов",   "Смирнов",  "Кузнецов", "Попов",   "Васильев", "Петров",
                                "Соколов",  "Михайлов", "Новиков",  "Фёдоров", "Морозов",  "Волков",
                                "Алексеев", "Лебедев",  "Семёнов",  "Егоров",  "Павлов",   "Козлов",
                                "Степанов", "Николаев", "Smith",    "Ёлкин"};
    const QStringList given {"Александр", "Дмитрий", "Максим", "Сергей",   "Андрей", "Алексей", "Артём",
                             "Илья",      "Кирилл",  "Михаил", "Анна",     "Мария",  "Елена",   "Ольга",
                             "Наталья",   "Татьяна", "Ирина",  "Светлана", "Юлия",   "Пётр",    "John"};
    const QStringList notes {"",
                             "",
                             "",
                             "сосед",
                             "коллега по работе",
                             "брат жены",
                             "клиентка с весны",
                             "одноклассник",
                             "",
                             "записан по телефону"};
    auto *random = QRandomGenerator::global();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO person (name, birth_date, note, name_key) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < count; ++i) {
            const QString &surname = surnames[random->bounded(surnames.size())];
            const QString &name = given[random->bounded(given.size())];
            // Women's names end in а or я, and so do their surnames.
            const bool woman = name.endsWith(QChar(u'а')) || name.endsWith(QChar(u'я'));
            const QString full =
                surname + (woman && !surname.startsWith(QLatin1Char('S')) ? QStringLiteral("а ") : QStringLiteral(" "))
                + name;
            const QString date = QStringLiteral("%1.%2.%3")
                                     .arg(random->bounded(1, 29), 2, 10, QLatin1Char('0'))
                                     .arg(random->bounded(1, 13), 2, 10, QLatin1Char('0'))
                                     .arg(random->bounded(1930, 2020));
            insert.addBindValue(full);
            insert.addBindValue(date);
            insert.addBindValue(notes[random->bounded(notes.size())]);
            insert.addBindValue(PeopleStore::folded(full));
            insert.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Adds a person with a name of `size` characters to the card index at `path`.
void addLongName(const QString &path, int size)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("long"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO person (name, birth_date, note, name_key) VALUES (?, ?, ?, ?)"));
        const QString name(size, QChar(u'я'));
        insert.addBindValue(name);
        insert.addBindValue(QStringLiteral("25.05.1983"));
        insert.addBindValue(QStringLiteral(""));
        insert.addBindValue(name);
        insert.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("long"));
}

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    int painted = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until `counter` has seen a painting after `before`.
void waitForPaint(const PaintCounter &counter, int before)
{
    while (counter.painted == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Summary
{
    double median;
    double worst;
};

Summary summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarion"));
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    // The index is filled by another run of this program, so that the peak
    // memory told at the end is the window's own.
    if (argc == 5 && QString::fromLatin1(argv[1]) == QStringLiteral("--fill")) {
        fill(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt());
        if (const int longest = QString::fromLatin1(argv[4]).toInt(); longest > 0)
            addLongName(QString::fromLocal8Bit(argv[2]), longest);
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.sqlite"));
    QElapsedTimer t;
    t.start();
    const int longest = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--fill"), path, QString::number(count), QString::number(longest)})
        != 0) {
        std::fprintf(stderr, "the card index could not be filled\n");
        return 1;
    }
    const int listed = count + (longest > 0 ? 1 : 0);
    std::printf("Card index with %d people (filled in %.0f ms)\n", count, ms(t));
    if (longest > 0)
        std::printf("and one with a name of %d characters\n", longest);

    QWidget mainWindow;
    constexpr int Runs = 10;
    std::vector<double> opens;
    std::vector<double> reads;
    for (int run = 0; run < Runs; ++run) {
        CardIndexWindow window(&mainWindow, path);
        PaintCounter painted;
        window.findChild<QTableView *>(QStringLiteral("List"))->viewport()->installEventFilter(&painted);
        t.start();
        window.showIndex();
        waitForPaint(painted, 0);
        opens.push_back(ms(t));
        while (window.isLoading())
            QCoreApplication::processEvents();
        reads.push_back(ms(t));
        if (window.model().rowCount() != listed) {
            std::fprintf(stderr, "listed %d of %d\n", window.model().rowCount(), listed);
            return 1;
        }
    }
    const Summary open = summarise(opens);
    const Summary read = summarise(reads);
    std::printf("Opening the window (file opened, first page read, window shown and painted):\n"
                "  median %.1f ms, worst %.1f ms of %d; goal 100 ms\n",
                open.median, open.worst, Runs);
    std::printf("Everyone read in, page by page between events: median %.0f ms after opening\n", read.median);

    // Keystrokes, each timed from the key to the list painted anew.
    CardIndexWindow window(&mainWindow, path);
    PaintCounter painted;
    window.findChild<QTableView *>(QStringLiteral("List"))->viewport()->installEventFilter(&painted);
    window.showIndex();
    while (window.isLoading())
        QCoreApplication::processEvents();
    QLineEdit *search = window.findChild<QLineEdit *>(QStringLiteral("Search"));
    std::vector<double> keys;
    const auto press = [&](Qt::Key key, const QString &text) {
        const int before = painted.painted;
        t.start();
        QTest::sendKeyEvent(QTest::Click, search, key, text, Qt::NoModifier);
        waitForPaint(painted, before);
        keys.push_back(ms(t));
        std::printf("  %6.1f ms  %6d listed for \"%s\"\n", keys.back(), window.model().rowCount(),
                    qPrintable(search->text()));
    };
    std::printf("Keystrokes in the search field, key to list painted:\n");
    for (const QString &word : {QStringLiteral("иван"), QStringLiteral("ЁЛКИН"), QStringLiteral("сосед")}) {
        for (const QChar c : word)
            press(Qt::Key(c.toUpper().unicode()), QString(c));
        for (qsizetype i = 0; i < word.size(); ++i)
            press(Qt::Key_Backspace, QString());
    }
    const Summary key = summarise(keys);
    std::printf("  median %.1f ms, worst %.1f ms of %zu; goal 16 ms\n", key.median, key.worst, keys.size());

    // The list read anew, as after a save or an import: how long a key, or a
    // screen reader's question, waits at most meanwhile for the window.
    search->clear();
    std::vector<double> waits;
    std::vector<double> rereads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer turn;
        t.start();
        turn.start();
        window.showIndex();
        double longest = ms(turn);
        while (window.isLoading()) {
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, ms(turn));
        }
        rereads.push_back(ms(t));
        waits.push_back(longest);
    }
    const Summary wait = summarise(waits);
    std::printf("Everyone read anew (as after a save): median %.0f ms; the window held at most for\n"
                "  median %.1f ms, worst %.1f ms of %d; goal 16 ms\n",
                summarise(rereads).median, wait.median, wait.worst, Runs);
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak memory: %.0f MB\n", double(usage.ru_maxrss) / 1024);
    return 0;
}
