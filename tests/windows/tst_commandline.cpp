// The command line on Windows: the console twin tessarion.com, which cmd.exe
// and PowerShell start for `tessarion` and wait for, and tessarion.exe with
// its output redirected. The text reaches a console, a pipe or a file whole,
// in UTF-8 with Windows line ends, Cyrillic included; the exit statuses are
// those of every other system.
#include "Program.h"
#include "core/Calculation.h"
#include "files/Shown.h"
#include "report/ReportDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a program printed and how it ended.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The console twin and the program, side by side in the build.
const QString Console = QStringLiteral(TESSARION_CONSOLE_PROGRAM);
const QString Gui = QStringLiteral(TESSARION_PROGRAM);

// Text as a Windows program writes it to a file or a pipe: UTF-8, CR LF.
QByteArray windowsText(const QString &text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
}

// The report of `date` as the program prints it.
QByteArray printedReport(const QString &date, const QString &name = {})
{
    return windowsText(Shown::forTerminal(ReportDocument(date, tess::Calculate(date.toStdString()), name).toText()));
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // What `process` gave, once started and finished; a run that takes
    // over a minute is ended and fails.
    static Run finished(QProcess &process)
    {
        process.start();
        Run r;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return r;
        r.status = process.exitCode();
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        return r;
    }
    // `program` run with `arguments` in `folder` (or here).
    Run run(const QString &program, const QStringList &arguments, const QString &folder = {})
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        return finished(process);
    }
    // cmd.exe running `commandLine` in `folder`.
    Run cmd(const QString &commandLine, const QString &folder)
    {
        QProcess process;
        process.setProgram(QStringLiteral("cmd.exe"));
        process.setNativeArguments(QStringLiteral("/d /s /c \"%1\"").arg(commandLine));
        process.setWorkingDirectory(folder);
        return finished(process);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The report on standard output, byte for byte, from either program.
    void reportOnStandardOutput_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("date");
        for (const QString date : {"25.05.1983", "01.01.2000", "29.02.1996", "31.12.1999", "05.11.2024"}) {
            QTest::addRow("tessarion.com %s", qPrintable(date)) << Console << date;
            QTest::addRow("tessarion.exe %s", qPrintable(date)) << Gui << date;
        }
    }
    void reportOnStandardOutput()
    {
        QFETCH(QString, program);
        QFETCH(QString, date);
        const Run r = run(program, {"--report", date});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, printedReport(date));
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("a date of another shape") << QStringList {"--report", "1983-05-25"} << 2 << "Неверная дата";
        QTest::newRow("an unknown option") << QStringList {"--colour"} << 2 << "colour";
        QTest::newRow("two tasks") << QStringList {"--report", "25.05.1983", "--export-people", "a.csv"} << 2
                                   << "не действуют вместе";
        QTest::newRow("an unknown kind of file")
            << QStringList {"--report", "25.05.1983", "--output", "отчёт.doc"} << 2 << "Неизвестный вид файла";
        QTest::newRow("a folder at the output's place")
            << QStringList {"--report", "25.05.1983", "--output", "Папка.txt"} << 1 << "Папка.txt";
    }
    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Папка.txt")));
        const Run r = run(Console, arguments, dir.path());
        QCOMPARE(r.status, status);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QCOMPARE(r.out, QByteArray());
    }

    void helpAndVersion()
    {
        const Run help = run(Console, {"--help"});
        QCOMPARE(help.status, 0);
        const QString text = QString::fromUtf8(help.out);
        QVERIFY2(text.contains("--report <дата>") && text.contains("Отчёт по дате рождения"), help.out.constData());
        QVERIFY(!help.out.contains("\r\r\n") && help.out.contains("\r\n"));

        const Run version = run(Console, {"--version"});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QByteArray("tessarion " TESSARION_VERSION "\r\n"));
    }

    // A Cyrillic name and a path with Cyrillic letters and spaces, on the
    // command line and in the file written.
    void cyrillicNameAndPath()
    {
        const QString name = QStringLiteral("Пётр Иванович Ёлкин");
        const Run printed = run(Console, {"--report", "25.05.1983", "--name", name});
        QCOMPARE(printed.status, 0);
        QCOMPARE(printed.out, printedReport("25.05.1983", name));

        const QString folder = dir.filePath(QStringLiteral("Мои документы"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir::toNativeSeparators(folder + QStringLiteral("/отчёт для Петра.txt"));
        QCOMPARE(run(Console, {"--report", "25.05.1983", "--name", name, "--output", file}).status, 0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(written.readAll()).contains(name));
    }

    // From cmd.exe, `tessarion` is the console twin (.COM before .EXE): the
    // shell waits for it, redirects its output and gets its exit status.
    void fromCmd()
    {
        const QString folder = QFileInfo(Console).absolutePath();
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Папка.txt")));
        const QString file = QDir::toNativeSeparators(dir.filePath(QStringLiteral("из cmd отчёт.txt")));
        const Run redirected = cmd(QStringLiteral("tessarion --report 25.05.1983 > \"%1\"").arg(file), folder);
        QCOMPARE(redirected.status, 0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), printedReport("25.05.1983"));

        QCOMPARE(cmd(QStringLiteral("tessarion --report 1983-05-25"), folder).status, 2);
        QCOMPARE(cmd(QStringLiteral("tessarion --report 25.05.1983 --output \"%1\\Папка.txt\"")
                         .arg(QDir::toNativeSeparators(dir.path())),
                     folder)
                     .status,
                 1);
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
