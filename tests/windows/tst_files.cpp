// Files on Windows: what Windows adds to saving whole or not at all (names it
// keeps for devices, a file another program holds open, a read-only file),
// and Cyrillic paths with spaces for every file the program reads or writes.
#include "CsvTable.h"
#include "app/Application.h"
#include "files/Files.h"
#include "people/PeopleCsvWriter.h"
#include "people/PeopleStore.h"
#include "report/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <windows.h>

namespace {

const QByteArray Old = "what was there before\r\n";
const QByteArray New = "Имя,Дата рождения,Заметка\r\nПётр,25.05.1983,\r\n";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What Files reads of the file at `path`: its bytes, or why it could not.
std::pair<QByteArray, std::optional<QString>> readWhole(const QString &path)
{
    Files::Reading reading(path, QStringLiteral("людей"));
    QByteArray bytes;
    char buffer[4096];
    qsizetype got = 0;
    while (!reading.error() && (got = reading.read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return {bytes, reading.error()};
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A folder of its own for one test, with a Cyrillic name and spaces.
    QString folder(const QString &name)
    {
        const QString path = dir.filePath(QStringLiteral("Пётр Иванов/Мои документы/") + name);
        QDir().mkpath(path);
        return path;
    }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // A name Windows keeps for a device, with or without an extension, or
    // one that Windows would quietly save under another name (without its
    // last dots and spaces), is refused with its reason, and nothing is
    // written anywhere: not a device, not a file of another name.
    void reservedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const QString device = QStringLiteral("Windows оставляет это имя для устройства");
        const QString ending = QStringLiteral("Windows не сохраняет имя файла с точкой или пробелом в конце");
        QTest::newRow("CON") << "CON" << device;
        QTest::newRow("nul.txt") << "nul.txt" << device;
        QTest::newRow("COM1.csv") << "COM1.csv" << device;
        QTest::newRow("LPT1") << "LPT1" << device;
        QTest::newRow("Aux.pdf") << "Aux.pdf" << device;
        QTest::newRow("a dot at the end") << "отчёт." << ending;
        QTest::newRow("a space at the end") << "отчёт.txt " << ending;
    }
    void reservedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString here = folder(QStringLiteral("reserved %1").arg(QTest::currentDataTag()));
        const std::optional<QString> error = Files::save(New, here + QLatin1Char('/') + name, "отчёт");
        QVERIFY(error);
        QVERIFY2(error->contains(reason), qPrintable(*error));
        QVERIFY2(error->contains(QDir::toNativeSeparators(here)), qPrintable(*error));
        QCOMPARE(entries(here), QStringList());

        // Reading one is refused at once: CON would wait for the console.
        const auto [bytes, error2] = readWhole(here + QLatin1Char('/') + name);
        QVERIFY(error2);
        QVERIFY2(error2->contains(reason), qPrintable(*error2));
    }

    // A table open in a spreadsheet, which lets others read it but not
    // write or remove it: saving over it is refused with a message that
    // says so, and it keeps its bytes; no file of the attempt is left.
    // Once the other program lets it go, it is saved.
    void fileHeldOpenByAnotherProgram_data()
    {
        QTest::addColumn<QString>("share");
        QTest::newRow("others may read") << "read";
        QTest::newRow("nobody else") << "none";
    }
    void fileHeldOpenByAnotherProgram()
    {
        QFETCH(QString, share);
        const QString here = folder(QStringLiteral("held %1").arg(share));
        const QString table = here + QStringLiteral("/люди для Excel.csv");
        QVERIFY(write(table, Old));

        QProcess holder;
        holder.start(QStringLiteral(HOLD_FILE), {QDir::toNativeSeparators(table), share});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));

        const std::optional<QString> error = Files::save(New, table, "людей картотеки");
        QVERIFY(error);
        QVERIFY2(error->contains(QStringLiteral("файл открыт в другой программе")), qPrintable(*error));
        if (share == QLatin1String("none")) {
            const auto [bytes, readError] = readWhole(table);
            QVERIFY(readError);
            QVERIFY2(readError->contains(QStringLiteral("файл открыт в другой программе")), qPrintable(*readError));
        } else {
            QCOMPARE(readWhole(table).first, Old);
        }

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(contents(table), Old);
        QCOMPARE(entries(here), QStringList {"люди для Excel.csv"});
        QCOMPARE(Files::save(New, table, "людей картотеки"), std::nullopt);
        QCOMPARE(contents(table), New);
    }

    // What holds on every system holds here: a read-only file and a folder
    // at the path are refused, and what was there stays as it was.
    void refusedAndKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a read-only file") << "read-only"
                                          << "файл только для чтения";
        QTest::newRow("a folder") << "folder"
                                  << "это папка, а не обычный файл";
        QTest::newRow("no such folder") << "no folder"
                                        << "нет такой папки";
    }
    void refusedAndKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString here = folder(kind);
        QString path = here + QStringLiteral("/отчёт за 1983 год.txt");
        if (kind == QLatin1String("read-only")) {
            QVERIFY(write(path, Old));
            QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                       FILE_ATTRIBUTE_READONLY));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            path = here + QStringLiteral("/нет такой/отчёт.txt");
        }
        const QStringList before = entries(here);
        const std::optional<QString> error = Files::save(New, path, "отчёт");
        QVERIFY(error);
        QVERIFY2(error->contains(reason), qPrintable(*error));
        QCOMPARE(entries(here), before);
        if (kind == QLatin1String("read-only"))
            QCOMPARE(contents(path), Old);
    }

    // A disk with too little room for the file (small_disk.sh lends one):
    // the old file stays, nothing else is left, and the reason is given.
    void fullDisk()
    {
        const QString disk = QDir::fromNativeSeparators(qEnvironmentVariable("TESSARION_SMALL_DISK"));
        if (disk.isEmpty())
            QSKIP("no small disk lent (TESSARION_SMALL_DISK, see small_disk.sh)");
        const QString path = disk + QStringLiteral("/отчёт за 1983 год.txt");
        QVERIFY(write(path, Old));
        const QStringList before = entries(disk);
        const std::optional<QString> error = Files::save(QByteArray(1 << 20, 'x'), path, "отчёт");
        QVERIFY(error);
        QVERIFY2(error->contains(QStringLiteral("на диске нет места")), qPrintable(*error));
        QCOMPARE(entries(disk), before);
        QCOMPARE(contents(path), Old);
    }

    // Every file the program reads or writes, at a path with Cyrillic
    // letters and spaces: the report, an export, an import, a copy of the
    // card index, the card index itself, and the help pages.
    void cyrillicPathsWithSpaces()
    {
        const QString here = folder(QStringLiteral("Система Тессариона"));

        const QString report = here + QStringLiteral("/отчёт для Петра.pdf");
        const ReportDocument document(QStringLiteral("25.05.1983"), tess::Calculate("25.05.1983"), "Пётр");
        QCOMPARE(document.save(ReportDocument::Format::Pdf, report), std::nullopt);
        QVERIFY(contents(report).startsWith("%PDF-"));
        // A second save replaces the first.
        QCOMPARE(document.save(ReportDocument::Format::Text, here + QStringLiteral("/отчёт для Петра.txt")),
                 std::nullopt);
        QCOMPARE(document.save(ReportDocument::Format::Text, here + QStringLiteral("/отчёт для Петра.txt")),
                 std::nullopt);
        QCOMPARE(contents(here + QStringLiteral("/отчёт для Петра.txt")),
                 document.encoded(ReportDocument::Format::Text));

        const QString index = here + QStringLiteral("/Картотека Петра/people.sqlite");
        {
            PeopleStore store(index);
            store.add({0, QStringLiteral("Ёлкин Пётр"), QStringLiteral("25.05.1983"), QStringLiteral("сосед")});
            QCOMPARE(Files::save(PeopleCsv::write(store.all()), here + QStringLiteral("/люди.csv"), "людей"),
                     std::nullopt);
            QCOMPARE(Files::save(here + QStringLiteral("/копия картотеки.sqlite"), "копию",
                                 [&store](QFile &, const QString &path) { return store.copyInto(path); }),
                     std::nullopt);
        }
        // The index's own file, by a path that differs only in case too, as
        // Windows names one file; made yet or not.
        QVERIFY(PeopleStore::isOwnFile(index, index));
        QVERIFY(PeopleStore::isOwnFile(index, index.toUpper()));
        QVERIFY(!PeopleStore::isOwnFile(index, here + QStringLiteral("/копия картотеки.sqlite")));
        const QString notYet = here + QStringLiteral("/Новая картотека.sqlite");
        QVERIFY(PeopleStore::isOwnFile(notYet, here + QStringLiteral("/НОВАЯ КАРТОТЕКА.sqlite")));
        QVERIFY(!PeopleStore::isOwnFile(notYet, here + QStringLiteral("/Новая картотека 2.sqlite")));
        const auto [table, tableError] = readWhole(here + QStringLiteral("/люди.csv"));
        QCOMPARE(tableError, std::nullopt);
        CsvTable::Table read = CsvTable::read(table);
        QCOMPARE(CsvTable::peopleOf(read).size(), 1);
        PeopleStore imported(here + QStringLiteral("/Вторая картотека/people.sqlite"));
        QCOMPARE(imported.import(CsvTable::peopleOf(read))->added, 1);
        PeopleStore copy(here + QStringLiteral("/копия картотеки.sqlite"));
        QCOMPARE(copy.all().size(), 1);
        QCOMPARE(copy.all().first().name, QStringLiteral("Ёлкин Пётр"));

        // Help from a current folder whose path is Cyrillic, with spaces.
        QVERIFY(QDir().mkpath(here + QStringLiteral("/Help")));
        QVERIFY(write(here + QStringLiteral("/Help/index.html"),
                      QByteArray("<html><body><p>Страница в папке с пробелами</p></body></html>")));
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(here));
        Application::setUp(*qApp);
        {
            Application windows;
            windows.helpWindow.showPage(HelpWindow::IndexPage);
            QCOMPARE(windows.helpWindow.browser()->source(),
                     QUrl::fromLocalFile(here + QStringLiteral("/Help/index.html")));
            QVERIFY(windows.helpWindow.browser()->toPlainText().contains(QStringLiteral("в папке с пробелами")));
        }
        QDir::setCurrent(start);
    }
};

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
