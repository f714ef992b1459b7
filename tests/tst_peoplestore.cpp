// The card index's file, as the store reads and writes it, each test on a
// file of its own in a temporary folder.
#include "PeopleFixture.h"
#include "people/PeopleModel.h"
#include "people/PeopleStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The lines "id<TAB>name" a writer printed in full (ended by CR LF on Windows).
QHash<qint64, QString> reported(const QByteArray &output)
{
    QHash<qint64, QString> committed;
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last is unfinished or empty
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2)
            committed.insert(fields[0].toLongLong(), QString::fromUtf8(fields[1]));
    }
    return committed;
}

} // namespace

class TestPeopleStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // The card index where the program keeps it, in the test's folder.
    QString path() const { return dir->filePath("tessarion/people.sqlite"); }

    QList<Person> stored() { return PeopleStore(path()).all(); }

    // A store of more people than three pages hold, its people in the order of the index.
    QList<Person> seedPages(PeopleStore &store)
    {
        for (int i = 0; i < 2100; ++i)
            store.add({0, QStringLiteral("Человек %1").arg(i % 7), "25.05.1983", QString::number(i)});
        return store.all();
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir(dir->path()).mkpath("tessarion"));
    }

    void cleanup() { dir.reset(); }

    // A new file, in a folder still to be made, is a card index of this
    // version in write-ahead logging; opening it again keeps what it holds.
    void newFile()
    {
        const QString file = dir->filePath("data/tessarion/people.sqlite");
        {
            PeopleStore store(file);
            store.add({0, "Иванов", "25.05.1983", ""});
        }
        RawFile raw(file);
        QCOMPARE(raw.single("PRAGMA user_version").toInt(), PeopleStore::SchemaVersion);
        QCOMPARE(raw.single("PRAGMA journal_mode").toString(), "wal");
        QCOMPARE(names(PeopleStore(file).all()), QStringList {"Иванов"});
    }

    void changesReachTheDisk_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("a new file") << false;
        QTest::newRow("a file opened again") << true;
    }

    // A change reaches the disk before the call returns, so that a person
    // reported saved survives a power cut as well as a crash: the store's
    // connection syncs in full. A setting of the connection, not of the
    // file, it is read through the store's own connection.
    void changesReachTheDisk()
    {
        QFETCH(bool, existing);
        if (existing)
            PeopleStore(path()).add({0, "Иванов", "25.05.1983", ""});
        PeopleStore store(path());
        QSqlQuery query(QSqlDatabase::database(store.connectionName(), false));
        QVERIFY(query.exec("PRAGMA synchronous") && query.next());
        constexpr int Full = 2; // 0 off, 1 normal, 2 full, 3 extra
        QCOMPARE(query.value(0).toInt(), Full);
    }

    // A writer killed at random moments loses nothing it reported saved,
    // and leaves a whole file behind.
    void crashSafety()
    {
        constexpr int Kills = 60;
        QElapsedTimer spent;
        spent.start();
        QHash<qint64, QString> committed;
        int killedWriting = 0;
        auto *random = QRandomGenerator::global();
        for (int kill = 0; kill < Kills; ++kill) {
            QVERIFY2(spent.elapsed() < 120000, "took too long");
            QProcess writer;
            writer.start(PEOPLE_WRITER, {path(), QStringLiteral("Пишущий %1-").arg(kill), "0"});
            QVERIFY(writer.waitForStarted());
            // One time in five anywhere from the start, opening the file
            // included; otherwise while it writes.
            if (kill % 5 != 0)
                QVERIFY(writer.waitForReadyRead(10000));
            QTest::qWait(random->bounded(0, kill % 5 != 0 ? 30 : 100));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QHash<qint64, QString> now = reported(writer.readAllStandardOutput());
            killedWriting += now.isEmpty() ? 0 : 1;
            committed.insert(now);

            if (!QFile::exists(path()))
                continue;
            {
                RawFile raw(path());
                QCOMPARE(raw.single("PRAGMA integrity_check").toString(), "ok");
            }
            QHash<qint64, QString> found;
            for (const Person &p : stored())
                found.insert(p.id, p.name);
            for (auto it = committed.cbegin(); it != committed.cend(); ++it)
                QCOMPARE(found.value(it.key()), it.value());
        }
        QVERIFY2(killedWriting >= Kills / 2, qPrintable(QString("only %1 kills while writing").arg(killedWriting)));
        qInfo("%d kills, %d of them while writing; %lld people reported saved, all there", Kills, killedWriting,
              static_cast<long long>(committed.size()));
    }

    // Two programs at once: one adds while the other reads and adds; both
    // succeed and each finds the other's people.
    void twoPrograms()
    {
        constexpr int Written = 300;
        // Programs that write without a person waiting, each waiting its turn.
        PeopleStore store(path(), 10000);
        QProcess writer;
        // A person at work, not a loop: a moment between one change and the next.
        writer.start(PEOPLE_WRITER, {path(), "Писатель ", QString::number(Written), "3"});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead());

        const auto count = [](const QList<Person> &people, const QString &prefix) {
            return std::count_if(people.begin(), people.end(),
                                 [&](const Person &p) { return p.name.startsWith(prefix); });
        };
        int added = 0;
        int addedWhileWriting = 0;
        while (!writer.waitForFinished(0)) {
            store.add({0, QStringLiteral("Читатель %1").arg(++added), "01.01.2001", ""});
            const QList<Person> seen = store.all();
            QCOMPARE(count(seen, "Читатель "), added);
            addedWhileWriting += count(seen, "Писатель ") < Written ? 1 : 0;
            QVERIFY2(added < 100000, "the writer does not finish");
        }
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY2(addedWhileWriting > 0, "the two programs did not write at the same time");

        const QList<Person> all = store.all();
        QSet<QString> found;
        for (const Person &p : all)
            found.insert(p.name);
        QCOMPARE(all.size(), Written + added);
        for (int i = 1; i <= Written; ++i)
            QVERIFY(found.contains(QStringLiteral("Писатель %1").arg(i)));
        for (int i = 1; i <= added; ++i)
            QVERIFY(found.contains(QStringLiteral("Читатель %1").arg(i)));
        qInfo("%d people added by the other program; %d by this one, %d of them while it wrote", Written, added,
              addedWhileWriting);
    }

    void modelReadsPageByPage_data()
    {
        QTest::addColumn<int>("awaitedAt");
        QTest::newRow("on the first page") << 10;
        QTest::newRow("on the last page") << 2050;
        QTest::newRow("not in the index") << -1;
    }

    // The list model reads the store a page at a time: the first page at
    // once, the rest from the event loop, in the order of the index, none
    // twice, the pages splitting runs of one name. It tells once that the
    // person awaited is read in, on whatever page they are.
    void modelReadsPageByPage()
    {
        QFETCH(int, awaitedAt);
        PeopleStore store(path());
        const QList<Person> all = seedPages(store);
        const qint64 awaited = awaitedAt < 0 ? all.back().id + 1 : all[awaitedAt].id;

        PeopleModel model;
        QSignalSpy loaded(&model, &PeopleModel::awaitedLoaded);
        model.load(&store, awaited);
        QCOMPARE(model.rowCount(), 1000);
        QVERIFY(model.isLoading());
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.rowCount(), all.size());
        for (int row = 0; row < all.size(); ++row)
            QCOMPARE(model.person(row), all[row]);
        if (awaitedAt < 0) {
            QCOMPARE(loaded.size(), 0);
        } else {
            QCOMPARE(loaded.size(), 1);
            QCOMPARE(model.person(loaded[0][0].value<QModelIndex>().row()).id, awaited);
        }
    }

    // A page that cannot be read ends the reading, with the reason; those
    // read before stay listed.
    void modelStopsAtAPageItCannotRead()
    {
        PeopleStore store(path());
        seedPages(store);
        PeopleModel model;
        QSignalSpy failed(&model, &PeopleModel::loadFailed);
        model.load(&store);
        QVERIFY(RawFile(path()).exec("DROP TABLE person"));
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(),
                 QStringLiteral("Не удалось обратиться к картотеке «%1»: no such table: person.")
                     .arg(QDir::toNativeSeparators(QFileInfo(path()).absoluteFilePath())));
        QCOMPARE(model.rowCount(), 1000);
    }
};

QTEST_GUILESS_MAIN(TestPeopleStore)
#include "tst_peoplestore.moc"
