// The report of a date: what it holds and in what order, as text, HTML and
// PDF; the command line that writes it; the report window.
#include "BoxWatcher.h"
#include "FailingFlush.h"
#include "Program.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "readings/Readings.h"
#include "report/ReportDocument.h"
#include "ui/DateEdit.h"
#include "ui/ReportWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using tess::LineId;

namespace {

QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// What the program printed and how it ended.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Every run of whitespace as one space, for text that a PDF has wrapped into lines.
QString flattened(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" ")).trimmed();
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

    // The lines in the order the main window's line buttons take the focus.
    QList<LineId> buttonOrder;
    QTemporaryDir runtimeDir;
    QTemporaryDir dir;

    // The program's windows, for the tests of the report window.
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<Application> w;

    void openWindows()
    {
        boxes = std::make_unique<BoxWatcher>();
        w = std::make_unique<Application>();
        w->mainWindow.show();
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
    }
    template<class T = QWidget>
    T *find(const char *name)
    {
        T *found = w->mainWindow.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QAction *reportItem() { return find<QAction>("BtmReport"); }
    ReportWindow *reportWindow() { return w->mainWindow.findChild<ReportWindow *>(); }
    void typeDate(const QString &digits)
    {
        auto *date = find<DateEdit>("Date");
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, digits);
    }
    void make(const QString &digits)
    {
        typeDate(digits);
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
    }
    // Ctrl+R on the main window.
    void pressCtrlR()
    {
        w->mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
        QTest::keyClick(&w->mainWindow, Qt::Key_R, Qt::ControlModifier);
    }

    // The environment of a terminal without a display.
    QProcessEnvironment terminal() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        return env;
    }

    // The program run with `arguments` in `env`, its standard output into
    // `outputFile` when that is set; a run that takes over a minute is
    // ended and fails.
    Run run(const QStringList &arguments, const QProcessEnvironment &env, const QString &outputFile = {})
    {
        QProcess process;
        process.setProcessEnvironment(env);
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(QStringLiteral(TESSARION_PROGRAM), arguments);
        Run r;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return r;
        r.status = process.exitCode();
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }
    // The program run with `arguments` as from a terminal without a display.
    Run run(const QStringList &arguments) { return run(arguments, terminal()); }

    // The file type of `path` itself, as lstat() gives it; 0 when there is nothing.
    static mode_t typeOf(const QString &path)
    {
        struct stat entry = {};
        return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & S_IFMT : 0;
    }

    // A named pipe at `path`.
    static bool makeFifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

    QStringList filesIn(const QString &path) const
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // What the main window's clicks show for `date`, in the report's order:
    // each cell's reading title and text, then each line button's title, its
    // total and its text.
    struct Reading
    {
        QString title;
        int total; // -1 for a digit
        QString text;
    };
    QList<Reading> readingsOf(const QString &date) const
    {
        const tess::Result grid = tess::Calculate(date.toStdString());
        QList<Reading> readings;
        for (int d = 1; d <= 9; ++d) {
            const tess::Reading r = tess::DigitReading(d, grid.count(d));
            readings.append({q(r.title), -1, QString::fromStdString(r.text)});
        }
        for (const LineId line : buttonOrder) {
            const tess::Reading r = tess::LineReading(line, grid.total(line));
            readings.append({q(r.title), grid.total(line), QString::fromStdString(r.text)});
        }
        return readings;
    }

    // The plain text report of `date` holds its title, its grid as the main
    // window lays it out, its two numbers and every reading, each on a line
    // of its own and in order.
    void checkTextReport(const QString &text, const QString &date)
    {
        const tess::Result grid = tess::Calculate(date.toStdString());
        const QStringList lines = text.split('\n');
        QVERIFY2(lines.first().contains(date), qPrintable(lines.first()));
        QVERIFY(text.endsWith('\n'));

        // The grid's rows: digits 1, 4, 7 across the first, 3, 6, 9 across the last.
        QList<QStringList> rows;
        for (const QString &line : lines) {
            if (line.startsWith('|')) {
                QStringList cells = line.split('|').mid(1, 3);
                for (QString &c : cells)
                    c = c.trimmed();
                rows << cells;
            }
        }
        QCOMPARE(rows.size(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(rows[r][c], QString::fromStdString(grid.caption(c * 3 + r + 1)));

        qsizetype at = 0;
        const auto expectLine = [&](const QString &wanted) {
            const qsizetype found = lines.indexOf(wanted, at);
            if (found < 0)
                return false;
            at = found + 1;
            return true;
        };
        QVERIFY(expectLine("Число судьбы: " + QString::fromStdString(grid.destiny)));
        QVERIFY(expectLine("Число рождения: " + QString::fromStdString(grid.birth)));
        for (const Reading &r : readingsOf(date)) {
            QVERIFY2(expectLine(r.title), qPrintable(r.title));
            if (r.total >= 0)
                QVERIFY2(lines[at].endsWith(QStringLiteral("сумма: %1").arg(r.total)), qPrintable(lines[at]));
            QVERIFY2(expectLine(r.text), qPrintable(r.text));
        }
        QVERIFY(lines.indexOf(
                    QRegularExpression("^Система Тессариона.*" + QRegularExpression::escape(TESSARION_VERSION)), at)
                > 0);
    }

    // A disk that tells only when the file is flushed to it that it could
    // not keep it, and the reason the message gives.
    static void flushFailures()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no room") << ENOSPC << "на диске нет места";
        QTest::newRow("quota") << EDQUOT << "исчерпана дисковая квота";
        QTest::newRow("input/output error") << EIO << "ошибка ввода-вывода";
    }

    static void dates()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("25.05.1983") << "25.05.1983";
        QTest::newRow("40.01.2000, birth number wraps") << "40.01.2000";
        QTest::newRow("99.89.9999, column 3 above 10") << "99.89.9999";
        QTest::newRow("05.01.2000, five empty cells") << "05.01.2000";
        QTest::newRow("29.02.1996") << "29.02.1996";
    }

private slots:
    void initTestCase()
    {
        Application::setUp(*qApp);
        QVERIFY(runtimeDir.isValid() && dir.isValid());
        // The order of the line buttons, read off the main window itself.
        const QHash<QString, LineId> lineOfButton {
            {"BtmSt1", LineId::Row1},        {"BtmSt2", LineId::Row2},        {"BtmSt3", LineId::Row3},
            {"BtmCol1", LineId::Column1},    {"BtmCol2", LineId::Column2},    {"BtmCol3", LineId::Column3},
            {"BtmDiag1", LineId::Diagonal1}, {"BtmDiag2", LineId::Diagonal2},
        };
        Application windows;
        QWidget *first = windows.mainWindow.findChild<QWidget *>("Date");
        QVERIFY(first);
        for (QWidget *w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (const auto line = lineOfButton.constFind(w->objectName()); line != lineOfButton.cend())
                buttonOrder << *line;
        }
        QCOMPARE(buttonOrder.size(), 8);
    }

    void cleanup()
    {
        w.reset();
        boxes.reset();
        for (const QString &name : filesIn(dir.path()))
            QFileInfo(dir.filePath(name)).isDir() ? void(QDir(dir.filePath(name)).removeRecursively())
                                                  : void(QFile::remove(dir.filePath(name)));
    }

    void textReport_data() { dates(); }
    void textReport()
    {
        QFETCH(QString, date);
        const ReportDocument report(date, tess::Calculate(date.toStdString()));
        checkTextReport(report.toText(), date);
    }

    void nameLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("blank") << "  "
                               << "";
        QTest::newRow("name") << "Иван Петров"
                              << "Имя: Иван Петров";
        QTest::newRow("markup") << "<b>Ann & Bob</b>"
                                << "Имя: <b>Ann & Bob</b>";
    }
    void nameLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        const ReportDocument report("25.05.1983", tess::Calculate("25.05.1983"), name);
        const QStringList lines = report.toText().split('\n');
        // Under the title, before the grid.
        QCOMPARE(lines[2], line.isEmpty() ? QString() : line);
        QCOMPARE(lines.filter("Имя:").size(), line.isEmpty() ? 0 : 1);
        // In HTML a name is text, never markup.
        const QString html = report.toHtml();
        QVERIFY(!html.contains("<b>Ann"));
        if (name.contains('&'))
            QVERIFY(html.contains("&lt;b&gt;Ann &amp; Bob&lt;/b&gt;"));
    }

    void formatByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format"); // -1 for none
        QTest::newRow("txt") << "a/report.txt" << int(ReportDocument::Format::Text);
        QTest::newRow("html") << "report.html" << int(ReportDocument::Format::Html);
        QTest::newRow("PDF in capitals") << "REPORT.PDF" << int(ReportDocument::Format::Pdf);
        QTest::newRow("htm") << "report.htm" << -1;
        QTest::newRow("pdf in the folder only") << "x.pdf/report" << -1;
        QTest::newRow("none") << "report" << -1;
        QTest::newRow("100,000 characters") << QString(100000, 'a') + ".pdf" << int(ReportDocument::Format::Pdf);
    }
    void formatByExtension()
    {
        QFETCH(QString, file);
        QFETCH(int, format);
        const std::optional<ReportDocument::Format> f = ReportDocument::formatOf(file);
        QCOMPARE(f ? int(*f) : -1, format);
    }

    // Standard output, and .txt, .html and .pdf files, from a terminal
    // without a display.
    void commandLine_data() { dates(); }
    void commandLine()
    {
        QFETCH(QString, date);
        const Run text = run({"--report", date});
        QCOMPARE(text.err, QString());
        QCOMPARE(text.status, 0);
        checkTextReport(text.out, date);

        const QString txt = dir.filePath("report.txt");
        QCOMPARE(run({"--report", date, "--output", txt}).status, 0);
        QFile txtFile(txt);
        QVERIFY(txtFile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(txtFile.readAll()), text.out);

        const QString html = dir.filePath("report.html");
        QCOMPARE(run({"--report", date, "--name", "Иван", "--output", html}).status, 0);
        QFile htmlFile(html);
        QVERIFY(htmlFile.open(QIODevice::ReadOnly));
        QTextDocument fromHtml;
        fromHtml.setHtml(QString::fromUtf8(htmlFile.readAll()));
        for (const Reading &r : readingsOf(date))
            QVERIFY2(fromHtml.toPlainText().contains(r.text), qPrintable(r.text));
        QVERIFY(fromHtml.toPlainText().contains("Имя: Иван"));

        // The PDF's text, as a reader extracts it, holds every title and text in order.
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(run({"--report", date, "--output", pdf}).status, 0);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY2(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0, "pdftotext (poppler-utils) failed");
        // Without the page numbers at the foot of each page, which may fall inside a paragraph.
        static const QRegularExpression pageFoot(QStringLiteral("\\n\\d+\\s*\\f"));
        const QString extracted =
            flattened(QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(pageFoot, QStringLiteral("\n")));
        qsizetype at = extracted.indexOf(date);
        QVERIFY(at >= 0);
        for (const Reading &r : readingsOf(date)) {
            for (const QString &part : {r.title, r.text}) {
                const qsizetype found = extracted.indexOf(flattened(part), at);
                QVERIFY2(found >= 0, qPrintable(part));
                at = found + part.size();
            }
        }
        QVERIFY(extracted.indexOf("Система Тессариона, версия " TESSARION_VERSION, at) > 0);
        // A4 pages, the text at a size that takes more than one of them.
        QProcess pdfinfo;
        pdfinfo.start("pdfinfo", {pdf});
        QVERIFY(pdfinfo.waitForFinished(30000) && pdfinfo.exitCode() == 0);
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 842(\\.\\d+)? pts")), qPrintable(info));
        const QRegularExpressionMatch pages = QRegularExpression("Pages: +(\\d+)").match(info);
        QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() > 1, qPrintable(info));
        QCOMPARE(filesIn(dir.path()), QStringList({"report.html", "report.pdf", "report.txt"}));
    }

    void blanksInTheDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("date");
        QTest::newRow("blanks before the digits") << " 1. 1.2000"
                                                  << "01.01.2000";
        QTest::newRow("a blank after the day's digit") << "5 .05.1983"
                                                       << "05.05.1983";
        QTest::newRow("a blank in the month") << "25. 5.1983"
                                              << "25.05.1983";
    }

    // The date field leaves a blank where a digit was not typed; the command
    // line takes it as the field's shape allows, a 0 before the other digit.
    void blanksInTheDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, date);
        const Run r = run({"--report", typed});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, run({"--report", date}).out);
    }

    // A bad date, an unknown extension or a place that cannot be written:
    // the status, a message on standard error, and nothing touched.
    void commandLineFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString badDate = "Неверная дата «%2»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.\n";
        // A blank is read as a 0 beside a digit: a day or a month of two blanks is none.
        QTest::newRow("no day") << QStringList {"--report", "  .05.1983", "--output", "%1/report.pdf"} << 2
                                << badDate.arg("  .05.1983");
        QTest::newRow("no month") << QStringList {"--report", "25.  .1983"} << 2 << badDate.arg("25.  .1983");
        // Any other shape is not a date the field can hold.
        QTest::newRow("blank year, to standard output")
            << QStringList {"--report", "25.05.198 "} << 2 << badDate.arg("25.05.198 ");
        QTest::newRow("one digit") << QStringList {"--report", "1"} << 2 << badDate.arg("1");
        QTest::newRow("no year") << QStringList {"--report", "25.05.", "--output", "%1/report.pdf"} << 2
                                 << badDate.arg("25.05.");
        QTest::newRow("a dot missing") << QStringList {"--report", "2505.1983"} << 2 << badDate.arg("2505.1983");
        QTest::newRow("a digit more") << QStringList {"--report", "25.05.19830"} << 2 << badDate.arg("25.05.19830");
        QTest::newRow("line break after")
            << QStringList {"--report", "25.05.1983\n"} << 2 << badDate.arg("25.05.1983␊");
        QTest::newRow("the field's blank sign")
            << QStringList {"--report", "_5.05.1983"} << 2 << badDate.arg("_5.05.1983");
        QTest::newRow("slashes") << QStringList {"--report", "25/05/1983", "--output", "%1/report.txt"} << 2
                                 << badDate.arg("25/05/1983");
        QTest::newRow("cyrillic") << QStringList {"--report", "2б.05.1983", "--output", "%1/report.html"} << 2
                                  << badDate.arg("2б.05.1983");
        QTest::newRow("arabic-indic digits")
            << QStringList {"--report", "٢٥.05.1983"} << 2 << badDate.arg("٢٥.05.1983");
        QTest::newRow("empty") << QStringList {"--report", "", "--output", "%1/report.html"} << 2 << badDate.arg("");
        // Shown by its start and end.
        QTest::newRow("131,000 digits") << QStringList {"--report", QString(131000, '1')} << 2
                                        << badDate.arg(QString(50, '1') + "…" + QString(69, '1'));
        QTest::newRow("escape in the date") << QStringList {"--report", "\x1b[2J"} << 2 << badDate.arg("␛[2J");

        QTest::newRow("unknown extension")
            << QStringList {"--report", "25.05.1983", "--output", "%1/report.doc"} << 2
            << "Неизвестный вид файла «%1/report.doc»: отчёт записывается в файлы .txt, .html или .pdf.\n";
        QTest::newRow("escape in the file's name")
            << QStringList {"--report", "25.05.1983", "--output", "%1/\x1b]0;title\x07.doc"} << 2
            << "Неизвестный вид файла «%1/␛]0;title␇.doc»: отчёт записывается в файлы .txt, .html или .pdf.\n";

        const QString unsaved = "Не удалось сохранить отчёт в файл «%1/%2» (%3).\n";
        QTest::newRow("folder is a file") << QStringList {"--report", "25.05.1983", "--output", "%1/blocker/report.pdf"}
                                          << 1 << unsaved.arg("%1", "blocker/report.pdf", "часть пути — не папка");
        QTest::newRow("no such folder") << QStringList {"--report", "25.05.1983", "--output", "%1/none/report.pdf"} << 1
                                        << unsaved.arg("%1", "none/report.pdf", "нет такой папки или файла");
        QTest::newRow("read-only folder") << QStringList {"--report", "25.05.1983", "--output", "%1/locked/report.txt"}
                                          << 1 << unsaved.arg("%1", "locked/report.txt", "нет прав доступа");
        // Only a regular file is replaced: nothing that is not one is opened or replaced.
        QTest::newRow("file is a folder") << QStringList {"--report", "25.05.1983", "--output", "%1/taken.pdf"} << 1
                                          << unsaved.arg("%1", "taken.pdf", "это папка, а не обычный файл");
        QTest::newRow("named pipe") << QStringList {"--report", "25.05.1983", "--output", "%1/fifo.txt"} << 1
                                    << unsaved.arg("%1", "fifo.txt", "это именованный канал, а не обычный файл");
        QTest::newRow("link to a named pipe")
            << QStringList {"--report", "25.05.1983", "--output", "%1/to-fifo.pdf"} << 1
            << unsaved.arg("%1", "to-fifo.pdf", "это символическая ссылка на именованный канал, а не на обычный файл");
        QTest::newRow("link to a device")
            << QStringList {"--report", "25.05.1983", "--output", "%1/to-null.txt"} << 1
            << unsaved.arg("%1", "to-null.txt", "это символическая ссылка на устройство, а не на обычный файл");
        QTest::newRow("link to a folder")
            << QStringList {"--report", "25.05.1983", "--output", "%1/to-folder.html"} << 1
            << unsaved.arg("%1", "to-folder.html", "это символическая ссылка на папку, а не на обычный файл");
        QTest::newRow("link loop") << QStringList {"--report", "25.05.1983", "--output", "%1/loop.txt"} << 1
                                   << unsaved.arg("%1", "loop.txt", "символические ссылки ведут по кругу");

        QTest::newRow("unknown option") << QStringList {"--repot", "25.05.1983"} << 2 << "";
        QTest::newRow("name without a report") << QStringList {"--name", "Иван"} << 2 << "";
        QTest::newRow("two dates") << QStringList {"--report", "25.05.1983", "--report", "01.01.2000"} << 2
                                   << "--report дан несколько раз: укажите его один раз.\n";
        QTest::newRow("two files") << QStringList {"--report", "25.05.1983", "--output",
                                                   "%1/a.txt", "--output",   "%1/b.txt"}
                                   << 2 << "--output дан несколько раз: укажите его один раз.\n";
        QTest::newRow("no file") << QStringList {"--report", "25.05.1983", "--output", ""} << 2
                                 << "После --output пустое имя файла: укажите файл.\n";
        QTest::newRow("stray argument") << QStringList {"25.05.1983"} << 2 << "";
    }
    void commandLineFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        for (QString &a : arguments)
            a.replace("%1", dir.path());
        message.replace("%1", dir.path());

        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir(dir.path()).mkpath("taken.pdf/inside"));
        QVERIFY(QDir(dir.path()).mkdir("locked"));
        QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(makeFifo(dir.filePath("fifo.txt")));
        QVERIFY(QFile::link("fifo.txt", dir.filePath("to-fifo.pdf")));
        QVERIFY(QFile::link("/dev/null", dir.filePath("to-null.txt")));
        QVERIFY(QFile::link("taken.pdf", dir.filePath("to-folder.html")));
        QVERIFY(QFile::link("loop.txt", dir.filePath("loop.txt")));
        if (QTest::currentDataTag() == QLatin1String("read-only folder") && geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        const QStringList before = filesIn(dir.path());

        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QVERIFY(r.err.endsWith('\n'));
        QCOMPARE(filesIn(dir.path()), before);
        QCOMPARE(filesIn(dir.filePath("taken.pdf")), QStringList {"inside"});
        QCOMPARE(filesIn(dir.filePath("locked")), QStringList());
        QCOMPARE(typeOf(dir.filePath("fifo.txt")), mode_t(S_IFIFO));
        for (const char *link : {"to-fifo.pdf", "to-null.txt", "to-folder.html", "loop.txt"})
            QCOMPARE(typeOf(dir.filePath(link)), mode_t(S_IFLNK));
        QCOMPARE(QFileInfo(dir.filePath("to-null.txt")).symLinkTarget(), "/dev/null");
        QCOMPARE(typeOf("/dev/null"), mode_t(S_IFCHR));
        QFile::setPermissions(dir.filePath("locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A name too long for the system: the system's reason, and the name
    // shown by its start and its end.
    void longFileName_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("pdf") << "pdf" << 1 << "Не удалось сохранить отчёт в файл «%1» (слишком длинное имя).\n";
        QTest::newRow("unknown extension")
            << "doc" << 2 << "Неизвестный вид файла «%1»: отчёт записывается в файлы .txt, .html или .pdf.\n";
    }
    void longFileName()
    {
        QFETCH(QString, extension);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString path = dir.filePath(QString(100000, 'a') + '.' + extension);
        const QString shown = path.left(50) + "…" + path.right(69);
        const Run r = run({"--report", "25.05.1983", "--output", path});
        QCOMPARE(r.status, status);
        QCOMPARE(r.err, message.arg(shown));
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    // A flush that fails, for every kind of file: status 1, the file that
    // was there keeps its bytes, no other file is left, and the message
    // names the file and the reason.
    void commandLineFlushFails_data() { flushFailures(); }
    void commandLineFlushFails()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QProcessEnvironment env = terminal();
        env.insert("LD_PRELOAD", FAILING_FLUSH);
        env.insert("FLUSH_FAILS_WITH", QString::number(error));
        // A sanitized program is told to accept a library loaded before its runtime.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        for (const QString name : {"report.txt", "report.html", "report.pdf"}) {
            const QString path = dir.filePath(name);
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
            old.close();
            const Run r = run({"--report", "25.05.1983", "--output", path}, env);
            QCOMPARE(r.err, "Не удалось сохранить отчёт в файл «" + path + "» (" + reason + ").\n");
            QCOMPARE(r.status, 1);
            QCOMPARE(filesIn(dir.path()), QStringList {name});
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), "old");
            QVERIFY(old.remove());
        }
    }

    void helpAndVersion()
    {
        const Run version = run({"--version"});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, "tessarion " TESSARION_VERSION "\n");

        const Run help = run({"--help"});
        QCOMPARE(help.status, 0);
        for (const char *option : {"--report <дата>", "--name <имя>", "--output <файл>", "--version"})
            QVERIFY2(help.out.contains(QString::fromUtf8(option)), option);
        // Qt's own words, in Russian.
        QVERIFY2(help.out.contains("Параметры:"), qPrintable(help.out));
    }

    // Before the application is made, the arguments tell whether the
    // windows are wanted: not when they name an option of the program's
    // own, which then runs off screen.
    void wantsWindows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("windows");
        QTest::newRow("none") << QStringList {} << true;
        QTest::newRow("Qt's options") << QStringList {"-style", "fusion", "--platform", "xcb", "-reverse"} << true;
        QTest::newRow("a mistake") << QStringList {"--repot", "25.05.1983"} << true;
        QTest::newRow("after --") << QStringList {"--", "--report"} << true;
        QTest::newRow("report") << QStringList {"--report", "25.05.1983"} << false;
        QTest::newRow("report=") << QStringList {"-reverse", "--report=25.05.1983"} << false;
        QTest::newRow("output alone") << QStringList {"--output", "a.pdf"} << false;
        QTest::newRow("-h") << QStringList {"-h"} << false;
        QTest::newRow("-?") << QStringList {"-?"} << false;
        QTest::newRow("help-all") << QStringList {"--help-all"} << false;
        QTest::newRow("-v") << QStringList {"-v"} << false;
        QTest::newRow("export-people") << QStringList {"--export-people", "a.csv"} << false;
        QTest::newRow("import-people=") << QStringList {"--import-people=a.csv"} << false;
        QTest::newRow("skip-bad-rows alone") << QStringList {"--skip-bad-rows"} << false;
        QTest::newRow("backup-people") << QStringList {"-reverse", "--backup-people", "a.sqlite"} << false;
    }
    void wantsWindows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, windows);
        QList<QByteArray> bytes {"tessarion"};
        for (const QString &a : arguments)
            bytes << a.toLocal8Bit();
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        QCOMPARE(CommandLine::wantsWindows(int(argv.size()), argv.data()), windows);
    }

    // Standard output that takes nothing: a message and status 1, never a
    // silent success.
    void standardOutputFull_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("report") << QStringList {"--report", "25.05.1983"};
        QTest::newRow("version") << QStringList {"--version"};
        QTest::newRow("help") << QStringList {"-h"};
    }
    void standardOutputFull()
    {
        QFETCH(QStringList, arguments);
        const Run r = run(arguments, terminal(), "/dev/full");
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "Не удалось записать в стандартный вывод (на диске нет места).\n");
    }

    // The command line needs no display, whatever the environment names:
    // here an X display and a Wayland one that nothing serves, and no
    // session folder. Nothing is said on standard error.
    void unreachableDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("report") << QStringList {"--report", "25.05.1983"} << "Дата рождения 25.05.1983\n";
        QTest::newRow("PDF report") << QStringList {"--report", "25.05.1983", "--output", "%1/report.pdf"} << "";
        QTest::newRow("version") << QStringList {"--version"} << "tessarion " TESSARION_VERSION "\n";
        QTest::newRow("help") << QStringList {"--help"} << "Использование: ";
        QTest::newRow("bad date") << QStringList {"--report", "1"} << "";
    }
    void unreachableDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        for (QString &a : arguments)
            a.replace("%1", dir.path());
        QProcessEnvironment env = terminal();
        env.insert("DISPLAY", ":99");
        env.insert("WAYLAND_DISPLAY", "nonexistent");
        env.remove("XDG_RUNTIME_DIR");
        const Run r = run(arguments, env);
        if (QTest::currentDataTag() == QLatin1String("bad date")) {
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.startsWith("Неверная дата «1»"), qPrintable(r.err));
            return;
        }
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        if (output.isEmpty())
            QCOMPARE(r.out, QString());
        else
            QVERIFY2(r.out.startsWith(output), qPrintable(r.out));
        if (arguments.contains("--output")) {
            QFile pdf(arguments.last());
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QCOMPARE(pdf.read(5), "%PDF-");
        }
    }

    // Control characters of a name are shown as signs on standard output,
    // where a terminal would act on them; a file keeps them as typed.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escape sequence") << "Иван\x1b[31m\x1b]0;x\x07"
                                         << "Иван␛[31m␛]0;x␇";
        QTest::newRow("backspace and delete") << "Ann\bB\x7f"
                                              << "Ann␈B␡";
        QTest::newRow("C1 control sequence introducer") << "Ann\u009b2J"
                                                        << "Ann\uFFFD2J";
        QTest::newRow("none") << "Анна-Мария O'Neil"
                              << "Анна-Мария O'Neil";
    }
    void controlCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const Run r = run({"--report", "25.05.1983", "--name", name});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.split('\n')[2], "Имя: " + shown);
        static const QRegularExpression control(QStringLiteral("[\\x00-\\x08\\x0b-\\x1f\\x7f-\\x9f]"));
        QVERIFY(!r.out.contains(control));

        const QString txt = dir.filePath("report.txt");
        QCOMPARE(run({"--report", "25.05.1983", "--name", name, "--output", txt}).status, 0);
        QFile file(txt);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n')[2], "Имя: " + name);
    }

    // A symbolic link to a regular file: the file it leads to is replaced, the link stays.
    void linkToAFile()
    {
        QVERIFY(QDir(dir.path()).mkdir("kept"));
        QFile old(dir.filePath("kept/report.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
        old.close();
        QVERIFY(QFile::link("kept/report.txt", dir.filePath("link.txt")));
        const Run r = run({"--report", "25.05.1983", "--output", dir.filePath("link.txt")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(typeOf(dir.filePath("link.txt")), mode_t(S_IFLNK));
        QCOMPARE(QFileInfo(dir.filePath("link.txt")).symLinkTarget(), dir.filePath("kept/report.txt"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(old.readAll().startsWith("Дата рождения 25.05.1983\n"));
        QCOMPARE(filesIn(dir.filePath("kept")), QStringList {"report.txt"});
    }

    // Файл → Отчёт… (Ctrl+R) can be chosen in the Computed state only.
    void reportItemFollowsTheState()
    {
        openWindows();
        QCOMPARE(reportItem()->text(), "Отчёт…");
        QVERIFY(find<QMenu>("BtmFile")->actions().contains(reportItem()));
        QVERIFY(!reportItem()->isEnabled());
        pressCtrlR();
        QVERIFY(!reportWindow());

        // A date that fails leaves it disabled.
        auto *date = find<DateEdit>("Date");
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
        QCOMPARE(boxes->texts, QStringList {"' ' is not a valid integer value."});
        QVERIFY(!reportItem()->isEnabled());

        make("25051983");
        QVERIFY(reportItem()->isEnabled());
        pressCtrlR();
        QVERIFY(reportWindow() && reportWindow()->isVisible());

        QTest::mouseClick(find<QPushButton>("New"), Qt::LeftButton);
        QVERIFY(!reportItem()->isEnabled());
    }

    // The window shows the report of the date the grid was worked out from,
    // even when the date field has been edited since.
    void windowShowsTheComputedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("date");
        QTest::newRow("25.05.1983") << "25051983"
                                    << "25.05.1983";
        QTest::newRow("40.01.2000") << "40012000"
                                    << "40.01.2000";
        QTest::newRow("99.89.9999") << "99899999"
                                    << "99.89.9999";
    }
    void windowShowsTheComputedDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, date);
        openWindows();
        make(typed);
        typeDate("01012000");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();
        QVERIFY(report && report->isVisible());
        QVERIFY(report->windowTitle().contains(date));
        auto *browser = report->findChild<QTextBrowser *>("ShowReport");
        QCOMPARE(browser->document(), report->report().document());
        checkTextReport(report->report().toText(), date);
        QVERIFY(browser->toPlainText().contains(date));
        QVERIFY(!browser->toPlainText().contains("01.01.2000"));
        QVERIFY(boxes->texts.isEmpty());

        // Opened again for the same date: the report made is shown again.
        const ReportDocument *made = &report->report();
        report->hide();
        reportItem()->trigger();
        QCOMPARE(&report->report(), made);

        // Opened again for another date: the same window, the new report.
        QTest::mouseClick(find<QPushButton>("New"), Qt::LeftButton);
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
        reportItem()->trigger();
        QCOMPARE(w->mainWindow.findChildren<ReportWindow *>().size(), 1);
        checkTextReport(report->report().toText(), "01.01.2000");
    }

    // The window opens centred over the main window, whole on the screen's
    // free area, frame included, and no larger than that area: the test
    // screen is 800 x 800, and 400 x 400 at 200 % (tst_report_scaled).
    void windowOnTheScreen()
    {
        openWindows();
        make("25051983");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        const QRect available = report->screen()->availableGeometry(), outer = report->frameGeometry();
        // Never narrower than its buttons need, which the 400-wide screen is.
        const QRect allowed = available.adjusted(0, 0, std::max(0, outer.width() - available.width()), 0);
        QVERIFY2(allowed.contains(outer), qPrintable(QDebug::toString(outer)));
        QCOMPARE(outer.height(), std::min(available.height(), 700 + outer.height() - report->height()));
        if (outer.width() < available.width())
            QCOMPARE(outer.center().x(), w->mainWindow.frameGeometry().center().x());
    }

    // The name set for the report heads it; the field changes it as it is typed.
    void nameField()
    {
        openWindows();
        make("25051983");
        w->mainWindow.setReportName("Иван Петров");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();
        auto *name = report->findChild<QLineEdit *>("Name");
        QCOMPARE(name->text(), "Иван Петров");
        QCOMPARE(report->report().toText().split('\n')[2], "Имя: Иван Петров");

        name->selectAll();
        QTest::keyClicks(name, "Anna K.");
        QCOMPARE(report->report().toText().split('\n')[2], "Имя: Anna K.");
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QVERIFY(!report->report().toText().contains("Имя:"));

        // Opened again for the same date with another name: that name heads it.
        report->hide();
        w->mainWindow.setReportName("Пётр Сидоров");
        reportItem()->trigger();
        QCOMPARE(name->text(), "Пётр Сидоров");
        QCOMPARE(report->report().toText().split('\n')[2], "Имя: Пётр Сидоров");
    }

    // The save dialog suggests the user's documents folder, or the home
    // folder in a home that has none.
    void suggestedPath_data()
    {
        QTest::addColumn<bool>("documentsFolder");
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }
    void suggestedPath()
    {
        QFETCH(bool, documentsFolder);
        const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
        const bool configSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            configSet ? void(qputenv("XDG_CONFIG_HOME", config)) : void(qunsetenv("XDG_CONFIG_HOME"));
        });
        const QString newHome = dir.filePath("home");
        QVERIFY(QDir().mkpath(newHome));
        qputenv("HOME", QFile::encodeName(newHome));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(newHome + "/.config"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(documents, newHome + "/Documents");
        if (documentsFolder)
            QVERIFY(QDir().mkpath(documents));
        const QString folder = documentsFolder ? documents : newHome;

        openWindows();
        make("25051983");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();
        QCOMPARE(report->suggestedPath(ReportDocument::Format::Pdf), folder + "/tessarion-25.05.1983.pdf");
        QCOMPARE(report->suggestedPath(ReportDocument::Format::Html), folder + "/tessarion-25.05.1983.html");
    }

    // Saving: PDF and HTML, and a place that cannot be written named in the
    // error box, leaving no file.
    void savingFromTheWindow()
    {
        openWindows();
        make("25051983");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();
        QVERIFY(report->saveTo(dir.filePath("report.pdf"), ReportDocument::Format::Pdf));
        QFile pdf(dir.filePath("report.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(report->saveTo(dir.filePath("report.html"), ReportDocument::Format::Html));
        QTextDocument html;
        QFile htmlFile(dir.filePath("report.html"));
        QVERIFY(htmlFile.open(QIODevice::ReadOnly));
        html.setHtml(QString::fromUtf8(htmlFile.readAll()));
        QCOMPARE(flattened(html.toPlainText()), flattened(report->report().document()->toPlainText()));
        QVERIFY(boxes->texts.isEmpty());

        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString unwritable = dir.filePath("blocker/report.pdf");
        QVERIFY(!report->saveTo(unwritable, ReportDocument::Format::Pdf));
        QCOMPARE(boxes->texts.size(), 1);
        QVERIFY2(boxes->texts.first().startsWith("Не удалось сохранить отчёт в файл «" + unwritable + "»"),
                 qPrintable(boxes->texts.first()));
        QCOMPARE(filesIn(dir.path()), QStringList({"blocker", "report.html", "report.pdf"}));
    }

    // A save from the window that cannot be made whole: the error box names
    // the file and the reason, and what was there stays as it was.
    void savingFromTheWindowFails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo.pdf"
                                    << "это именованный канал, а не обычный файл";
        // Writes stop 4 KiB into the file, as on a disk that fills up.
        QTest::newRow("file size limit") << "report.pdf"
                                         << "файл больше, чем разрешено";
    }
    void savingFromTheWindowFails()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const QString path = dir.filePath(file);
        const bool pipe = QTest::currentDataTag() == QLatin1String("named pipe");
        if (pipe) {
            QVERIFY(makeFifo(path));
        } else {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        openWindows();
        make("25051983");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();

        rlimit limit = {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &limit) == 0);
        const rlimit unlimited = limit;
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        if (!pipe) {
            std::signal(SIGXFSZ, SIG_IGN);
            limit.rlim_cur = 4096;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        }
        QVERIFY(!report->saveTo(path, ReportDocument::Format::Pdf));
        QCOMPARE(boxes->texts, QStringList {"Не удалось сохранить отчёт в файл «" + path + "» (" + reason + ")."});
        QCOMPARE(filesIn(dir.path()), QStringList {file});
        if (pipe) {
            QCOMPARE(typeOf(path), mode_t(S_IFIFO));
        } else {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), "old");
        }
    }

    // A flush that fails when the window saves: the error box names the
    // file and the reason, the file that was there keeps its bytes, and no
    // other file is left.
    void savingFromTheWindowFlushFails_data() { flushFailures(); }
    void savingFromTheWindowFlushFails()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        const QString path = dir.filePath("report.pdf");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        openWindows();
        make("25051983");
        reportItem()->trigger();
        ReportWindow *report = reportWindow();

        failFlushesWith(error);
        const bool saved = report->saveTo(path, ReportDocument::Format::Pdf);
        failFlushesWith(0);
        QVERIFY(!saved);
        QCOMPARE(boxes->texts, QStringList {"Не удалось сохранить отчёт в файл «" + path + "» (" + reason + ")."});
        QCOMPARE(filesIn(dir.path()), QStringList {"report.pdf"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), "old");
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
