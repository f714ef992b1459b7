// The card index window, the person dialog and the main window's use of
// them, each test on a file of its own in a temporary folder.
#include "BoxWatcher.h"
#include "PeopleFixture.h"
#include "app/Application.h"
#include "people/PeopleCsvWriter.h"
#include "people/PeopleModel.h"
#include "people/PeopleStore.h"
#include "people/PersonRules.h"
#include "ui/CardIndexWindow.h"
#include "ui/DateEdit.h"
#include "ui/ErrorBox.h"
#include "ui/PersonDialog.h"
#include "ui/ReportWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QStandardPaths>

#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Person)

namespace {

// Types `text` as a keyboard would, into whatever has the focus in
// `widget`'s window (QTest::keyClicks sends Latin-1 only).
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QList<Person> withoutIds(QList<Person> people)
{
    for (Person &p : people)
        p.id = 0;
    return people;
}

const QList<Person> &neighbours()
{
    static const QList<Person> people = {
        {0, "Иванов Пётр", "25.05.1983", "сосед"},
        {0, "ёлкин", "29.02.1996", ""},
        {0, "Петрова Анна", "05.01.2000", "коллега Ивана"},
        {0, "Smith John", "31.01.2000", ""},
        {0, "Ежов", "31.12.9999", "Ёлка во дворе"},
        {0, "анна", "01.01.1983", ""},
        {0, "Жуков", "12.12.1912", ""},
    };
    return people;
}

// Records the focus events told to assistive tools while it lives (Qt sends
// them only while it speaks to one): each names what was said to have the
// keyboard and, when that was not what had it, what did.
class FocusEvents
{
public:
    FocusEvents()
    {
        recording = this;
        QAccessible::installUpdateHandler(&record);
    }
    ~FocusEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        recording = nullptr;
    }
    FocusEvents(const FocusEvents &) = delete;
    FocusEvents &operator=(const FocusEvents &) = delete;

    // "name", or "name, while X had the keyboard" for a stray one.
    QStringList told;
    // Those of the stray ones.
    QStringList strays() const { return told.filter(QStringLiteral(", while ")); }
    // "name: description" of each description told anew.
    QStringList described;

private:
    static void record(QAccessibleEvent *event)
    {
        if (recording && event->type() == QAccessible::DescriptionChanged) {
            QAccessibleInterface *changed = event->accessibleInterface();
            recording->described << changed->text(QAccessible::Name) + QStringLiteral(": ")
                                        + changed->text(QAccessible::Description);
        }
        if (!recording || event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface *said = event->accessibleInterface();
        QString line = said ? said->text(QAccessible::Name) : QStringLiteral("(nothing)");
        QWidget *keyboard = QApplication::focusWidget();
        if (event->object() != keyboard) {
            QAccessibleInterface *having = keyboard ? QAccessible::queryAccessibleInterface(keyboard) : nullptr;
            line += QStringLiteral(", while %1 had the keyboard")
                        .arg(having ? having->text(QAccessible::Name) : QStringLiteral("nothing"));
        }
        recording->told << line;
    }

    static inline FocusEvents *recording = nullptr;
};

} // namespace

class TestCardIndexWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CardIndexWindow> window;
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<QObject> pending; // owns the answers to dialogs still to come

    // The card index where the program keeps it, with the user's data folder in the test's folder.
    QString path() const { return dir->filePath("tessarion/people.sqlite"); }
    QString folder() const { return dir->filePath("tessarion"); }

    // What the card index's folder holds: each name, and for a file its
    // bytes' checksum and its time of change. A log's index ("-shm") is
    // shared memory that any reader may write: only its name counts.
    QStringList folderState() const
    {
        QStringList state;
        const QFileInfoList entries = QDir(folder()).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            QString line = entry.fileName();
            if (entry.isFile() && !entry.isSymLink() && !line.endsWith("-shm")) {
                line += QStringLiteral(" %1 %2").arg(
                    QString::fromLatin1(
                        QCryptographicHash::hash(contents(entry.filePath()), QCryptographicHash::Md5).toHex()),
                    entry.lastModified().toString(Qt::ISODateWithMs));
            }
            state << line;
        }
        return state;
    }

    // Runs the current test, its row included, again in a process of an
    // ordinary user: root may write wherever it likes, whatever the
    // permissions say. That process keeps its files in a folder of its own.
    void runAsOrdinaryUser()
    {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("setpriv is missing: it runs this test as an ordinary user");
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(::chown(QFile::encodeName(home.path()).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"TMPDIR", "HOME"})
            environment.insert(name, home.path());
        environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        QString test = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            test += ':' + QString::fromUtf8(QTest::currentDataTag());
        QProcess user;
        user.setProcessEnvironment(environment);
        user.setProcessChannelMode(QProcess::MergedChannels);
        user.start(setpriv, {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                             QCoreApplication::applicationFilePath(), test});
        QVERIFY2(user.waitForFinished(120000), "the test as an ordinary user did not finish");
        const QByteArray output = user.readAll();
        QVERIFY2(user.exitStatus() == QProcess::NormalExit && user.exitCode() == 0, output.constData());
        if (output.contains("\nSKIP "))
            QSKIP(output.constData());
    }

    // The dialogs other than message boxes `action` opens, each cancelled.
    static int dialogsOpenedBy(const std::function<void()> &action)
    {
        int opened = 0;
        QTimer closer;
        closer.callOnTimeout([&opened] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<QMessageBox *>(dialog)) {
                ++opened;
                dialog->reject();
            }
        });
        closer.start(5);
        action();
        return opened;
    }

    void seed(const QList<Person> &people)
    {
        PeopleStore store(path());
        for (const Person &p : people)
            store.add(p);
    }

    QList<Person> stored() { return PeopleStore(path()).all(); }

    // A table of `rows` people named `name` and a number, all born on
    // `date`, written as many.csv in the test's folder; its path.
    QString writeMany(int rows, const QString &name, const QString &date)
    {
        QList<Person> many;
        for (int i = 0; i < rows; ++i)
            many.append({0, QStringLiteral("%1 %2").arg(name).arg(i), date, ""});
        const QString file = dir->filePath("many.csv");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(PeopleCsv::write(many)) < 0)
            qFatal("many.csv cannot be written");
        return file;
    }

    // Puts `person` into the index as it stands, as an older version of the
    // program, or another program, may have kept them.
    void seedAsItStands(const Person &person)
    {
        PeopleStore(path()).all();
        RawFile raw(path());
        QSqlQuery query(QSqlDatabase::database(raw.connectionName(), false));
        QVERIFY(query.prepare("INSERT INTO person (name, birth_date, note, name_key) VALUES (?, ?, ?, ?)"));
        for (const QString &value : {person.name, person.date, person.note, PeopleStore::folded(person.name)})
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // Opens the window on the file and waits until everyone is read in.
    void showWindow()
    {
        window = std::make_unique<CardIndexWindow>(nullptr, path());
        QVERIFY(window->showIndex());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY(!window->isLoading());
    }

    template<class T = QWidget>
    static T *control(const QWidget *form, const char *name)
    {
        T *widget = form->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit *searchField() const { return control<QLineEdit>(window.get(), "Search"); }
    QTableView *list() const { return control<QTableView>(window.get(), "List"); }

    // Makes the window active again after a dialog over it has closed.
    void reactivate()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    QStringList listed() const
    {
        QStringList n;
        for (int row = 0; row < window->model().rowCount(); ++row)
            n << window->model().person(row).name;
        return n;
    }
    QString chosen() const
    {
        const QModelIndex index = list()->currentIndex();
        return index.isValid() ? window->model().person(index.row()).name : QString();
    }

    // Runs `answer` on the next modal dialog once it is shown, a progress
    // dialog aside; a dialog the answer leaves open is then cancelled, and
    // `stayedOpen` says so.
    void whenDialog(std::function<void(QDialog *)> answer, bool *stayedOpen = nullptr)
    {
        const QPointer<QWidget> open = QApplication::activeModalWidget();
        auto *poll = new QTimer(pending.get());
        poll->callOnTimeout([poll, open, answer = std::move(answer), stayedOpen] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == open || qobject_cast<QProgressDialog *>(dialog))
                return;
            poll->stop();
            poll->deleteLater();
            dialog->activateWindow();
            if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
                qWarning("the dialog is not active");
            answer(dialog);
            if (stayedOpen)
                *stayedOpen = dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
        poll->start(5);
    }

    // Fills the person dialog, the name and the note, then the date as digits
    // ("_" is a digit typed and then deleted), and presses Enter in the last
    // field typed into: Enter in the date field has the field report a blank
    // itself. With no digits the date is left as it is, unvisited.
    static void fillPerson(QDialog *dialog, const QString &name, const QString &dateDigits, const QString &note)
    {
        QLineEdit *last = nullptr;
        for (const auto &[field, text] : {std::pair {"Name", name}, std::pair {"Note", note}}) {
            last = control<QLineEdit>(dialog, field);
            last->setFocus();
            last->clear();
            type(last, text);
        }
        auto *date = control<DateEdit>(dialog, "Date");
        if (!dateDigits.isEmpty()) {
            last = date;
            date->setFocus();
            date->selectAll();
            type(date, QString(dateDigits).replace('_', '0'));
            for (int i = 0; i < dateDigits.size(); ++i) {
                if (dateDigits[i] == '_') {
                    date->setCursorPosition(i + (i >= 2 ? 1 : 0) + (i >= 4 ? 1 : 0)); // past the dots
                    QTest::keyClick(date, Qt::Key_Delete);
                }
            }
        }
        QTest::keyClick(last, Qt::Key_Return);
        QTRY_VERIFY(!date->isRejectingInput());
    }

    // The main window, its card index in the test's folder (the user's data
    // folder, as the program finds it, is made to point there).
    std::unique_ptr<Application> program;

    void startProgram()
    {
        qputenv("XDG_DATA_HOME", dir->path().toLocal8Bit());
        QCOMPARE(PeopleStore::defaultPath(), path());
        program = std::make_unique<Application>();
        program->mainWindow.show();
        program->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&program->mainWindow));
    }

    // What the main window shows: the date, the cells, the two numbers and
    // the buttons that can be pressed.
    QStringList screen() const
    {
        const MainWindow &main = program->mainWindow;
        QStringList s {control<DateEdit>(&main, "Date")->dateText()};
        for (int d = 1; d <= 9; ++d)
            s << control<QLabel>(&main, qPrintable(QStringLiteral("Number%1").arg(d)))->text();
        s << control<QLabel>(&main, "NDoom")->text() << control<QLabel>(&main, "NBirth")->text();
        for (const char *button : {"Make", "New", "BtmSt1"})
            s << QString::fromLatin1(button) + (control<QWidget>(&main, button)->isEnabled() ? "+" : "-");
        return s;
    }

    void makeWith(const QString &digits)
    {
        auto *date = control<DateEdit>(&program->mainWindow, "Date");
        date->setFocus();
        date->selectAll();
        type(date, digits);
        QTest::mouseClick(control<QPushButton>(&program->mainWindow, "Make"), Qt::LeftButton);
    }

    // The name in the report window, opened from the main window's menu.
    QString reportName()
    {
        program->mainWindow.findChild<QAction *>("BtmReport")->trigger();
        auto *report = program->mainWindow.findChild<ReportWindow *>();
        if (!report)
            return "(no report)";
        report->hide();
        return control<QLineEdit>(report, "Name")->text();
    }

    void pressInMain(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        program->mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program->mainWindow));
        QTest::keyClick(&program->mainWindow, Qt::Key(key), modifiers);
    }

private slots:
    void initTestCase() { Application::setUp(*qApp); }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir(dir->path()).mkpath("tessarion"));
        boxes = std::make_unique<BoxWatcher>();
        pending = std::make_unique<QObject>();
    }

    void cleanup()
    {
        pending.reset();
        window.reset();
        program.reset();
        boxes.reset();
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir.reset();
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QString>("message");
        const QString corrupt =
            "Файл картотеки «%1» повреждён или не является базой данных. Программа его не изменяет.";
        const QString newer = "Картотека «%1» записана более новой версией программы. Эта версия её не открывает и не "
                              "изменяет.";
        const QString foreign = "Файл «%1» не является картотекой. Программа его не изменяет.";
        const QString notAFile = "Картотекой может быть только обычный файл, а «%1» — ";
        QTest::newRow("random bytes") << "random" << 0 << false << corrupt;
        for (const bool wal : {false, true}) {
            const char *mode = wal ? ", write-ahead log" : "";
            for (const int version : {1, 0, -3, 7}) {
                QTest::addRow("another program's database, version %d%s", version, mode)
                    << "foreign" << version << wal << foreign;
            }
            QTest::addRow("a table person not this program's, version 1%s", mode)
                << "other person" << 1 << wal << foreign;
            QTest::addRow("newer version%s", mode) << "newer" << PeopleStore::SchemaVersion + 1 << wal << newer;
        }
        // Its program has it open, with changes still in the log; or it
        // stopped without closing the file, leaving them there.
        QTest::newRow("another program's database in use") << "foreign, in use" << 1 << true << foreign;
        QTest::newRow("newer version in use") << "newer, in use" << PeopleStore::SchemaVersion + 1 << true << newer;
        QTest::newRow("another program's database left open") << "foreign, left open" << 1 << true << foreign;
        QTest::newRow("newer version left open")
            << "newer, left open" << PeopleStore::SchemaVersion + 1 << true << newer;
        QTest::newRow("a folder") << "folder" << 0 << false << notAFile + "папка.";
        QTest::newRow("a link to /dev/null")
            << "link to /dev/null" << 0 << false << notAFile + "ссылка на устройство «/dev/null».";
        QTest::newRow("a named pipe") << "pipe" << 0 << false << notAFile + "именованный канал.";
        QTest::newRow("a link to nowhere")
            << "link to nowhere" << 0 << false << notAFile + "ссылка на «%2», которого нет.";
        QTest::newRow("read-only folder, no file yet")
            << "read-only, missing" << 0 << false << "Нет права записи в файл картотеки «%1» или в его папку.";
        QTest::newRow("unreadable file") << "unreadable" << 0 << false << "Нет права чтения файла картотеки «%1».";
    }

    // A file that is not a card index of this program, of this version or an
    // older one, gives one message naming it, and nothing changes: its bytes
    // and time of change stay, no file is made beside it or where a link
    // leads, and another program using it keeps its log.
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, version);
        QFETCH(bool, wal);
        QFETCH(QString, message);
        if ((kind.startsWith("read-only") || kind == "unreadable") && ::geteuid() == 0)
            return runAsOrdinaryUser();
        const QString file = path();
        const QString elsewhere = dir->filePath("elsewhere/people.sqlite");
        std::unique_ptr<RawFile> user; // the other program, while it uses the file
        int pipe = -1;
        const auto closePipe = qScopeGuard([&pipe] {
            if (pipe >= 0)
                ::close(pipe);
        });
        if (kind == "random") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes(8192, '\0');
            QRandomGenerator(13).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            f.write(bytes);
        } else if (kind.startsWith("foreign") || kind.startsWith("newer") || kind == "other person") {
            const bool leftOpen = kind.endsWith("left open");
            const QString made = leftOpen ? dir->filePath("made.sqlite") : file;
            auto raw = std::make_unique<RawFile>(made);
            if (wal)
                QCOMPARE(raw->single("PRAGMA journal_mode = WAL").toString(), "wal");
            if (kind.startsWith("foreign"))
                QVERIFY(raw->exec("CREATE TABLE invoices (number INTEGER, total REAL)"));
            else if (kind == "other person")
                QVERIFY(raw->exec("CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT)"));
            else
                QVERIFY(raw->exec("CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT NOT NULL, phone TEXT)"));
            QVERIFY(raw->exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
            if (kind.endsWith("in use") || leftOpen) {
                QVERIFY(raw->exec("PRAGMA wal_autocheckpoint = 0"));
                QVERIFY(raw->exec(kind.startsWith("foreign") ? "INSERT INTO invoices VALUES (1, 99.5)"
                                                             : "INSERT INTO person (name) VALUES ('Иванов')"));
                QVERIFY(QFileInfo(made + "-wal").size() > 0);
            }
            // The files as a program stopped in the middle leaves them.
            for (const char *side : {"", "-wal", "-shm"}) {
                if (leftOpen)
                    QVERIFY(QFile::copy(made + side, file + side));
            }
            if (kind.endsWith("in use"))
                user = std::move(raw);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(file));
        } else if (kind == "link to /dev/null") {
            QVERIFY(QFile::link("/dev/null", file));
        } else if (kind == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
            // Held open at both ends, so that nothing opening it can wait for ever.
            pipe = ::open(QFile::encodeName(file).constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(pipe >= 0);
        } else if (kind == "link to nowhere") {
            QVERIFY(QFile::link(elsewhere, file));
        } else if (kind == "read-only, missing") {
            QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(!QFile(folder() + "/probe").open(QIODevice::WriteOnly), "the folder is writable");
        } else if (kind == "unreadable") {
            seed(neighbours());
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        }
        const QStringList before = folderState();
        const QStringList devices = QDir("/dev").entryList({"null*"}, QDir::AllEntries | QDir::System);
        // What a fault made beside /dev/null goes when the test ends.
        const auto tidyDevices = qScopeGuard([&devices] {
            for (const QString &name : QDir("/dev").entryList({"null-*"}, QDir::Files | QDir::System)) {
                if (!devices.contains(name))
                    QFile::remove("/dev/" + name);
            }
        });
        const QString expected = QString(message).replace("%1", shownPath(file)).replace("%2", shownPath(elsewhere));

        try {
            PeopleStore store(file, 200);
            QFAIL("the file was opened");
        } catch (const PeopleError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), expected);
        }
        // The window says so once and stays closed.
        {
            CardIndexWindow cards(nullptr, file);
            QVERIFY(!cards.showIndex());
            QCOMPARE(boxes->texts, QStringList {expected});
            QVERIFY(!cards.isVisible());
        }
        QCOMPARE(folderState(), before);
        QCOMPARE(QDir("/dev").entryList({"null*"}, QDir::AllEntries | QDir::System), devices);
        QVERIFY(!QFileInfo::exists(dir->filePath("elsewhere")));
        if (user)
            QCOMPARE(user->single("SELECT count(*) FROM sqlite_master").toInt(), 1);
    }

    // A file of no bytes, what a first start stopped before it wrote
    // anything leaves, is an empty database to SQLite: it becomes a new
    // card index.
    void fileOfNoBytes()
    {
        QFile empty(path());
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        showWindow();
        QCOMPARE(listed(), QStringList());
        whenDialog([](QDialog *dialog) { fillPerson(dialog, "Иванов", "25051983", ""); });
        QTest::keyClick(searchField(), Qt::Key_Insert);
        QCOMPARE(listed(), QStringList {"Иванов"});
        QCOMPARE(boxes->texts, QStringList());
        window.reset();
        RawFile raw(path());
        QCOMPARE(raw.single("PRAGMA user_version").toInt(), PeopleStore::SchemaVersion);
        QCOMPARE(raw.single("PRAGMA journal_mode").toString(), "wal");
    }

    void readOnlyIndex_data()
    {
        QTest::addColumn<QString>("locked");
        QTest::addColumn<bool>("empty");
        QTest::newRow("read-only file") << "file" << false;
        QTest::newRow("read-only folder") << "folder" << false;
        QTest::newRow("read-only file of no bytes") << "file" << true;
    }

    // A card index that cannot be written, a read-only file in write-ahead
    // logging (as it always is when closed) or a read-only folder: the
    // people are shown, the window says once that they cannot be changed and
    // offers no change, Ctrl+S says so before anything is typed, and no file
    // is made beside the index. Made writable again, it is used as usual.
    void readOnlyIndex()
    {
        if (::geteuid() == 0)
            return runAsOrdinaryUser();
        QFETCH(QString, locked);
        QFETCH(bool, empty);
        QStringList people;
        if (empty) {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            seed(neighbours());
            people = names(stored());
        }
        const QString lockedPath = locked == "folder" ? folder() : path();
        const QFile::Permissions writable = QFile::permissions(lockedPath);
        QVERIFY(QFile::setPermissions(
            lockedPath, writable & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther)));
        const QStringList before = folderState();
        const QString readOnly = QStringLiteral("Картотека «%1» открыта только для чтения: нет права записи в её файл "
                                                "или в его папку.")
                                     .arg(shownPath(path()));

        showWindow();
        QCOMPARE(listed(), people);
        QCOMPARE(boxes->texts, QStringList {readOnly + " Добавлять, изменять и удалять людей в ней нельзя."});
        QCOMPARE(window->windowTitle(), "Картотека (только чтение)");
        for (const char *button : {"BtmAdd", "BtmEdit", "BtmDelete"})
            QVERIFY2(!control(window.get(), button)->isEnabled(), button);
        QCOMPARE(control(window.get(), "BtmOpen")->isEnabled(), !empty);
        // Exporting reads only; importing and the copy are refused.
        QVERIFY(control<QAction>(window.get(), "ActExport")->isEnabled());
        QVERIFY(!control<QAction>(window.get(), "ActImport")->isEnabled());
        QVERIFY(!control<QAction>(window.get(), "ActCopy")->isEnabled());
        QVERIFY(window->exportTo(dir->filePath("read-only.csv")));
        QCOMPARE(contents(dir->filePath("read-only.csv")), PeopleCsv::write(PeopleStore(path()).all()));
        const int opened = dialogsOpenedBy([this] {
            QTest::keyClick(searchField(), Qt::Key_Insert);
            QTest::keyClick(searchField(), Qt::Key_F2);
            list()->setFocus();
            QTest::keyClick(list(), Qt::Key_Delete);
        });
        QCOMPARE(opened, 0);
        // Once, not at each opening.
        QTest::keyClick(list(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(window->showIndex());
        QCOMPARE(boxes->texts.size(), 1);
        QCOMPARE(folderState(), before);

        startProgram();
        makeWith("25051983");
        QCOMPARE(dialogsOpenedBy([this] { pressInMain(Qt::Key_S); }), 0);
        QCOMPARE(boxes->texts.size(), 2);
        QCOMPARE(boxes->texts[1], readOnly + " Сохранить в неё дату нельзя.");
        program.reset();
        QCOMPARE(names(stored()), people);
        QCOMPARE(folderState(), before);

        QVERIFY(QFile::setPermissions(lockedPath, writable));
        QVERIFY(window->showIndex());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(window->windowTitle(), "Картотека");
        QVERIFY(control(window.get(), "BtmAdd")->isEnabled());
        whenDialog([](QDialog *dialog) { fillPerson(dialog, "Сидоров", "01021990", ""); });
        QTest::keyClick(searchField(), Qt::Key_Insert);
        QCOMPARE(boxes->texts.size(), 2);
        window.reset();
        QVERIFY(names(stored()).contains("Сидоров"));
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList {"people.sqlite"});
    }

    void writerHoldsTheLock_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("add") << "add";
        QTest::newRow("edit") << "edit";
        QTest::newRow("save a date from the main window") << "save";
    }

    // Another program in the middle of a change: the window lists everyone
    // without waiting for it; a change waits a moment, not seconds, and is
    // refused as busy, the dialog keeping what was typed to be saved once
    // the other program is done.
    void writerHoldsTheLock()
    {
        QFETCH(QString, action);
        seed(neighbours());
        QProcess writer;
        writer.start(PEOPLE_WRITER, {path(), "--hold"});
        QVERIFY(writer.waitForReadyRead(10000));
        QCOMPARE(writer.readLine(), "holding\n");

        showWindow();
        QCOMPARE(listed().size(), neighbours().size());
        QVERIFY(boxes->texts.isEmpty());
        type(searchField(), "иванов");
        QCOMPARE(chosen(), "Иванов Пётр");
        if (action == "save") {
            startProgram();
            makeWith("01021990");
        }

        qint64 waited = -1;
        QStringList keptAfterBusy;
        bool stayedOpen = true;
        whenDialog(
            [&](QDialog *dialog) {
                QElapsedTimer timer;
                timer.start();
                // The date saved from the main window is the one calculated there.
                fillPerson(dialog, "Иванов Олег", action == "save" ? "" : "01021990", "брат");
                waited = timer.elapsed();
                if (dialog->isVisible()) {
                    keptAfterBusy << control<QLineEdit>(dialog, "Name")->text()
                                  << control<DateEdit>(dialog, "Date")->dateText()
                                  << control<QLineEdit>(dialog, "Note")->text();
                }
                writer.closeWriteChannel();
                QVERIFY(writer.waitForFinished(10000));
                QTest::keyClick(control<QLineEdit>(dialog, "Note"), Qt::Key_Return);
            },
            &stayedOpen);
        if (action == "save") {
            pressInMain(Qt::Key_S);
        } else {
            QTest::keyClick(searchField(), action == "add" ? Qt::Key_Insert : Qt::Key_F2);
        }

        QCOMPARE(boxes->texts, QStringList {QStringLiteral("Картотека «%1» занята другой программой. Попробуйте ещё "
                                                           "раз, когда она закончит.")
                                                .arg(shownPath(path()))});
        QCOMPARE(keptAfterBusy, (QStringList {"Иванов Олег", "01.02.1990", "брат"}));
        QVERIFY2(waited < 2000, qPrintable(QString("the window waited %1 ms").arg(waited)));
        QVERIFY(!stayedOpen);
        QCOMPARE(writer.exitCode(), 0);
        const QList<Person> after = stored();
        QCOMPARE(after.size(), neighbours().size() + (action == "edit" ? 0 : 1));
        QVERIFY(std::any_of(after.begin(), after.end(), [](const Person &p) {
            return p.name == "Иванов Олег" && p.date == "01.02.1990" && p.note == "брат";
        }));
        if (action != "save")
            QCOMPARE(chosen(), "Иванов Олег");
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("chosenAfter");
        const QStringList everyone {"Smith John", "анна", "Ежов", "ёлкин", "Жуков", "Иванов Пётр", "Петрова Анна"};
        // By name, letter case aside, ё between е and ж; Latin first.
        QTest::newRow("nothing typed") << "" << 0 << everyone << "Smith John";
        QTest::newRow("small letters find a capital")
            << "иван" << 0 << QStringList {"Иванов Пётр", "Петрова Анна"} << "Иванов Пётр";
        QTest::newRow("capitals find small letters")
            << "ИВАН" << 0 << QStringList {"Иванов Пётр", "Петрова Анна"} << "Иванов Пётр";
        QTest::newRow("Ё finds ё") << "ЁЛКИН" << 0 << QStringList {"ёлкин"} << "ёлкин";
        QTest::newRow("е finds ё") << "елк" << 0 << QStringList {"Ежов", "ёлкин"} << "Ежов";
        QTest::newRow("ё finds е") << "ёжов" << 0 << QStringList {"Ежов"} << "Ежов";
        QTest::newRow("Latin") << "SMITH j" << 0 << QStringList {"Smith John"} << "Smith John";
        QTest::newRow("a year") << "1983" << 0 << QStringList {"анна", "Иванов Пётр"} << "анна";
        QTest::newRow("a note") << "сосед" << 0 << QStringList {"Иванов Пётр"} << "Иванов Пётр";
        QTest::newRow("no one") << "иванx" << 0 << QStringList {} << "";
        QTest::newRow("spaces around and doubled")
            << "  иванов   пётр " << 0 << QStringList {"Иванов Пётр"} << "Иванов Пётр";
        QTest::newRow("a letter taken back widens the search")
            << "иванx" << 1 << QStringList {"Иванов Пётр", "Петрова Анна"} << "Иванов Пётр";
        // The one chosen stays chosen while listed.
        QTest::newRow("all taken back") << "ёж" << 2 << everyone << "Ежов";
    }

    // The list narrows as one types; the first one listed is chosen.
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(QStringList, expected);
        QFETCH(QString, chosenAfter);
        seed(neighbours());
        showWindow();
        QCOMPARE(QApplication::focusWidget(), searchField());
        type(searchField(), typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(searchField(), Qt::Key_Backspace);
        QCOMPARE(listed(), expected);
        QCOMPARE(chosen(), chosenAfter);
        QCOMPARE(control<QPushButton>(window.get(), "BtmOpen")->isEnabled(), !expected.isEmpty());
    }

    // More people than one page: all are read in, in order, none twice, the
    // pages splitting runs of one name; a search typed while they are still
    // being read in covers those read later.
    void manyPeople()
    {
        QList<Person> people;
        for (int i = 0; i < 2500; ++i)
            people.append({0, QStringLiteral("Человек %1").arg(i % 7), "25.05.1983", QString::number(i)});
        seed(people);
        const QList<Person> all = stored();
        QCOMPARE(all.size(), 2500);

        window = std::make_unique<CardIndexWindow>(nullptr, path());
        QVERIFY(window->showIndex());
        QVERIFY(window->isLoading());
        type(searchField(), "человек 3");
        QTRY_VERIFY(!window->isLoading());
        QCOMPARE(window->model().rowCount(), 357);
        for (int row = 0; row < window->model().rowCount(); ++row)
            QCOMPARE(window->model().person(row).name, "Человек 3");

        searchField()->clear();
        QCOMPARE(window->model().rowCount(), all.size());
        for (int row = 0; row < all.size(); ++row)
            QCOMPARE(window->model().person(row), all[row]);
    }

    void addAndEdit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dateDigits");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");
        QTest::addColumn<Person>("expected");
        const auto row = [](const char *title, const char *action, const char *name, const char *dateDigits,
                            const char *note, const QString &error, const Person &expected) {
            QTest::newRow(title) << QString(action) << QString(name) << QString(dateDigits) << QString(note) << error
                                 << expected;
        };
        const QString halfYear = ErrorBox::text(DateEdit::invalidInputMessage());
        const QString noName = "Введите имя.";
        row("add", "add", "Сидоров Олег", "01021990", "брат", "", {0, "Сидоров Олег", "01.02.1990", "брат"});
        row("add without a note", "add", "Орлова", "31121999", "", "", {0, "Орлова", "31.12.1999", ""});
        row("add a date the main window's field takes", "add", "Кто-то", "40012000", "",
            "Даты «40.01.2000» нет в календаре: в январе 31 день.", {});
        row("add 31 February", "add", "Кто-то", "31022000", "",
            "Даты «31.02.2000» нет в календаре: в феврале 2000 года 29 "
            "дней.",
            {});
        row("add the year 0", "add", "Кто-то", "01010000", "",
            "Даты «01.01.0000» нет в календаре: года 0000 нет, годы идут от 0001 до 9999.", {});
        row("add a name spaced otherwise", "add", "  Сидоров   Олег ", "01021990", "  брат ", "",
            {0, "Сидоров Олег", "01.02.1990", "  брат "});
        row("add without a name", "add", "", "01021990", "брат", noName, {});
        row("add with a blank name", "add", "   ", "01021990", "", noName, {});
        row("add with half a year", "add", "Сидоров", "010219", "", halfYear, {});
        row("add with a blank day, read as a 0", "add", "Сидоров", "_1021990", "", "",
            {0, "Сидоров", "01.02.1990", ""});
        row("add with no date", "add", "Сидоров", "", "", halfYear, {});
        row("edit", "edit", "Иванов Павел", "26051983", "", "", {0, "Иванов Павел", "26.05.1983", ""});
        row("edit to a blank name", "edit", "", "26051983", "", noName, {});
        row("edit to half a year", "edit", "Иванов", "26051", "", halfYear, {});
    }

    // Added and changed people are kept as typed and chosen in the list; a
    // missing name or a date the main window would refuse gives the main
    // window's message once, and nothing changes.
    void addAndEdit()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, dateDigits);
        QFETCH(QString, note);
        QFETCH(QString, error);
        QFETCH(Person, expected);
        seed(neighbours());
        const QList<Person> before = stored();
        showWindow();
        type(searchField(), "иванов");
        QCOMPARE(chosen(), "Иванов Пётр");

        bool stayedOpen = false;
        whenDialog(
            [&](QDialog *dialog) {
                if (action == "add")
                    QCOMPARE(control<DateEdit>(dialog, "Date")->dateText(), "  .  .    ");
                fillPerson(dialog, name, dateDigits, note);
            },
            &stayedOpen);
        QTest::keyClick(searchField(), action == "add" ? Qt::Key_Insert : Qt::Key_F2);

        QList<Person> after = stored();
        if (!error.isEmpty()) {
            QCOMPARE(boxes->texts, QStringList {error});
            QVERIFY(stayedOpen);
            QCOMPARE(after, before);
            return;
        }
        QVERIFY(boxes->texts.isEmpty());
        QVERIFY(!stayedOpen);
        QCOMPARE(after.size(), before.size() + (action == "add" ? 1 : 0));
        const auto kept =
            std::find_if(after.begin(), after.end(), [&](const Person &p) { return p.name == expected.name; });
        QVERIFY(kept != after.end());
        expected.id = kept->id;
        QCOMPARE(*kept, expected);
        if (action == "edit")
            QVERIFY(std::none_of(after.begin(), after.end(), [](const Person &p) { return p.name == "Иванов Пётр"; }));
        // The list is read again, the search kept, and the person chosen when listed.
        QCOMPARE(searchField()->text(), "иванов");
        if (PeopleStore::folded(name).contains("иванов"))
            QCOMPARE(chosen(), expected.name);
    }

    // Leaving the date field half-filled reports it there; pressing Save
    // then adds no second message.
    void dialogDateFieldChecksItselfOnLeaving()
    {
        showWindow();
        bool stayedOpen = false;
        whenDialog(
            [this](QDialog *dialog) {
                control<QLineEdit>(dialog, "Name")->setText("Сидоров");
                auto *date = control<DateEdit>(dialog, "Date");
                date->setFocus();
                date->setCursorPosition(0);
                type(date, "0102");
                QVERIFY(date->isModified());
                // Pressed and let go at once, before the field's report comes.
                QPushButton *save = control<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Save);
                QTest::mousePress(save, Qt::LeftButton);
                QTest::mouseRelease(save, Qt::LeftButton);
                QTRY_VERIFY(!boxes->texts.isEmpty() && !date->isRejectingInput());
                QTest::qWait(20);
            },
            &stayedOpen);
        QTest::keyClick(searchField(), Qt::Key_Insert);
        QCOMPARE(boxes->texts, QStringList {ErrorBox::text(DateEdit::invalidInputMessage())});
        QVERIFY(stayedOpen);
        QVERIFY(stored().isEmpty());
    }

    void deletePerson_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("chosenAfter");
        const QStringList everyone {"Smith John", "анна", "Ежов", "ёлкин", "Жуков", "Иванов Пётр", "Петрова Анна"};
        QStringList others = everyone;
        others.removeOne("Ежов");
        QTest::newRow("confirmed") << QMessageBox::Yes << others << "ёлкин";
        QTest::newRow("cancelled") << QMessageBox::Cancel << everyone << "Ежов";
        // Enter keeps the person.
        QTest::newRow("default button") << QMessageBox::NoButton << everyone << "Ежов";
    }

    // Delete asks first, naming the person; the neighbour is chosen after.
    void deletePerson()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, kept);
        QFETCH(QString, chosenAfter);
        seed(neighbours());
        showWindow();
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Down);
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(chosen(), "Ежов");
        boxes->answer = answer;
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(boxes->texts, QStringList {"Удалить «Ежов» из картотеки?"});
        QCOMPARE(names(stored()), kept);
        QCOMPARE(listed(), kept);
        QCOMPARE(chosen(), chosenAfter);
    }

    // A person deleted by another program while being edited here: the
    // change is refused with a message, and the list is read again.
    void editedPersonDeletedElsewhere()
    {
        seed(neighbours());
        showWindow();
        type(searchField(), "ежов");
        whenDialog([this](QDialog *dialog) {
            PeopleStore elsewhere(path());
            elsewhere.remove(window->model().person(0).id);
            fillPerson(dialog, "Ежов Иван", "", "");
        });
        QTest::keyClick(searchField(), Qt::Key_F2);
        QCOMPARE(boxes->texts, QStringList {QStringLiteral("В картотеке «%1» этой записи уже нет: её удалили, пока она "
                                                           "была открыта для изменения.")
                                                .arg(shownPath(path()))});
        QCOMPARE(listed(), QStringList());
        QCOMPARE(stored().size(), neighbours().size() - 1);
    }

    // Delete in the search field takes a letter away and asks nothing.
    void deleteKeyInTheSearchField()
    {
        seed(neighbours());
        showWindow();
        type(searchField(), "ежов");
        QTest::keyClick(searchField(), Qt::Key_Home);
        QTest::keyClick(searchField(), Qt::Key_Delete);
        QCOMPARE(searchField()->text(), "жов");
        QCOMPARE(stored().size(), neighbours().size());
    }

    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("searched");
        QTest::newRow("quotes") << "O'Brien \"Шурик\" `б`"
                                << "'brien \"";
        QTest::newRow("semicolons") << "Петров; Сидоров;; --"
                                    << "; сид";
        QTest::newRow("injection") << "Robert'); DROP TABLE person;--"
                                   << "'); drop table";
        QTest::newRow("LIKE wildcards") << "100% _готов_ \\ [a-z]*"
                                        << "% _";
        QTest::newRow("emoji") << "Мама 👩‍👧 🎂🇷🇺"
                               << "👩‍👧";
        QTest::newRow("control characters") << QString("таб\x01и\x1b[31mнеразрывный\u200bпробел") << "\x01и\x1b";
        QString longName;
        while (longName.size() < PersonRules::LongestName)
            longName += QStringLiteral("Я'\"; DROP TABLE person;🙂");
        longName.truncate(PersonRules::LongestName);
        QTest::newRow("the longest name") << longName << longName.right(30);
    }

    // A name is kept and shown back exactly as given, and found by any part.
    void hostileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, searched);
        seed(neighbours());
        showWindow();
        whenDialog([&](QDialog *dialog) {
            control<QLineEdit>(dialog, "Name")->setText(name);
            control<QLineEdit>(dialog, "Note")->setText(name);
            auto *date = control<DateEdit>(dialog, "Date");
            date->setFocus();
            date->selectAll();
            type(date, "01011990");
            QTest::keyClick(date, Qt::Key_Return);
        });
        QTest::keyClick(searchField(), Qt::Key_Insert);
        QCOMPARE(boxes->texts, QStringList());

        const QList<Person> all = stored();
        QCOMPARE(all.size(), neighbours().size() + 1);
        const auto kept = std::find_if(all.begin(), all.end(), [&](const Person &p) { return p.name == name; });
        QVERIFY(kept != all.end());
        QCOMPARE(kept->note, name);
        QCOMPARE(chosen(), name);
        const QModelIndex current = list()->currentIndex();
        QCOMPARE(window->model().data(current.siblingAtColumn(PeopleModel::NameColumn)).toString(), name);
        QCOMPARE(window->model().data(current.siblingAtColumn(PeopleModel::NoteColumn)).toString(), name);

        searchField()->setText(searched);
        QCOMPARE(listed(), QStringList {name});
    }

    // The index's menu, reached from the keyboard: its three items.
    void indexMenu()
    {
        seed(neighbours());
        showWindow();
        auto *bar = control<QMenuBar>(window.get(), "MenuBar");
        QCOMPARE(window->layout()->menuBar(), bar);
        auto *menu = control<QMenu>(window.get(), "MenuIndex");
        QCOMPARE(menu->title(), "&Картотека");
        QStringList items;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                items << action->text() + (action->isEnabled() ? "" : " (off)");
        }
        QCOMPARE(items, (QStringList {"&Экспорт…", "&Импорт…", "Сохранить &копию…"}));
        QTest::sendKeyEvent(QTest::Click, searchField(), Qt::Key(0x41a), QString("к"), Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    // Everyone through the menu to a table and back into an empty index,
    // and a copy that opens as the index: the file dialogs as a user fills them.
    void exportImportAndCopyThroughTheMenu()
    {
        seed(neighbours());
        showWindow();
        const QString table = dir->filePath("люди.csv"), copy = dir->filePath("копия.sqlite");
        const auto pick = [this](const QString &file) {
            whenDialog([file](QDialog *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                if (!files)
                    return;
                // Typed into the name field, as a person would.
                auto *name = files->findChild<QLineEdit *>("fileNameEdit");
                if (!name)
                    return;
                name->setText(file);
                QTest::keyClick(name, Qt::Key_Return);
            });
        };
        pick(dir->filePath("люди"));
        control<QAction>(window.get(), "ActExport")->trigger();
        QCOMPARE(boxes->texts, QStringList());
        QCOMPARE(contents(table), PeopleCsv::write(PeopleStore(path()).all()));
        pick(copy);
        control<QAction>(window.get(), "ActCopy")->trigger();
        QCOMPARE(boxes->texts, QStringList());
        QCOMPARE(withoutIds(PeopleStore(copy).all()), withoutIds(stored()));

        window.reset();
        QVERIFY(QFile::remove(path()));
        showWindow();
        QCOMPARE(listed(), QStringList());
        pick(table);
        control<QAction>(window.get(), "ActImport")->trigger();
        QCOMPARE(boxes->texts, QStringList {"Добавлено людей: 7. Уже были в картотеке: 0."});
        QCOMPARE(withoutIds(stored()), withoutIds(PeopleStore(copy).all()));
        QCOMPARE(listed(), names(stored()));
    }

    // Neither a table nor the copy replaces the index's own file, by its
    // path or by another name of the same file.
    void notOntoTheIndex()
    {
        seed(neighbours());
        showWindow();
        const QString hardLink = dir->filePath("hard.sqlite");
        QCOMPARE(::link(QFile::encodeName(path()).constData(), QFile::encodeName(hardLink).constData()), 0);
        const QStringList before = folderState();
        QVERIFY(!window->exportTo(path()));
        QVERIFY(!window->copyTo(path()));
        QVERIFY(!window->exportTo(hardLink));
        QVERIFY(!window->copyTo(hardLink));
        const QString refused = QStringLiteral("«%1» — файл самой картотеки: записать в него нельзя.");
        QCOMPARE(boxes->texts, (QStringList {refused.arg(path()), refused.arg(path()), refused.arg(hardLink),
                                             refused.arg(hardLink)}));
        QCOMPARE(folderState(), before);
        QCOMPARE(names(stored()).size(), neighbours().size());
    }

    void importWithBadRows_data()
    {
        QTest::addColumn<bool>("others");
        QTest::newRow("the others added") << true;
        QTest::newRow("cancelled") << false;
    }

    // The rows that cannot be added are listed with their lines and reasons
    // before anything is written; the others are added only when asked, the
    // one already in the index left out, and then shown in the list.
    void importWithBadRows()
    {
        QFETCH(bool, others);
        seed(neighbours());
        showWindow();
        const QString file = dir->filePath("bad.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("Имя;Дата рождения;Заметка\r\n"
                                 "Сидоров;03.03.2003;\r\n"
                                 "Козлов;2003/03/03;\r\n"
                                 ";01.01.2001;без имени\r\n"
                                 "Иванов Пётр;25.05.1983;\r\n"
                                 "Лишний;01.01.2001;заметка;ещё\r\n"
                                 "Орлова;04.04.2004;\r\n")
                      .toUtf8());
        out.close();
        const QStringList before = folderState();
        QStringList rows;
        QString text;
        whenDialog([&, others](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), "BadRowsDialog");
            // Nothing is written while the user decides.
            QCOMPARE(folderState(), before);
            auto *list = control<QListWidget>(dialog, "BadRows");
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                text += label->text();
            control<QPushButton>(dialog, others ? "ImportOthers" : "CancelImport")->click();
        });
        QCOMPARE(window->importFrom(file), others);
        QCOMPARE(rows,
                 (QStringList {
                     "Строка 3: Неверная дата «2003/03/03»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.",
                     "Строка 4: Введите имя.",
                     "Строка 6: Полей больше, чем столбцов в заголовке (4 вместо 3): возможно, значение с точкой с "
                     "запятой не взято в кавычки.",
                 }));
        QVERIFY2(text.contains(": 3.") && text.contains("Остальных людей (3) можно добавить"), qPrintable(text));
        QStringList expected = names(neighbours());
        if (others) {
            expected << "Сидоров"
                     << "Орлова";
            QCOMPARE(boxes->texts,
                     QStringList {"Добавлено людей: 2. Уже были в картотеке: 1. У 1 из них в файле другая "
                                  "заметка: в картотеке оставлены прежние."});
        } else {
            QCOMPARE(boxes->texts, QStringList());
            QCOMPARE(folderState(), before);
        }
        std::sort(expected.begin(), expected.end());
        QStringList now = names(stored());
        std::sort(now.begin(), now.end());
        QCOMPARE(now, expected);
        QTRY_VERIFY(!window->isLoading());
        QCOMPARE(listed(), names(stored()));
    }

    // Of many bad rows the dialog lists the first hundred with their lines,
    // and then how many more there are.
    void importListsAHundredBadRows()
    {
        showWindow();
        const QString file = dir->filePath("bad.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(PeopleCsv::write({{0, "Сидоров", "03.03.2003", ""}})
                  + QByteArray("Козлов,31.02.2003,\r\n").repeated(250));
        out.close();
        QStringList rows;
        QString text;
        whenDialog([&](QDialog *dialog) {
            auto *list = control<QListWidget>(dialog, "BadRows");
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                text += label->text();
            control<QPushButton>(dialog, "ImportOthers")->click();
        });
        QVERIFY(window->importFrom(file));
        QCOMPARE(rows.size(), 101);
        QCOMPARE(rows.first(), "Строка 3: Даты «31.02.2003» нет в календаре: в феврале 2003 года 28 дней.");
        QCOMPARE(rows[99], "Строка 102: Даты «31.02.2003» нет в календаре: в феврале 2003 года 28 дней.");
        QCOMPARE(rows.last(), "И ещё строк с ошибками: 150.");
        QVERIFY2(text.contains(": 250.") && text.contains("Остальных людей (1) можно добавить"), qPrintable(text));
        QCOMPARE(names(stored()), QStringList {"Сидоров"});
    }

    void importCancelled_data()
    {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("rows");
        // A table of 20 MB takes a while to read: the window answers
        // meanwhile, and says so.
        QTest::newRow("while the file is read") << "Файл читается…" << 400000;
        QTest::newRow("while people are added") << "Люди добавляются в картотеку…" << 60000;
    }

    // A long import shows its progress over the window, first of reading the
    // file and then of adding the people, and Escape cancels either: nothing
    // is added.
    void importCancelled()
    {
        QFETCH(QString, progress);
        QFETCH(int, rows);
        seed(neighbours());
        showWindow();
        const QString file = writeMany(rows, QStringLiteral("Человек"), QStringLiteral("25.05.1983"));
        bool shown = false;
        QTimer canceller;
        canceller.callOnTimeout([&shown, progress] {
            auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->labelText() != progress || !dialog->isVisible())
                return;
            // Adding shows how far it has come.
            if (dialog->maximum() > 0 && dialog->value() <= 0)
                return;
            shown = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        canceller.start(5);
        QVERIFY(!window->importFrom(file));
        canceller.stop();
        QVERIFY(shown);
        QCOMPARE(boxes->texts, QStringList());
        QCOMPARE(names(stored()).size(), neighbours().size());
        QTRY_VERIFY(!window->isLoading());
        QCOMPARE(listed().size(), neighbours().size());
    }

    void focusToldTruly_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("typing a search") << "search";
        QTest::newRow("moving in the list") << "list";
        QTest::newRow("choosing from the search field") << "choose";
        QTest::newRow("a deletion cancelled") << "delete cancelled";
        QTest::newRow("a person added") << "add";
        QTest::newRow("an import cancelled") << "import cancelled";
        QTest::newRow("an import done") << "import";
    }

    // Assistive tools hear of the keyboard only where it is: the list,
    // chosen in and read anew while the search field has the keyboard,
    // does not tell of a person as if it had it.
    void focusToldTruly()
    {
        QFETCH(QString, step);
        if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QSKIP("told only to assistive tools: accessibility_bus.sh runs this test with them");
        QVERIFY2(QTest::qWaitFor(&QAccessible::isActive), "Qt does not speak on the accessibility bus");
        QList<Person> people = neighbours();
        for (int i = 0; i < 2500; ++i)
            people.append({0, QStringLiteral("Человек %1").arg(i), "25.05.1983", ""});
        seed(people);
        const QString file = dir->filePath("more.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QList<Person> more;
        for (int i = 0; i < (step == "import cancelled" ? 60000 : 2500); ++i)
            more.append({0, QStringLiteral("Новый %1").arg(i), "01.01.2001", ""});
        out.write(PeopleCsv::write(more));
        out.close();
        showWindow();
        type(searchField(), "иван");
        FocusEvents events;

        if (step == "search") {
            type(searchField(), "ов");
            QTest::keyClick(searchField(), Qt::Key_Backspace);
            QTest::keyClick(searchField(), Qt::Key_Backspace);
            type(searchField(), "а");
            QCOMPARE(events.told, QStringList());
            QCOMPARE(events.described, QStringList());
        } else if (step == "choose") {
            // The keyboard stays in the search field; the person chosen is
            // told through its description, until typing gives back its own.
            QTest::keyClick(searchField(), Qt::Key_Down);
            QTest::keyClick(searchField(), Qt::Key_Up);
            type(searchField(), "о");
            QCOMPARE(events.told, QStringList());
            QCOMPARE(events.described, (QStringList {"Поиск в картотеке: Петрова Анна, 05.01.2000",
                                                     "Поиск в картотеке: Иванов Пётр, 25.05.1983",
                                                     "Поиск в картотеке: Часть имени, даты или заметки (Ctrl+F)"}));
        } else if (step == "list") {
            // In the list, each person is told as the keyboard reaches them.
            QTest::keyClick(searchField(), Qt::Key_Tab);
            QTest::keyClick(list(), Qt::Key_Down);
            QCOMPARE(events.told, (QStringList {"Люди в картотеке", "Петрова Анна"}));
        } else if (step == "delete cancelled") {
            list()->setFocus(Qt::TabFocusReason);
            whenDialog([](QDialog *box) { QTest::keyClick(box, Qt::Key_Escape); });
            QTest::keyClick(list(), Qt::Key_Delete);
            QCOMPARE(stored().size(), people.size());
        } else if (step == "add") {
            whenDialog([](QDialog *dialog) { fillPerson(dialog, "Иван Сидоров", "01021990", ""); });
            QTest::keyClick(searchField(), Qt::Key_Insert);
            QCOMPARE(stored().size(), people.size() + 1);
        } else {
            QTimer canceller;
            canceller.callOnTimeout([] {
                auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
                if (dialog && dialog->maximum() > 0 && dialog->value() > 0)
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
            if (step == "import cancelled")
                canceller.start(5);
            else
                whenDialog([](QDialog *box) { QTest::keyClick(box, Qt::Key_Return); });
            QCOMPARE(window->importFrom(file), step == "import");
        }
        reactivate();
        QTRY_VERIFY(!window->isLoading());
        QCOMPARE(events.strays(), QStringList());
    }

    // A long import keeps the keyboard on its one «Отмена» from the reading
    // of the file to the end of the adding, and gives it back to the search
    // field once its closing message is read.
    void importKeepsTheKeyboard()
    {
        seed(neighbours());
        showWindow();
        const QString file = writeMany(300000, QStringLiteral("Новый"), QStringLiteral("01.01.2001"));
        QStringList phases, focused;
        QTimer watch;
        // The dialog is looked for, not the window shown: on a fast machine
        // the reading ends before the dialog's minimum time to show.
        watch.callOnTimeout([this, &phases] {
            auto *dialog = window->findChild<QProgressDialog *>(QStringLiteral("ImportProgress"));
            if (dialog && !dialog->labelText().isEmpty() && !phases.contains(dialog->labelText()))
                phases << dialog->labelText();
        });
        watch.start(5);
        const QObject listening; // for as long as `focused` is there
        connect(qApp, &QApplication::focusChanged, &listening, [&focused](QWidget *, QWidget *now) {
            auto *button = qobject_cast<QAbstractButton *>(now);
            focused << (button ? button->text() : now ? now->objectName() : QStringLiteral("(nothing)"));
        });
        whenDialog([](QDialog *box) { QTest::keyClick(box, Qt::Key_Return); });
        QVERIFY(window->importFrom(file));
        watch.stop();
        reactivate();
        // Both phases were told, or the test shows nothing.
        QCOMPARE(phases, (QStringList {"Файл читается…", "Люди добавляются в картотеку…"}));
        // Off screen, a window that gives up the keyboard leaves it with no
        // one for a moment.
        focused.removeAll("(nothing)");
        QCOMPARE(focused, (QStringList {"Отмена", "ОК", "Search"}));

        // While the list is read anew, Ctrl+F and a name typed at once
        // find the person.
        QVERIFY(window->isLoading());
        list()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list(), Qt::Key_F, Qt::ControlModifier);
        type(QApplication::focusWidget(), "новый 299999");
        QCOMPARE(searchField()->text(), "новый 299999");
        QTRY_VERIFY(!window->isLoading());
        QCOMPARE(listed(), QStringList {"Новый 299999"});
        QCOMPARE(chosen(), "Новый 299999");
    }

    // Enter or a double click opens the person chosen: the window hides.
    void openPerson()
    {
        seed(neighbours());
        showWindow();
        QSignalSpy opened(window.get(), &CardIndexWindow::personOpened);
        type(searchField(), "анн");
        QCOMPARE(listed(), (QStringList {"анна", "Петрова Анна"}));
        QTest::keyClick(searchField(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), searchField());
        QTest::keyClick(searchField(), Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        const auto person = opened.at(0).at(0).value<Person>();
        QCOMPARE(person.name, "Петрова Анна");
        QCOMPARE(person.date, "05.01.2000");
        QVERIFY(!window->isVisible());

        QVERIFY(window->showIndex());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(searchField()->text(), "анн");
        QCOMPARE(chosen(), "Петрова Анна");
        QCOMPARE(window->focusWidget(), searchField());
        const QRect cell = list()->visualRect(window->model().index(0, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(1).at(0).value<Person>().name, "анна");
    }

    // Every action has a key, and every control that takes the focus has a
    // name for a screen reader.
    void keyboardAndNames()
    {
        seed(neighbours());
        showWindow();
        const auto named = [](QWidget *form) {
            QStringList unnamed;
            for (QWidget *w : form->findChildren<QWidget *>()) {
                if (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || w->objectName().startsWith("qt_"))
                    continue;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
            }
            return unnamed;
        };
        QCOMPARE(named(window.get()), QStringList());

        // Ctrl+F returns to the search field from the list.
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), searchField());

        QStringList seen;
        whenDialog([&](QDialog *dialog) {
            seen << dialog->windowTitle();
            seen << named(dialog);
        });
        QTest::keyClick(searchField(), Qt::Key_Insert);
        reactivate();
        whenDialog([&](QDialog *dialog) {
            seen << dialog->windowTitle() + ": " + control<QLineEdit>(dialog, "Name")->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(searchField(), Qt::Key_F2);
        reactivate();
        QCOMPARE(seen, (QStringList {"Новый человек", "Изменить запись: Smith John"}));

        QTest::keyClick(searchField(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // The date column's heading is not cut in a large desktop font.
    void dateHeadingWholeInLargeFonts()
    {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPixelSize(24);
        QApplication::setFont(large);
        showWindow();
        QApplication::setFont(before);
        QHeaderView *header = list()->horizontalHeader();
        const QString heading = window->model().headerData(PeopleModel::DateColumn, Qt::Horizontal).toString();
        QVERIFY(QFontMetrics(large).horizontalAdvance(heading) < header->sectionSize(PeopleModel::DateColumn));
    }

    void escapeInTheDateField_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("digits"); // typed over the date from its start
        QTest::newRow("untouched") << "25.05.1983" << false << "";
        QTest::newRow("fixed, as saved from the main window") << "25.05.1983" << true << "";
        QTest::newRow("edited") << "25.05.1983" << false << "0102";
        QTest::newRow("a new person's, edited") << "" << false << "01021990";
    }

    // Escape in the person dialog's date field closes the dialog, keeping
    // nothing, as it does in the other fields; after an edit of the date the
    // first Escape takes the edit back, and only the second one closes it.
    void escapeInTheDateField()
    {
        QFETCH(QString, date);
        QFETCH(bool, fixed);
        QFETCH(QString, digits);
        PersonDialog dialog("Изменить запись", {7, "Иванов", date, "сосед"},
                            fixed ? PersonDialog::DateField::Fixed : PersonDialog::DateField::Editable);
        bool saved = false;
        dialog.setSave([&saved](const Person &) { saved = true; });
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *field = control<DateEdit>(&dialog, "Date");
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), field);
        const QString given = field->dateText();

        if (!digits.isEmpty()) {
            field->setCursorPosition(0);
            type(field, digits);
            QVERIFY(field->dateText() != given);
            QTest::keyClick(field, Qt::Key_Escape);
            QCOMPARE(field->dateText(), given);
            QVERIFY(dialog.isVisible());
            QCOMPARE(rejected.size(), 0);
        }
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(rejected.size(), 1);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!saved);
        QCOMPARE(boxes->texts, QStringList());
    }

    // The person dialog is as high as its fields and buttons, with no empty
    // band under the buttons.
    void personDialogFitsItsFields()
    {
        showWindow();
        int spare = -1;
        whenDialog([&](QDialog *dialog) {
            int bottomMargin = 0;
            dialog->layout()->getContentsMargins(nullptr, nullptr, nullptr, &bottomMargin);
            spare = dialog->height() - control(dialog, "Buttons")->geometry().bottom() - 1 - bottomMargin;
        });
        QTest::keyClick(searchField(), Qt::Key_Insert);
        QCOMPARE(spare, 0);
    }

    void openInTheMainWindow_data()
    {
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("digits");
        QTest::newRow("ready") << ""
                               << "Иванов Пётр"
                               << "25051983";
        QTest::newRow("over a grid shown") << "01012000"
                                           << "ёлкин"
                                           << "29021996";
        QTest::newRow("a day the field takes, kept by an older version") << "25051983"
                                                                         << "Старый"
                                                                         << "40012000";
    }

    // Opening a person shows their date computed, exactly as typing it and
    // pressing Make shows it, New first when a grid is shown.
    void openInTheMainWindow()
    {
        QFETCH(QString, shownBefore);
        QFETCH(QString, person);
        QFETCH(QString, digits);
        seed(neighbours());
        seedAsItStands({0, "Старый", "40.01.2000", ""});
        startProgram();
        makeWith(digits);
        const QStringList typed = screen();
        QTest::mouseClick(control<QPushButton>(&program->mainWindow, "New"), Qt::LeftButton);
        if (!shownBefore.isEmpty())
            makeWith(shownBefore);

        pressInMain(Qt::Key_K);
        auto *cards = program->mainWindow.findChild<CardIndexWindow *>();
        QVERIFY(cards && cards->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(cards));
        auto *search = control<QLineEdit>(cards, "Search");
        QCOMPARE(cards->focusWidget(), search);
        type(search, person);
        QTest::keyClick(search, Qt::Key_Return);

        QVERIFY(!cards->isVisible());
        QCOMPARE(screen(), typed);
        QVERIFY(boxes->texts.isEmpty());
        QTRY_VERIFY(program->mainWindow.isActiveWindow());

        // The person's name heads the report, until New.
        QCOMPARE(reportName(), person);
        QTest::mouseClick(control<QPushButton>(&program->mainWindow, "New"), Qt::LeftButton);
        makeWith(digits);
        QCOMPARE(reportName(), "");
    }

    // Ctrl+S keeps the date of the grid shown, as it was typed, with the
    // name and note asked for; with no grid shown it does nothing.
    void saveFromTheMainWindow()
    {
        startProgram();
        auto *save = program->mainWindow.findChild<QAction *>("BtmSave");
        QVERIFY(save && !save->isEnabled());
        makeWith("29021996");
        QVERIFY(save->isEnabled());
        // Typed after Make, the date shown is not the one calculated.
        auto *date = control<DateEdit>(&program->mainWindow, "Date");
        date->selectAll();
        type(date, "01012000");

        QString dateShown;
        bool dateFixed = false;
        whenDialog([&](QDialog *dialog) {
            dateShown = control<DateEdit>(dialog, "Date")->dateText();
            dateFixed = control<DateEdit>(dialog, "Date")->isReadOnly();
            fillPerson(dialog, "Сестра", "", "младшая");
        });
        pressInMain(Qt::Key_S);
        QCOMPARE(dateShown, "29.02.1996");
        QVERIFY(dateFixed);
        const QList<Person> kept = stored();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0], (Person {kept[0].id, "Сестра", "29.02.1996", "младшая"}));
        QVERIFY(boxes->texts.isEmpty());

        QTest::mouseClick(control<QPushButton>(&program->mainWindow, "New"), Qt::LeftButton);
        QVERIFY(!save->isEnabled());
        pressInMain(Qt::Key_S);
        QCOMPARE(stored().size(), 1);
    }

    // The main window calculates any date its field takes; Ctrl+S of one
    // that is not in the calendar says why it cannot be kept, and asks for
    // nothing.
    void saveADateNotInTheCalendar()
    {
        startProgram();
        makeWith("31022000");
        int dialogs = 0;
        dialogs = dialogsOpenedBy([this] { pressInMain(Qt::Key_S); });
        QCOMPARE(dialogs, 0);
        QCOMPARE(boxes->texts,
                 QStringList {"Даты «31.02.2000» нет в календаре: в феврале 2000 года 29 дней. Рассчитать "
                              "по этой дате таблицу можно, а сохранить её в картотеку нельзя: в картотеке "
                              "хранятся только даты, которые есть в календаре."});
        QVERIFY(!QFileInfo::exists(path()) || stored().isEmpty());
    }

    void longestNameAndNote_data()
    {
        QTest::addColumn<qsizetype>("nameSize");
        QTest::addColumn<qsizetype>("noteSize");
        QTest::addColumn<QString>("error");
        QTest::newRow("the longest name and note") << PersonRules::LongestName << PersonRules::LongestNote << "";
        QTest::newRow("a name too long") << PersonRules::LongestName + 1 << qsizetype(0)
                                         << "Имя длиннее 1000 знаков (в нём 1001): сократите его.";
        QTest::newRow("a note too long") << qsizetype(1) << PersonRules::LongestNote + 1
                                         << "Заметка длиннее 10000 знаков (в ней 10001): сократите её.";
        QTest::newRow("a name pasted, 100,000 characters")
            << qsizetype(100000) << qsizetype(0) << "Имя длиннее 1000 знаков (в нём 32767): сократите его.";
    }

    // A name and a note of their limits are kept whole, added and then
    // edited; longer ones are refused with the reason, nothing cut.
    void longestNameAndNote()
    {
        QFETCH(qsizetype, nameSize);
        QFETCH(qsizetype, noteSize);
        QFETCH(QString, error);
        showWindow();
        const QString name = QString(nameSize, u'я'), note = QString(noteSize, u'з');
        bool stayedOpen = false;
        whenDialog(
            [&](QDialog *dialog) {
                // Pasted, as no one types that much.
                control<QLineEdit>(dialog, "Name")->setText(name);
                control<QLineEdit>(dialog, "Note")->setText(note);
                auto *date = control<DateEdit>(dialog, "Date");
                date->setFocus();
                date->selectAll();
                type(date, "25051983");
                QTest::keyClick(date, Qt::Key_Return);
            },
            &stayedOpen);
        QTest::keyClick(searchField(), Qt::Key_Insert);
        if (!error.isEmpty()) {
            QCOMPARE(boxes->texts, QStringList {error});
            QVERIFY(stayedOpen);
            QVERIFY(stored().isEmpty());
            return;
        }
        QCOMPARE(boxes->texts, QStringList());
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored().constFirst().name, name);

        // Opened for editing, its note changed, the name stays whole.
        reactivate();
        bool edited = false;
        whenDialog([&](QDialog *dialog) {
            edited = true;
            QCOMPARE(control<QLineEdit>(dialog, "Name")->text(), name);
            auto *field = control<QLineEdit>(dialog, "Note");
            field->setFocus();
            field->setText("другая");
            QTest::keyClick(field, Qt::Key_Return);
        });
        QTest::keyClick(searchField(), Qt::Key_F2);
        QVERIFY(edited);
        QCOMPARE(boxes->texts, QStringList());
        QCOMPARE(stored().constFirst().name, name);
        QCOMPARE(stored().constFirst().note, "другая");
    }

    // A name longer than the card index keeps, in a file another program
    // made, is listed cut and not edited, so that nothing of it is lost;
    // an export writes it whole.
    void nameOverTheLimitFromElsewhere()
    {
        const QString huge = QString(1000000, u'я');
        seedAsItStands({0, huge, "25.05.1983", "заметка"});
        showWindow();
        QCOMPARE(window->model().rowCount(), 1);
        QCOMPARE(window->model().person(0).name.size(), PersonRules::LongestName + 1);
        QCOMPARE(window->model().data(window->model().index(0, PeopleModel::NameColumn)).toString().size(),
                 PersonRules::LongestName + 1);
        const int dialogs = dialogsOpenedBy([this] { QTest::keyClick(searchField(), Qt::Key_F2); });
        QCOMPARE(dialogs, 0);
        QCOMPARE(boxes->texts.size(), 1);
        QVERIFY2(boxes->texts.first().contains("такую запись программа не изменяет"), qPrintable(boxes->texts.first()));
        QCOMPARE(stored().constFirst().name, huge);
        QVERIFY(window->exportTo(dir->filePath("all.csv")));
        QCOMPARE(contents(dir->filePath("all.csv")), PeopleCsv::write({{0, huge, "25.05.1983", "заметка"}}));
    }

    void unusableFileInTheProgram_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("newer schema") << "newer";
    }

    // A file that cannot be used: Ctrl+K and Ctrl+S each give one message,
    // the program goes on calculating, and the file is left as it was.
    void unusableFileInTheProgram()
    {
        QFETCH(QString, kind);
        const QString file = path();
        if (kind == "random") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, '\x5a'));
        } else {
            RawFile raw(file);
            QVERIFY(raw.exec("CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT)"));
            QVERIFY(raw.exec("PRAGMA user_version = 99"));
        }
        const QByteArray before = contents(file);
        startProgram();
        pressInMain(Qt::Key_K);
        QCOMPARE(boxes->texts.size(), 1);
        QVERIFY2(boxes->texts[0].contains(shownPath(file)), qPrintable(boxes->texts[0]));
        QVERIFY(!program->mainWindow.findChild<CardIndexWindow *>()->isVisible());

        makeWith("25051983");
        QCOMPARE(control<QLabel>(&program->mainWindow, "NDoom")->text(), "336");
        pressInMain(Qt::Key_S);
        QCOMPARE(boxes->texts.size(), 2);
        QCOMPARE(boxes->texts[1], boxes->texts[0]);
        program.reset();
        QCOMPARE(contents(file), before);
    }
};

QTEST_MAIN(TestCardIndexWindow)
#include "tst_cardindexwindow.moc"
