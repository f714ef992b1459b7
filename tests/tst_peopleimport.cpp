// The card index's people in and out: export and import through the store
// and the CSV table, and the program's command line on the user's index
// (the user's data folder pointed at the test's folder), with its copy.
#include "CsvTable.h"
#include "PeopleFixture.h"
#include "people/PeopleCsvWriter.h"
#include "people/PeopleStore.h"
#include "people/PeopleTransfer.h"
#include "people/PersonRules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_METATYPE(PeopleStore::Imported)

namespace {

// The people as the index holds them, without the ids it gave them.
QList<Person> withoutIds(QList<Person> people)
{
    for (Person &p : people)
        p.id = 0;
    return people;
}

QList<Person> byName(QList<Person> people)
{
    std::sort(people.begin(), people.end(),
              [](const Person &a, const Person &b) { return std::tie(a.name, a.date) < std::tie(b.name, b.date); });
    return people;
}

// `piece` repeated to `size` UTF-16 code units.
QString longText(const QString &piece, qsizetype size = PersonRules::LongestName)
{
    QString text;
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    // Never half a character.
    if (text.back().isHighSurrogate())
        text.back() = u'я';
    return text;
}

// Names and notes a table and a database are known to trip over.
QList<QPair<const char *, QString>> hostileNames()
{
    return {
        {"quotes", "O'Brien \"Шурик\" `б`"},
        {"semicolons and commas", "Петров; Сидоров,, --"},
        {"injection", "Robert'); DROP TABLE person;--"},
        {"LIKE wildcards", "100% _готов_ \\ [a-z]*"},
        {"emoji", "Мама 👩‍👧 🎂🇷🇺"},
        {"control characters", QString("таб\tи\u00a0неразрывный\u200bпробел\x01\x1b[31m")},
        {"line breaks", "строка 1\nстрока 2\r\nстрока 3\rконец"},
        {"spaces around", "  Иванов  "},
        {"formula =", "=СУММ(A1:A9)"},
        {"formula +", "+7 900 000-00-00"},
        {"formula -", "-1"},
        {"formula @", "@home"},
        {"apostrophe and formula", "''=1"},
        {"the longest name", longText(QStringLiteral("Я'\"; DROP TABLE person;🙂,\r\n"))},
    };
}

// Makes a socket at `path`, as a program that listens there would.
bool makeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

// `count` people made up for the purpose, each with a note.
QList<Person> madeUp(int count)
{
    QList<Person> people;
    people.reserve(count);
    for (int i = 0; i < count; ++i)
        people.append({0, QStringLiteral("Человек %1").arg(i),
                       QStringLiteral("%1.05.1983").arg(1 + i % 28, 2, 10, QChar('0')),
                       QStringLiteral("заметка %1, чтобы картотека занимала место").arg(i)});
    return people;
}

// A CSV table of `count` people made up for the purpose, many to an index.
QByteArray manyPeople(int count)
{
    QList<Person> people;
    people.reserve(count);
    for (int i = 0; i < count; ++i)
        people.append({0, QStringLiteral("Человек %1").arg(i),
                       QStringLiteral("%1.05.1983").arg(1 + i % 28, 2, 10, QChar('0')),
                       QStringLiteral("заметка %1").arg(i)});
    return PeopleCsv::write(people);
}

} // namespace

class TestPeopleImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Whether run() starts the program as an ordinary user, nobody, when the
    // tests run as root; and the groups it is then a member of besides nogroup.
    bool asOrdinaryUser = false;
    QString ordinaryGroups;
    // The temporary folder run() gives the program, when set.
    QString temporaryFolder;
    // Disks mounted for a test, unmounted after it.
    QStringList mounted;
    QTemporaryDir runtime;

    // The user's card index, as the program finds it.
    QString index() const { return dir->filePath("tessarion/people.sqlite"); }
    QString file(const QString &name) const { return dir->filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    void seed(const QList<Person> &people)
    {
        PeopleStore store(index());
        for (const Person &p : people)
            store.add(p);
    }
    QList<Person> stored() const { return withoutIds(PeopleStore(index()).all()); }
    // What the index holds, or that there is none.
    QStringList state() const
    {
        if (!QFileInfo::exists(index()))
            return {"(no index)"};
        RawFile raw(index());
        QStringList s {raw.single("PRAGMA user_version").toString()};
        try {
            for (const Person &p : PeopleStore(index()).all())
                s << p.name + '|' + p.date + '|' + p.note;
        } catch (const PeopleError &e) {
            s << QString::fromUtf8(e.what());
        }
        return s;
    }

    struct Run
    {
        int status = -1; // -1: it did not finish within five minutes
        QString out;
        QString err;
    };
    // The program run with `arguments` as from a terminal without a display,
    // its data folder being the test's folder.
    Run run(const QStringList &arguments, const QString &dataHome = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        // As on many desktops, Qt is told to take GTK's theme: where it is
        // installed, it must not reach for the display either.
        env.insert("QT_QPA_PLATFORMTHEME", "gtk3");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_DATA_HOME", dataHome.isEmpty() ? dir->path() : dataHome);
        if (!temporaryFolder.isEmpty())
            env.insert("TMPDIR", temporaryFolder);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir->path());
        if (asOrdinaryUser && ::getuid() == 0) {
            // Root may write whatever the permissions say.
            process.start(QStringLiteral("setpriv"),
                          QStringList {"--reuid=nobody", "--regid=nogroup",
                                       ordinaryGroups.isEmpty() ? "--clear-groups" : "--groups=" + ordinaryGroups,
                                       QStringLiteral(TESSARION_PROGRAM)}
                              + arguments);
        } else {
            process.start(QStringLiteral(TESSARION_PROGRAM), arguments);
        }
        Run r;
        // Bounded generously: a sanitized build on a busy machine is slow.
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return r;
        }
        r.status = process.exitCode();
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    // Mounts a tmpfs of `kib` KiB at `folder`, made for it, or a bind mount of
    // the folder `bound` there; false when this system does not let the tests.
    bool mount(const QString &folder, int kib, const QString &bound = {})
    {
        if (::getuid() != 0 || !QDir().mkpath(folder))
            return false;
        const QStringList arguments =
            bound.isEmpty() ? QStringList {"-t", "tmpfs", "-o", QString("size=%1k").arg(kib), "tmpfs", folder}
                            : QStringList {"--bind", bound, folder};
        QProcess process;
        process.start("mount", arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        mounted << folder;
        return true;
    }

    // The names in `folder`, hidden ones too.
    static QStringList namesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // The last line of an import on the command line.
    static QString summary(qsizetype added, qsizetype there, qsizetype repeated, qsizetype otherNote, qsizetype bad)
    {
        return QStringLiteral("Добавлено людей: %1, уже были в картотеке: %2, повторов в файле: %3, с другой заметкой "
                              "(оставлены прежние): %4, пропущено строк с ошибками: %5.\n")
            .arg(added)
            .arg(there)
            .arg(repeated)
            .arg(otherNote)
            .arg(bad);
    }

    static QList<Person> neighbours()
    {
        return {{0, "Иванов Пётр", "25.05.1983", "сосед"}, {0, "Петрова Анна", "01.02.1990", ""}};
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir(dir->path()).mkpath("tessarion"));
    }
    void cleanup()
    {
        asOrdinaryUser = false;
        ordinaryGroups.clear();
        temporaryFolder.clear();
        while (!mounted.isEmpty())
            QProcess::execute("umount", {mounted.takeLast()});
        // A folder made read-only is emptied by its owner only once writable again.
        for (const QString &folder : {dir->path(), file("tessarion")})
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir.reset();
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto &[tag, name] : hostileNames())
            QTest::newRow(tag) << name;
    }

    // A person exported and imported into an empty index comes back exactly:
    // the name, the date and the note, whatever they hold.
    void roundTrip()
    {
        QFETCH(QString, name);
        const QList<Person> people {{0, name, "25.05.1983", name}, {0, "Сосед", "31.12.1999", name}};
        seed(people);
        const QByteArray bytes = PeopleCsv::write(PeopleStore(index()).all());

        CsvTable::Table table = CsvTable::read(bytes);
        QCOMPARE(table.error, QString());
        CsvTable::checkRows(table);
        QCOMPARE(table.badRows, QList<PeopleCsv::BadRow>());
        PeopleStore empty(file("empty/people.sqlite"));
        QCOMPARE(*empty.import(CsvTable::peopleOf(table)), (PeopleStore::Imported {2, 0}));
        QCOMPARE(withoutIds(empty.all()), stored());
    }

    // The same through the command line: everyone exported, and imported into
    // an empty index in another data folder.
    void roundTripOnTheCommandLine()
    {
        QList<Person> people = neighbours();
        for (const auto &[tag, name] : hostileNames())
            people.append({0, name, "31.12.1999", name});
        seed(people);
        const Run exported = run({"--export-people", "все.csv"});
        QCOMPARE(exported.err, QString());
        QCOMPARE(exported.status, 0);
        QCOMPARE(contents(file("все.csv")), PeopleCsv::write(PeopleStore(index()).all()));

        const QString other = file("other");
        const Run imported = run({"--import-people", file("все.csv")}, other);
        QCOMPARE(imported.err, QString());
        QCOMPARE(imported.status, 0);
        QCOMPARE(imported.out, summary(people.size(), 0, 0, 0, 0));
        QCOMPARE(withoutIds(PeopleStore(other + "/tessarion/people.sqlite").all()), stored());
    }

    // A table as a spreadsheet saves it: a byte-order mark, semicolons, CR LF,
    // quoted fields with line breaks and an apostrophe before a formula.
    void spreadsheetFile()
    {
        writeFile("таблица.csv",
                  "\xEF\xBB\xBF"
                  "\xD0\x98\xD0\xBC\xD1\x8F;\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0 \xD1\x80\xD0\xBE\xD0\xB6\xD0"
                  "\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F;\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA"
                  "\xD0\xB0\r\n" // Имя;Дата рождения;Заметка
                      + QStringLiteral("Иванов Пётр;25.05.1983;сосед\r\n"
                                       "\"Петров; Сидоров\";01.02.1990;\"строка 1\r\nстрока 2\"\r\n"
                                       ";;\r\n"
                                       "'=СУММ(A1);31.12.1999;\r\n")
                            .toUtf8());
        const Run r = run({"--import-people", "таблица.csv"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, summary(3, 0, 0, 0, 0));
        const QList<Person> expected {{0, "=СУММ(A1)", "31.12.1999", ""},
                                      {0, "Иванов Пётр", "25.05.1983", "сосед"},
                                      {0, "Петров; Сидоров", "01.02.1990", "строка 1\r\nстрока 2"}};
        QCOMPARE(byName(stored()), byName(expected));
    }

    void spreadsheetEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString semicolons = "Имя;Дата рождения;Заметка\r\nЁлкин Пётр;25.05.1983;сосед, \"друг\"\r\n"
                                   "Щукина Юлия;1.2.1990;\r\n";
        const QString tabs = QString(semicolons).replace(';', '\t');
        const auto encoded = [](const QString &text, QStringConverter::Encoding encoding) {
            return QByteArray(QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text));
        };
        QTest::newRow("Excel's CSV on Russian Windows: Windows-1251, semicolons, CR LF")
            << QByteArray(QStringEncoder("windows-1251").encode(semicolons));
        QTest::newRow("Excel's Unicode text: UTF-16 little-endian with its mark, tabs")
            << encoded(tabs, QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 big-endian with its mark, tabs") << encoded(tabs, QStringConverter::Utf16BE);
        QTest::newRow("UTF-8 with its mark, tabs") << encoded(tabs, QStringConverter::Utf8);
        QTest::newRow("dates as spreadsheets write them")
            << QByteArray("Имя,Дата рождения,Заметка\r\nЁлкин Пётр, 1983-05-25 ,\"сосед, \"\"друг\"\"\"\r\n"
                          "Щукина Юлия,1.2.1990,\r\n");
    }

    // Tables as a Russian user's spreadsheet saves them are imported, their
    // dates kept as DD.MM.YYYY.
    void spreadsheetEncodings()
    {
        QFETCH(QByteArray, bytes);
        writeFile("таблица.csv", bytes);
        const Run r = run({"--import-people", "таблица.csv"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, summary(2, 0, 0, 0, 0));
        QCOMPARE(stored(), (QList<Person> {{0, "Ёлкин Пётр", "25.05.1983", "сосед, \"друг\""},
                                           {0, "Щукина Юлия", "01.02.1990", ""}}));
    }

    // Someone with the name and the date of a person in the index, or of one
    // before them in the same import, is not added again, and is counted as
    // one or the other; a note does not make them someone else, but is told
    // of when it differs from the one kept. A name spelt otherwise or another
    // date makes another person; spaces around a name or doubled in it do not.
    void duplicates()
    {
        seed(neighbours());
        PeopleStore store(index());
        const QList<Person> found {
            {0, "Иванов Пётр", "25.05.1983", "сосед"},          // in the index
            {0, "Иванов Пётр", "25.05.1983", "другая заметка"}, // in the index, another note
            {0, " Иванов  Пётр\t", "25.05.1983", "сосед"},      // in the index, spaced otherwise
            {0, "Иванов Пётр", "26.05.1983", ""},               // another date
            {0, "иванов пётр", "25.05.1983", ""},               // spelt otherwise
            {0, "Сидоров", "03.03.2003", "первый"},             // new
            {0, "Сидоров ", "3.3.2003", "первый"},              // the one before
            {0, "Сидоров", "03.03.2003", "второй"},             // the one before, another note
        };
        QList<std::pair<Person, bool>> told;
        QCOMPARE(*store.import(
                     [&found, at = qsizetype(0)](Person &person) mutable {
                         if (at == found.size())
                             return false;
                         person = found[at++];
                         return true;
                     },
                     {},
                     [&told](const Person &person, bool repeated) {
                         told.append({person, repeated});
                     }),
                 (PeopleStore::Imported {3, 3, 2, 2}));
        QCOMPARE(told, (QList<std::pair<Person, bool>> {{found[1], false}, {found[7], true}}));
        QList<Person> expected = neighbours();
        expected << found[3] << found[4] << found[5];
        QCOMPARE(byName(withoutIds(store.all())), byName(expected));
        // Imported again, everyone is there already.
        QCOMPARE(*store.import(found), (PeopleStore::Imported {0, 8, 0, 2}));
        QCOMPARE(store.all().size(), expected.size());
    }

    void cancelled_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("at once") << 0;
        QTest::newRow("half way") << 500;
        QTest::newRow("at the end, before the change is kept") << 1000;
    }

    // An import cancelled at any point writes nothing, and leaves the index
    // ready for the next change.
    void cancelled()
    {
        QFETCH(int, at);
        seed(neighbours());
        QList<Person> found;
        for (int i = 0; i < 1000; ++i)
            found.append({0, QStringLiteral("Новый %1").arg(i), "25.05.1983", ""});
        PeopleStore store(index());
        qsizetype lastDone = -1;
        const std::optional<PeopleStore::Imported> imported = store.import(found, [&](qsizetype done) {
            lastDone = done;
            return done < at;
        });
        QVERIFY(!imported);
        QVERIFY2(lastDone >= at && lastDone < at + 64, qPrintable(QString::number(lastDone)));
        QCOMPARE(withoutIds(store.all()), stored());
        QCOMPARE(byName(stored()), byName(neighbours()));
        store.add({0, "Потом", "01.01.2001", ""});
        QCOMPARE(stored().size(), 3);
    }

    // An import killed at random moments while it runs leaves the index
    // exactly as it was, whole; one that got to its end, with everyone.
    void killedMidImport()
    {
        constexpr int Kills = 12, Count = 20000;
        writeFile("many.csv", manyPeople(Count));
        seed(neighbours());
        const QList<Person> before = stored();
        auto *random = QRandomGenerator::global();
        int midImport = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            const QString path = file(QStringLiteral("kill-%1/people.sqlite").arg(kill));
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::copy(index(), path));
            // Killed as soon as it tells of a point of the import chosen at
            // random: at its start, anywhere on the way, or with everyone
            // added and the change about to be kept.
            const int at = kill == Kills - 1 ? Count : int(random->bounded(Count / 64)) * 64;
            const QByteArray mark = "done " + QByteArray::number(at) + '\n';
            QProcess importer;
            importer.start(PEOPLE_WRITER, {path, "--import", file("many.csv")});
            QVERIFY(importer.waitForStarted());
            QByteArray output;
            while (!output.contains(mark) && importer.waitForReadyRead(30000))
                output += importer.readAllStandardOutput();
            if (importer.state() != QProcess::NotRunning) {
                importer.kill();
                QVERIFY(importer.waitForFinished(10000));
            }
            output += importer.readAllStandardOutput();
            QVERIFY2(output.contains(mark), output.right(200).constData());
            {
                RawFile raw(path);
                QCOMPARE(raw.single("PRAGMA integrity_check").toString(), "ok");
            }
            const QList<Person> after = withoutIds(PeopleStore(path).all());
            // Killed after the change was kept, the import is whole.
            if (after.size() != before.size() || output.contains("imported\n")) {
                QCOMPARE(after.size(), before.size() + Count);
            } else {
                QCOMPARE(after, before);
                ++midImport;
            }
        }
        QVERIFY2(midImport >= Kills / 2,
                 qPrintable(QString("only %1 kills in the middle of the import").arg(midImport)));
        qInfo("%d kills, %d of them in the middle of the import", Kills, midImport);
    }

    // Copies taken while another program adds people one after another:
    // each one whole, a card index the program opens from the user's data
    // folder, holding the first people of the writer's, at least all those
    // it had reported before the copy began.
    void copyWhileAnotherWrites()
    {
        seed({});
        QProcess writer;
        writer.start(PEOPLE_WRITER, {index(), "Пишущий ", "0"});
        QVERIFY(writer.waitForStarted());
        QList<int> reportedBefore;
        for (int copy = 0; copy < 3; ++copy) {
            QVERIFY(writer.waitForReadyRead(10000));
            QTest::qWait(50);
            reportedBefore << int(writer.readAllStandardOutput().count('\n'));
            QVERIFY(QDir().mkpath(file(QStringLiteral("copy-%1/tessarion").arg(copy))));
            const Run r = run({"--backup-people", file(QStringLiteral("copy-%1/tessarion/people.sqlite").arg(copy))});
            QCOMPARE(r.err, QString());
            QCOMPARE(r.status, 0);
        }
        writer.kill();
        writer.waitForFinished();

        int reported = 0;
        for (int copy = 0; copy < 3; ++copy) {
            reported += reportedBefore[copy];
            const QString home = file(QStringLiteral("copy-%1").arg(copy));
            const QString path = home + "/tessarion/people.sqlite";
            {
                RawFile raw(path);
                QCOMPARE(raw.single("PRAGMA integrity_check").toString(), "ok");
                QCOMPARE(raw.single("PRAGMA user_version").toInt(), PeopleStore::SchemaVersion);
            }
            QVERIFY(!QFileInfo::exists(path + "-wal"));
            QStringList held;
            for (const Person &p : PeopleStore(path).all())
                held << p.name;
            QVERIFY2(held.size() >= reported, qPrintable(QString("%1 < %2").arg(held.size()).arg(reported)));
            QStringList prefix;
            for (int i = 1; i <= held.size(); ++i)
                prefix << QStringLiteral("Пишущий %1").arg(i);
            std::sort(held.begin(), held.end());
            std::sort(prefix.begin(), prefix.end());
            QCOMPARE(held, prefix);
            // The program opens it as the user's index.
            const Run exported = run({"--export-people", file("from-copy.csv")}, home);
            QCOMPARE(exported.err, QString());
            QCOMPARE(exported.status, 0);
        }
    }

    void replacedFileKeepsItsOwnerGroupAndMode_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("keptGroup");
        QTest::addColumn<int>("keptMode");
        for (const char *task : {"report", "export", "backup"}) {
            const auto row = [task](const char *title) -> QTestData & {
                return QTest::addRow("%s, %s", task, title) << QString::fromLatin1(task);
            };
            // The superuser writes a file of anyone's and gives it back as it was.
            row("root, a read-only file of another user's") << "root"
                                                            << "nobody" << 0444 << "users"
                                                            << "users" << 0444;
            row("root, set-group-ID") << "root"
                                      << "nobody" << 02640 << "users"
                                      << "users" << 02640;
            // An ordinary user keeps a group they are a member of.
            row("a member of the group") << "member"
                                         << "nobody" << 0660 << "users"
                                         << "users" << 0660;
            // One who is not gives the group's rights to no other group.
            row("not a member of the group") << "stranger"
                                             << "nobody" << 0664 << "users"
                                             << "nogroup" << 0604;
            row("another user's file, writable by all") << "stranger"
                                                        << "root" << 02666 << "users"
                                                        << "nogroup" << 0606;
        }
    }

    // A file replaced by the report, an export or a copy keeps its owner,
    // group and mode where the system lets the program give them, and
    // is never more open than it was.
    void replacedFileKeepsItsOwnerGroupAndMode()
    {
        QFETCH(QString, task);
        QFETCH(QString, user);
        QFETCH(QString, owner);
        QFETCH(int, mode);
        QFETCH(QString, group);
        QFETCH(QString, keptGroup);
        QFETCH(int, keptMode);
        if (::getuid() != 0)
            QSKIP("giving a file to another user and group needs the superuser");
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv is missing: it runs the program as an ordinary user");
        seed(neighbours());
        const passwd *ownerEntry = ::getpwnam(owner.toLatin1().constData());
        const struct group *groupEntry = ::getgrnam(group.toLatin1().constData());
        QVERIFY(ownerEntry && groupEntry);
        if (user != "root") {
            // Everything the program reads and writes is nobody's, but the file to replace.
            const passwd *nobody = ::getpwnam("nobody");
            QVERIFY(nobody);
            for (const QString &path : {dir->path(), file("tessarion"), index()})
                QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            asOrdinaryUser = true;
            ordinaryGroups = user == "member" ? group : QString();
        }
        const QString name = task == "report" ? "report.txt" : task == "export" ? "people.csv" : "people.sqlite";
        writeFile(name, "what was there\n");
        const QByteArray path = QFile::encodeName(file(name));
        QCOMPARE(::chown(path.constData(), ownerEntry->pw_uid, groupEntry->gr_gid), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);

        const QStringList arguments = task == "report"   ? QStringList {"--report", "25.05.1983", "--output", name}
                                      : task == "export" ? QStringList {"--export-people", name}
                                                         : QStringList {"--backup-people", name};
        const Run r = run(arguments);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY(contents(file(name)) != "what was there\n");
        struct stat status = {};
        QCOMPARE(::stat(path.constData(), &status), 0);
        const passwd *newOwner = ::getpwuid(status.st_uid);
        const struct group *newGroup = ::getgrgid(status.st_gid);
        // An ordinary user's file is theirs.
        QCOMPARE(QString(newOwner ? newOwner->pw_name : "?"), user == "root" ? owner : "nobody");
        QCOMPARE(QString(newGroup ? newGroup->gr_name : "?"), keptGroup);
        QCOMPARE(QString::number(status.st_mode & 07777, 8), QString::number(keptMode, 8));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void readingLeavesTheIndexAlone_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("arguments");
        for (const char *index : {"an empty file", "people"}) {
            QTest::addRow("export, %s", index) << index << QStringList {"--export-people", "a.csv"};
            QTest::addRow("copy, %s", index) << index << QStringList {"--backup-people", "c.sqlite"};
        }
    }

    // Export and the copy read the index and change nothing in its folder:
    // an empty file stays empty, a card index keeps its bytes.
    void readingLeavesTheIndexAlone()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, arguments);
        if (index == "people")
            seed(neighbours());
        else
            writeFile("tessarion/people.sqlite", "");
        const QByteArray before = contents(this->index());
        const QStringList folder = namesIn(file("tessarion"));

        const Run r = run(arguments);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(contents(this->index()), before);
        QCOMPARE(namesIn(file("tessarion")), folder);
        const QList<Person> people = index == "people" ? neighbours() : QList<Person>();
        if (arguments.first() == "--export-people") {
            QCOMPARE(contents(file("a.csv")), PeopleCsv::write(people));
        } else {
            RawFile raw(file("c.sqlite"));
            QCOMPARE(raw.single("PRAGMA integrity_check").toString(), "ok");
            QCOMPARE(byName(withoutIds(PeopleStore(file("c.sqlite")).all())), byName(people));
        }
    }

    // The index's folder mounted at a second place is the same folder: the
    // index is not replaced through it, by a copy or a table.
    void indexThroughAnotherMount()
    {
        seed(neighbours());
        if (!mount(file("alias"), 0, file("tessarion")))
            QSKIP("a folder cannot be mounted at a second place here (it needs the superuser)");
        const QStringList before = state();
        for (const QString &option : QStringList {"--backup-people", "--export-people"}) {
            for (const QString &name : QStringList {"alias/people.sqlite", "alias/people.sqlite-wal"}) {
                const Run r = run({option, name});
                QVERIFY2(r.err.contains("файл самой картотеки"), qPrintable(option + " " + name + ": " + r.err));
                QCOMPARE(r.status, 1);
                QCOMPARE(state(), before);
            }
        }
        QCOMPARE(namesIn(file("tessarion")), QStringList {"people.sqlite"});
    }

    void anotherDiskNumberedAlike_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("export") << "--export-people";
        QTest::newRow("copy") << "--backup-people";
    }

    // Another disk may number its files as the index's disk does (two tmpfs
    // give their first files the same numbers): a file there of the index's
    // own number is another file, and a table or a copy replaces it.
    void anotherDiskNumberedAlike()
    {
        QFETCH(QString, option);
        if (!mount(file("tessarion"), 1024) || !mount(file("stick"), 1024))
            QSKIP("a small disk cannot be mounted here (it needs the superuser)");
        seed(neighbours());
        struct stat index = {};
        QCOMPARE(::stat(QFile::encodeName(this->index()).constData(), &index), 0);
        QString alike;
        for (int i = 0; i < 100 && alike.isEmpty(); ++i) {
            const QString name = file(QStringLiteral("stick/%1").arg(i));
            writeFile(QStringLiteral("stick/%1").arg(i), "what was there\n");
            struct stat made = {};
            QCOMPARE(::stat(QFile::encodeName(name).constData(), &made), 0);
            QVERIFY(made.st_dev != index.st_dev);
            if (made.st_ino == index.st_ino)
                alike = name;
        }
        if (alike.isEmpty())
            QSKIP("this system numbers the files of two disks apart");
        const QStringList before = state();
        const Run r = run({option, alike});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY(contents(alike) != "what was there\n");
        QCOMPARE(state(), before);
    }

    // The same for a file not made yet, told by its folder: the folders at
    // which two file systems are mounted often have the same number.
    void newFileOnAnotherMountNumberedAlike()
    {
        QFile table("/proc/self/mountinfo");
        if (!table.open(QIODevice::ReadOnly))
            QSKIP("this system does not list its mounts");
        // Each mount's folder by its number: the first of that number and device.
        QHash<quint64, QPair<QString, quint64>> byNumber;
        QString first, second;
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 5)
                continue;
            // Spaces and the like in a path are written as octal escapes.
            QByteArray path = fields[4];
            path.replace("\\040", " ").replace("\\011", "\t").replace("\\012", "\n").replace("\\134", "\\");
            const QString folder = QFile::decodeName(path);
            struct stat status = {};
            if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)
                || QFileInfo::exists(folder + "/people.sqlite"))
                continue;
            const auto known = byNumber.constFind(status.st_ino);
            if (known == byNumber.constEnd()) {
                byNumber.insert(status.st_ino, {folder, status.st_dev});
            } else if (known->second != status.st_dev) {
                first = known->first;
                second = folder;
                break;
            }
        }
        if (first.isEmpty())
            QSKIP("no two mounted file systems here give their folders the same number");
        QVERIFY(PeopleStore::isOwnFile(first + "/people.sqlite", first + "/people.sqlite"));
        QVERIFY2(!PeopleStore::isOwnFile(first + "/people.sqlite", second + "/people.sqlite"),
                 qPrintable(first + " and " + second));
    }

    // The copy is made beside its place, not in the temporary folder: on a
    // temporary folder of 100 KiB a copy of a larger index is made.
    void copyNeedsNoTemporaryFolder()
    {
        if (!mount(file("tmp"), 100))
            QSKIP("a small disk cannot be mounted here (it needs the superuser)");
        seed({});
        PeopleStore(index()).import(madeUp(5000));
        QVERIFY(QFileInfo(index()).size() > 200 * 1024);
        temporaryFolder = file("tmp");
        const Run r = run({"--backup-people", "c.sqlite"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(namesIn(file("tmp")), QStringList());
        QCOMPARE(PeopleStore(file("c.sqlite")).all().size(), 5000);
    }

    void fullDisk_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("what");
        QTest::newRow("copy") << QStringList {"--backup-people", "disk/kept"} << "копию картотеки";
        QTest::newRow("export") << QStringList {"--export-people", "disk/kept"} << "людей картотеки";
    }

    // A copy or a table that does not fit on its disk: the message names
    // that disk's file and its lack of room, the file there before keeps its
    // bytes, nothing else is left on the disk, and the index is as it was.
    void fullDisk()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, what);
        if (!mount(file("disk"), 256))
            QSKIP("a small disk cannot be mounted here (it needs the superuser)");
        seed({});
        PeopleStore(index()).import(madeUp(5000));
        writeFile("disk/kept", "what was there\n");
        const QStringList before = state();
        const Run r = run(arguments);
        QCOMPARE(r.err, QStringLiteral("Не удалось сохранить %1 в файл «disk/kept» (на диске нет места).\n").arg(what));
        QCOMPARE(r.status, 1);
        QCOMPARE(contents(file("disk/kept")), "what was there\n");
        QCOMPARE(namesIn(file("disk")), QStringList {"kept"});
        QCOMPARE(state(), before);
    }

    // A copy killed at any moment leaves nothing in the temporary folder,
    // and the file it was to replace whole: as it was, or the whole copy.
    void copyKilled()
    {
        constexpr int Kills = 8, Count = 100000;
        seed({});
        PeopleStore(index()).import(madeUp(Count));
        QVERIFY(QDir(dir->path()).mkdir("tmp"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(run({"--backup-people", "c.sqlite"}).status, 0);
        const qint64 whole = timer.elapsed();
        auto *random = QRandomGenerator::global();
        int midCopy = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            writeFile("c.sqlite", "what was there\n");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_RUNTIME_DIR", runtime.path());
            env.insert("XDG_DATA_HOME", dir->path());
            env.insert("TMPDIR", file("tmp"));
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            QProcess copy;
            copy.setProcessEnvironment(env);
            copy.setWorkingDirectory(dir->path());
            copy.start(TESSARION_PROGRAM, {"--backup-people", "c.sqlite"});
            QVERIFY(copy.waitForStarted());
            // At a moment of the time a whole copy takes, from the program's start.
            QThread::usleep(quint64(whole * 1000 * (0.1 + 0.8 * random->generateDouble())));
            const bool running = copy.state() == QProcess::Running;
            copy.kill();
            QVERIFY(copy.waitForFinished(10000));
            QCOMPARE(namesIn(file("tmp")), QStringList());
            if (contents(file("c.sqlite")) == "what was there\n") {
                midCopy += running ? 1 : 0;
            } else {
                RawFile raw(file("c.sqlite"));
                QCOMPARE(raw.single("PRAGMA integrity_check").toString(), "ok");
                QCOMPARE(raw.single("SELECT count(*) FROM person").toInt(), Count);
            }
            // What a kill leaves is beside the file, named after it.
            for (const QString &name : namesIn(dir->path())) {
                if (name.startsWith("c.sqlite.")) {
                    QVERIFY2(QRegularExpression("^c\\.sqlite\\.[A-Za-z0-9]{6}(-journal)?$").match(name).hasMatch(),
                             qPrintable(name));
                    QVERIFY(QFile::remove(file(name)));
                }
            }
        }
        QVERIFY2(midCopy >= Kills / 2, qPrintable(QString("only %1 kills in the middle of the copy").arg(midCopy)));
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const QString self = "tessarion/people.sqlite";
        QTest::newRow("export: a folder") << "people" << QStringList {"--export-people", "folder"} << 1 << "это папка";
        QTest::newRow("export: a named pipe")
            << "people" << QStringList {"--export-people", "pipe"} << 1 << "это именованный канал";
        QTest::newRow("export: onto the index")
            << "people" << QStringList {"--export-people", self} << 1 << "файл самой картотеки";
        QTest::newRow("export: a newer index")
            << "newer" << QStringList {"--export-people", "a.csv"} << 1 << "более новой версией";
        QTest::newRow("export: a foreign file")
            << "foreign" << QStringList {"--export-people", "a.csv"} << 1 << "не является картотекой";
        QTest::newRow("export: no index yet, none made")
            << "none" << QStringList {"--export-people", "a.csv"} << 0 << "";
        QTest::newRow("export: onto the index not made yet")
            << "none" << QStringList {"--export-people", self} << 1 << "файл самой картотеки";
        QTest::newRow("export: onto a hard link to the index")
            << "people" << QStringList {"--export-people", "hard.sqlite"} << 1 << "файл самой картотеки";
        QTest::newRow("export: onto the log the index will have")
            << "people" << QStringList {"--export-people", "link-to-folder/people.sqlite-wal"} << 1
            << "файл самой картотеки";

        QTest::newRow("import: no such file")
            << "people" << QStringList {"--import-people", "нет.csv"} << 1 << "нет такой папки или файла";
        QTest::newRow("import: a folder") << "people" << QStringList {"--import-people", "folder"} << 1 << "это папка";
        QTest::newRow("import: a named pipe")
            << "people" << QStringList {"--import-people", "pipe"} << 1 << "это именованный канал";
        QTest::newRow("import: a socket")
            << "people" << QStringList {"--import-people", "socket"} << 1
            << "Не удалось прочитать людей из файла «socket» (это сокет, а не обычный файл).";
        QTest::newRow("import: zeros") << "people" << QStringList {"--import-people", "huge.csv"} << 2
                                       << "Файл не текстовый";
        QTest::newRow("import: an empty file")
            << "people" << QStringList {"--import-people", "empty.csv"} << 2 << "«empty.csv»: Файл пуст";
        QTest::newRow("import: a PDF") << "people" << QStringList {"--import-people", "report.pdf"} << 2
                                       << "Файл не текстовый";
        QTest::newRow("import: KOI8-R") << "people" << QStringList {"--import-people", "koi8r.csv"} << 2
                                        << "Файл не в кодировке UTF-8: в строке 1";
        QTest::newRow("import: another table")
            << "people" << QStringList {"--import-people", "other.csv"} << 2 << "Это не таблица картотеки";
        QTest::newRow("import: bad rows")
            << "people" << QStringList {"--import-people", "bad.csv"} << 2 << "Ничего не добавлено";
        QTest::newRow("import: a newer index")
            << "newer" << QStringList {"--import-people", "good.csv"} << 1 << "более новой версией";
        QTest::newRow("import: a foreign file")
            << "foreign" << QStringList {"--import-people", "good.csv"} << 1 << "не является картотекой";
        QTest::newRow("import: a read-only index")
            << "read-only" << QStringList {"--import-people", "good.csv"} << 1 << "открыта только для чтения";
        QTest::newRow("import: the index busy")
            << "busy" << QStringList {"--import-people", "good.csv"} << 1 << "занята другой программой";

        QTest::newRow("copy: no index") << "none" << QStringList {"--backup-people", "c.sqlite"} << 1 << "ещё нет";
        QTest::newRow("copy: a folder") << "people" << QStringList {"--backup-people", "folder"} << 1 << "это папка";
        QTest::newRow("copy: a named pipe")
            << "people" << QStringList {"--backup-people", "pipe"} << 1 << "это именованный канал";
        QTest::newRow("copy: onto the index")
            << "people" << QStringList {"--backup-people", self} << 1 << "файл самой картотеки";
        QTest::newRow("copy: onto the index's log")
            << "people" << QStringList {"--backup-people", self + "-wal"} << 1 << "файл самой картотеки";
        QTest::newRow("copy: onto the index not made yet")
            << "none" << QStringList {"--backup-people", self} << 1 << "файл самой картотеки";
        QTest::newRow("copy: onto a hard link to the index")
            << "people" << QStringList {"--backup-people", "hard.sqlite"} << 1 << "файл самой картотеки";
        QTest::newRow("copy: a read-only index")
            << "read-only" << QStringList {"--backup-people", "c.sqlite"} << 1 << "открыта только для чтения";
        QTest::newRow("copy: a newer index")
            << "newer" << QStringList {"--backup-people", "c.sqlite"} << 1 << "более новой версией";

        QTest::newRow("no file named") << "people" << QStringList {"--import-people"} << 2 << "--import-people";
        for (const char *option : {"--export-people", "--import-people", "--backup-people"}) {
            QTest::addRow("%s given twice", option)
                << "people" << QStringList {option, "good.csv", option, "a.csv"} << 2
                << QStringLiteral("%1 дан несколько раз: укажите его один раз.").arg(option);
            QTest::addRow("%s with an empty path", option)
                << "people" << QStringList {option, ""} << 2 << QStringLiteral("После %1 пустое имя файла").arg(option);
        }
        QTest::newRow("two at once") << "people"
                                     << QStringList {"--export-people", "a.csv", "--import-people", "good.csv"} << 2
                                     << "не действуют вместе";
        QTest::newRow("--skip-bad-rows alone")
            << "people" << QStringList {"--skip-bad-rows"} << 2 << "только вместе с --import-people";
        QTest::newRow("--skip-bad-rows with export")
            << "people" << QStringList {"--export-people", "a.csv", "--skip-bad-rows"} << 2
            << "только вместе с --import-people";
        QTest::newRow("an extra argument")
            << "people" << QStringList {"--backup-people", "c.sqlite", "лишнее"} << 2 << "Лишний аргумент";
    }

    // Each way the three options fail: the status, a message that says why,
    // and the index left as it was (or not made).
    void commandLine()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);

        if (index != "none")
            seed(neighbours());
        if (index == "newer" || index == "foreign") {
            RawFile raw(this->index());
            QVERIFY(raw.exec(index == "newer" ? "PRAGMA user_version = 2" : "DROP TABLE person"));
            if (index == "foreign")
                QVERIFY(raw.exec("CREATE TABLE other (x)"));
        }
        QVERIFY(QDir(dir->path()).mkdir("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(file("pipe")).constData(), 0600), 0);
        writeFile("empty.csv", "");
        writeFile("report.pdf", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Length 8 >>\nstream\n\x00\x01\x02"
                                           "\x03xyz\nendstream\n",
                                           60));
        writeFile("koi8r.csv", QStringEncoder("KOI8-R").encode(QStringLiteral("Имя,Дата рождения,Заметка\r\nИванов,"
                                                                              "25.05.1983,\r\n")));
        QVERIFY(makeSocket(file("socket")));
        writeFile("other.csv", "a,b,c\r\n1,2,3\r\n");
        if (index != "none")
            QCOMPARE(::link(QFile::encodeName(this->index()).constData(),
                            QFile::encodeName(file("hard.sqlite")).constData()),
                     0);
        QVERIFY(QFile::link(file("tessarion"), file("link-to-folder")));
        writeFile("good.csv", PeopleCsv::write({{0, "Сидоров", "03.03.2003", ""}}));
        writeFile("bad.csv", PeopleCsv::write({{0, "Сидоров", "03.03.2003", ""}, {0, "Козлов", "2003/03/03", ""}}));
        {
            QFile huge(file("huge.csv"));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(1024 * 1024)); // sparse: nothing on the disk
        }
        if (index == "read-only") {
            if (::getuid() == 0 && QStandardPaths::findExecutable("setpriv").isEmpty())
                QSKIP("setpriv is missing: it runs the program as an ordinary user, for whom the index is read-only");
            // The index readable by all, its file and its folder writable by no one but root.
            for (const QString &path : {dir->path(), file("tessarion")})
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                        | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
            QVERIFY(QFile::setPermissions(this->index(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            asOrdinaryUser = true;
        }
        QProcess holder;
        if (index == "busy") {
            holder.start(PEOPLE_WRITER, {this->index(), "--hold"});
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readAllStandardOutput(), "holding\n");
        }
        const QStringList before = index == "busy" ? QStringList() : state();

        const Run r = run(arguments);
        if (index == "busy") {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(10000));
        }
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, QString());
        if (index != "busy")
            QCOMPARE(state(), before);
        if (index == "busy")
            QCOMPARE(byName(stored()), byName(neighbours()));
        QCOMPARE(QFileInfo(file("pipe")).isFile(), false);
        QVERIFY(QFileInfo(file("folder")).isDir());
    }

    // Rows that cannot be added are each listed with their line and why, in
    // the order of the file: nothing is added, or with --skip-bad-rows the others.
    void skipBadRows()
    {
        seed(neighbours());
        writeFile("bad.csv", QStringLiteral("Имя,Дата рождения,Заметка\r\n"
                                            "Сидоров,03.03.2003,\r\n"
                                            "Козлов,2003/03/03,\r\n"
                                            ",01.01.2001,без имени\r\n"
                                            "Лишний,01.01.2001,заметка,ещё поле\r\n"
                                            "\"Многострочный\r\nчеловек\",04.04.2004,\r\n"
                                            "Ёлкин,1.1.01,\r\n"
                                            "Февральский,30.02.2004,\r\n")
                                 .toUtf8());
        const QStringList listed {
            "«bad.csv», строка 3: Неверная дата «2003/03/03»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.",
            "«bad.csv», строка 4: Введите имя.",
            "«bad.csv», строка 5: Полей больше, чем столбцов",
            "«bad.csv», строка 8: Неверная дата «1.1.01»: год записан двумя цифрами",
            "«bad.csv», строка 9: Даты «30.02.2004» нет в календаре: в феврале 2004 года 29 дней.",
        };
        const auto check = [&listed](const QString &err) {
            const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
            QVERIFY2(lines.size() >= listed.size(), qPrintable(err));
            for (int i = 0; i < listed.size(); ++i)
                QVERIFY2(lines[i].startsWith(listed[i]), qPrintable(lines[i]));
        };
        const QStringList before = state();
        const Run refused = run({"--import-people", "bad.csv"});
        check(refused.err);
        QVERIFY(refused.err.contains("Строк с ошибками: 5. Ничего не добавлено"));
        QCOMPARE(refused.status, 2);
        QCOMPARE(refused.out, QString());
        QCOMPARE(state(), before);

        const Run skipped = run({"--import-people", "bad.csv", "--skip-bad-rows"});
        check(skipped.err);
        QCOMPARE(skipped.err.count('\n'), listed.size());
        QCOMPARE(skipped.status, 0);
        QCOMPARE(skipped.out, summary(2, 0, 0, 0, 5));
        QList<Person> expected = neighbours();
        expected << Person {0, "Сидоров", "03.03.2003", ""} << Person {0, "Многострочный человек", "04.04.2004", ""};
        QCOMPARE(byName(stored()), byName(expected));
    }

    void manyBadRows_data()
    {
        QTest::addColumn<int>("bad");
        QTest::addColumn<int>("listed");
        QTest::newRow("100, all listed") << 100 << 100;
        QTest::newRow("100,000: 100 listed, and how many more") << 100000 << 100;
    }

    // Of many bad rows the first hundred are listed with their lines, and
    // then how many more there are: the lines on the terminal do not grow
    // with the table.
    void manyBadRows()
    {
        QFETCH(int, bad);
        QFETCH(int, listed);
        QByteArray bytes = PeopleCsv::write({{0, "Сидоров", "03.03.2003", ""}});
        bytes += QByteArray("Козлов,2003/03/03,\r\n").repeated(bad);
        writeFile("bad.csv", bytes);
        const Run r = run({"--import-people", "bad.csv", "--skip-bad-rows"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, summary(1, 0, 0, 0, bad));
        QStringList expected;
        for (int line = 3; line < 3 + listed; ++line)
            expected << QStringLiteral("«bad.csv», строка %1: Неверная дата «2003/03/03»: нужна дата вида ДД.ММ.ГГГГ, "
                                       "например 25.05.1983.")
                            .arg(line);
        if (bad > listed)
            expected << QStringLiteral("«bad.csv»: и ещё строк с ошибками: %1.").arg(bad - listed);
        QCOMPARE(r.err.split('\n', Qt::SkipEmptyParts), expected);
    }

    // A relative XDG_DATA_HOME is ignored, as desktops ignore it: the
    // index is the one in the home folder's
    // .local/share, not one beside wherever the program is started.
    void relativeDataHome()
    {
        const QString home = file("home");
        QVERIFY(QDir().mkpath(home + "/.local/share/tessarion"));
        {
            PeopleStore store(home + "/.local/share/tessarion/people.sqlite");
            store.add({0, "Дома", "25.05.1983", ""});
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", "relative");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir->path());
        process.start(TESSARION_PROGRAM, {"--export-people", file("out.csv")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(contents(file("out.csv")), PeopleCsv::write({{0, "Дома", "25.05.1983", ""}}));
        QVERIFY(!QFileInfo::exists(file("relative")));
    }

    void changedOrUnreadable_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("outcome");
        QTest::newRow("the same bytes") << "same" << int(PeopleTransfer::Added::Done);
        QTest::newRow("another person added meanwhile") << "changed" << int(PeopleTransfer::Added::Changed);
        QTest::newRow("a row changed, as long as before") << "same size" << int(PeopleTransfer::Added::Changed);
        QTest::newRow("unreadable half way") << "failing" << int(PeopleTransfer::Added::Failed);
    }

    // A table is read once to be checked and once to be added: when the
    // second reading does not give the bytes the first one checked, or
    // cannot read them all, nothing is added.
    void changedOrUnreadable()
    {
        QFETCH(QString, source);
        QFETCH(int, outcome);
        seed(neighbours());
        QList<Person> people;
        for (int i = 0; i < 100000; ++i)
            people.append({0, QStringLiteral("Человек %1").arg(i), "25.05.1983", ""});
        const QByteArray checked = PeopleCsv::write(people);
        QByteArray given = checked;
        if (source == "changed")
            given += "Козлов,03.03.2003,\r\n";
        if (source == "same size")
            given.replace("Человек 5,", "Человек X,");
        QCOMPARE(given.size() == checked.size(), source != "changed");
        const auto sourceOf = [](const QByteArray &bytes, bool failing) {
            return [bytes, failing, at = qsizetype(0)](char *into, qsizetype most) mutable -> qsizetype {
                if (failing && at > 0)
                    return -1;
                const qsizetype size = std::min(most, bytes.size() - at);
                std::copy_n(bytes.constData() + at, size, into);
                at += size;
                return size;
            };
        };
        const PeopleTransfer::Survey survey = PeopleTransfer::survey(sourceOf(checked, false));
        QCOMPARE(survey.people, people.size());
        PeopleStore store(index());
        const PeopleTransfer::Added added =
            PeopleTransfer::import(store, sourceOf(given, source == "failing"), survey.checksum);
        QCOMPARE(int(added.outcome), outcome);
        QCOMPARE(store.all().size(), neighbours().size() + (source == "same" ? people.size() : 0));
    }

    // Adding the people of a table of many bad rows asks whether to go on
    // as it reads past them too, so that the window answers and can cancel.
    void askedBetweenBadRows()
    {
        seed(neighbours());
        const QByteArray table = PeopleCsv::write({{0, "Сидоров", "03.03.2003", ""}})
                                 + QByteArray("Козлов,31.02.2003,\r\n").repeated(200000);
        const auto source = [&table, at = qsizetype(0)](char *into, qsizetype most) mutable -> qsizetype {
            const qsizetype size = std::min(most, table.size() - at);
            std::copy_n(table.constData() + at, size, into);
            at += size;
            return size;
        };
        const PeopleTransfer::Survey survey = PeopleTransfer::survey(source);
        QCOMPARE(survey.badRowCount, 200000);
        PeopleStore store(index());
        int askedHalfWay = 0;
        const PeopleTransfer::Added added =
            PeopleTransfer::import(store, source, survey.checksum, [&](qint64 bytesRead) {
                askedHalfWay += bytesRead > table.size() / 4 && bytesRead < table.size() ? 1 : 0;
                return askedHalfWay == 0;
            });
        QCOMPARE(askedHalfWay, 1);
        QCOMPARE(int(added.outcome), int(PeopleTransfer::Added::Cancelled));
        QCOMPARE(byName(stored()), byName(neighbours()));
    }

    // A table larger than any the import read before is read to its end:
    // its people are added, and a note of 65 MB is a bad row, never held.
    void largeTable()
    {
        QByteArray bytes = PeopleCsv::write({{0, "Сидоров", "03.03.2003", ""}});
        bytes += "Козлов,03.03.2003,\"" + QByteArray(65 * 1024 * 1024, 'x') + "\"\r\n";
        bytes += PeopleCsv::write({{0, "Орлова", "04.04.2004", ""}}).sliced(PeopleCsv::write({}).size());
        writeFile("large.csv", bytes);
        bytes.clear();
        const Run r = run({"--import-people", "large.csv", "--skip-bad-rows"});
        QCOMPARE(r.err,
                 QStringLiteral("«large.csv», строка 3: Заметка длиннее 10000 знаков (в ней %1): сократите её.\n")
                     .arg(65 * 1024 * 1024));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, summary(2, 0, 0, 0, 1));
        QCOMPARE(names(stored()), (QStringList {"Орлова", "Сидоров"}));
    }

    // Who came with another note than the one kept is told of, with their
    // line; the index keeps its own note, and the first one of the file.
    void otherNotesTold()
    {
        seed(neighbours());
        writeFile("notes.csv", PeopleCsv::write({{0, "Иванов Пётр", "25.05.1983", "другая"},
                                                 {0, "Петрова Анна", "01.02.1990", ""},
                                                 {0, "Сидоров", "03.03.2003", "первый"},
                                                 {0, "Сидоров", "03.03.2003", "второй"},
                                                 {0, " Сидоров ", "3.3.2003", "первый"}}));
        const Run r = run({"--import-people", "notes.csv"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, "«notes.csv», строка 2: «Иванов Пётр», 25.05.1983: уже есть в картотеке с другой заметкой; "
                        "оставлена прежняя.\n"
                        "«notes.csv», строка 5: «Сидоров», 03.03.2003: уже был выше в файле с другой заметкой; "
                        "оставлена первая.\n"
                            + summary(1, 2, 2, 2, 0));
        QList<Person> expected = neighbours();
        expected << Person {0, "Сидоров", "03.03.2003", "первый"};
        QCOMPARE(byName(stored()), byName(expected));
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<Person>>("added");
        QTest::addColumn<QString>("message");

        const QByteArray header = QStringLiteral("Имя,Дата рождения,Заметка\r\n").toUtf8();
        QTest::newRow("formula cells") << header + "'=1+2,01.01.1990,'+7 900\r\n'@x,02.02.1990,'-1\r\n"
                                       << 0
                                       << QList<Person> {{0, "=1+2", "01.01.1990", "+7 900"},
                                                         {0, "@x", "02.02.1990", "-1"}}
                                       << "";
        const QString long1 = longText("Я\"; ,🙂"), long2 = longText("заметка\r\n", PersonRules::LongestNote);
        QTest::newRow("the longest name and note")
            << PeopleCsv::write({{0, long1, "25.05.1983", long2}}) << 0
            << QList<Person> {{0, long1.simplified(), "25.05.1983", long2}} << "";
        QTest::newRow("a name too long") << header + longText("Я", PersonRules::LongestName + 1).toUtf8()
                                                + ",25.05.1983,\r\n"
                                         << 2 << QList<Person> {} << "Имя длиннее 1000 знаков (в нём 1001)";
        QTest::newRow("a note of 100,000 characters")
            << header + "Иванов,25.05.1983,\"" + longText("заметка\r\n", 100000).toUtf8() + "\"\r\n"
            << 2 << QList<Person> {} << "Заметка длиннее 10000 знаков (в ней 100000)";
        QTest::newRow("control characters")
            << header + "\"\x1b[31mкрасный\x07\",25.05.1983,\"\x01\x02\"\r\n"
            << 0 << QList<Person> {{0, "\x1b[31mкрасный\x07", "25.05.1983", "\x01\x02"}} << "";
        QTest::newRow("control characters in a bad row") << header + "Иванов,\"\x1b[2J\",\r\n"
                                                         << 2 << QList<Person> {} << "Неверная дата «";
        QTest::newRow("a 10,000-character bad date") << header + "Иванов,\"" + longText("1").toUtf8() + "\",\r\n"
                                                     << 2 << QList<Person> {} << "Неверная дата «111";
    }

    // Odd input is imported exactly or refused, and a message never carries
    // a control character or a field of any length to the terminal.
    void hostileInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QList<Person>, added);
        QFETCH(QString, message);
        writeFile("in.csv", bytes);
        const Run r = run({"--import-people", "in.csv"});
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.err.size() < 1000, qPrintable(QString::number(r.err.size())));
        for (const QChar c : r.err)
            QVERIFY2(c == '\n' || (c >= ' ' && c != QChar(0x7f)), qPrintable(r.err));
        QCOMPARE(byName(stored()), byName(added));
    }
};

QTEST_GUILESS_MAIN(TestPeopleImport)
#include "tst_peopleimport.moc"
