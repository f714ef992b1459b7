// What assistive tools read of the windows, through Qt's accessibility
// interfaces, as a screen reader's bridge reads them.
#include "BoxWatcher.h"
#include "Controls.h"
#include "app/Application.h"
#include "ui/CardIndexWindow.h"
#include "ui/DateEdit.h"
#include "ui/HelpWindow.h"
#include "ui/Panel.h"
#include "ui/ReportWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(object);
    if (!a)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return a;
}

QString name(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

// The whole text of a text interface.
QString wholeText(QAccessibleInterface *a)
{
    QAccessibleTextInterface *text = a->textInterface();
    return text ? text->text(0, text->characterCount()) : QString();
}

// The objects of the children of `a`, by name, or their names where they have no object.
QStringList childNames(QAccessibleInterface *a)
{
    QStringList names;
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface *child = a->child(i);
        names << (child->object() ? child->object()->objectName() : child->text(QAccessible::Name));
    }
    return names;
}

// The marks of a document's frames, cells and objects, which no one can read.
bool hasDocumentMarks(const QString &text)
{
    return text.contains(QChar(0xfdd0)) || text.contains(QChar(0xfdd1)) || text.contains(QChar(0xfffc));
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    QTemporaryDir dataHome;
    QString startDir = QDir::currentPath();
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<Application> w;

    template<class T = QWidget>
    T *find(const char *name)
    {
        return control<T>(w->mainWindow, name);
    }
    DateEdit *date() { return find<DateEdit>("Date"); }

    void openMainWindow()
    {
        w->mainWindow.show();
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
    }

    // Types the date and presses Enter, as a person at the keyboard does.
    void calculate(const QString &digits)
    {
        date()->setFocus();
        date()->selectAll();
        QTest::keyClicks(date(), digits);
        QTest::keyClick(date(), Qt::Key_Return);
    }

    // The offscreen platform leaves a window shown later inactive.
    static void activate(QWidget *window)
    {
        window->activateWindow();
        if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
            qWarning("%s is not active", qPrintable(window->objectName()));
    }

    ReportWindow *openReport()
    {
        calculate("25051983");
        find<QAction>("BtmReport")->trigger();
        ReportWindow *report = &w->mainWindow.reportWindow();
        activate(report);
        return report;
    }

    QTextBrowser *openHelp()
    {
        w->helpWindow.showPage(HelpWindow::IndexPage);
        activate(&w->helpWindow);
        QTextBrowser *browser = w->helpWindow.browser();
        browser->setFocus(Qt::TabFocusReason);
        return browser;
    }

    // The link of the help page that has the keyboard, if any.
    QAccessibleInterface *linkWithKeyboard(QTextBrowser *browser)
    {
        QAccessibleInterface *focus = accessible(browser)->focusChild();
        return focus && focus->role() == QAccessible::Link ? focus : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dataHome.isValid());
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        // The help pages of the source tree.
        QDir::setCurrent(QStringLiteral(TESSARION_SOURCE_DIR));
    }
    void cleanupTestCase() { QDir::setCurrent(startDir); }
    void init()
    {
        boxes = std::make_unique<BoxWatcher>();
        w = std::make_unique<Application>();
        openMainWindow();
    }
    void cleanup()
    {
        QVERIFY(boxes->texts.isEmpty());
        w.reset();
        boxes.reset();
    }

    // Every control of the grid is named by what it is and what it shows,
    // the count of a cell in words; before a calculation and after New, by
    // what it is alone.
    void gridNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cleared"); // New pressed after the calculation
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cell of three") << "25051983" << false << "Number1"
                                       << "Цифра 1: три, Лидерские качества";
        QTest::newRow("cell of two") << "25051983" << false << "Number2"
                                     << "Цифра 2: две, Биоэнергия";
        QTest::newRow("cell of one") << "25051983" << false << "Number8"
                                     << "Цифра 8: одна, Чувство долга";
        QTest::newRow("empty cell") << "25051983" << false << "Number4"
                                    << "Цифра 4: нет, Физическое состояние";
        QTest::newRow("cell of ten") << "99999999" << false << "Number9"
                                     << "Цифра 9: десять, Память";
        QTest::newRow("column") << "25051983" << false << "BtmCol1"
                                << "Столбец 1, Самооценка: 8";
        QTest::newRow("row") << "25051983" << false << "BtmSt2"
                             << "Строка 2, Семья: 5";
        QTest::newRow("first diagonal") << "25051983" << false << "BtmDiag1"
                                        << "Первая диагональ, Духовность: 7";
        QTest::newRow("second diagonal") << "25051983" << false << "BtmDiag2"
                                         << "Вторая диагональ, Плотские интересы: 5";
        // Headings drawn with spaced letters are said as words.
        QTest::newRow("columns heading") << "25051983" << false << "Label5"
                                         << "Столбец";
        QTest::newRow("rows heading") << "25051983" << false << "Label4"
                                      << "Строка";
        QTest::newRow("destiny") << "25051983" << false << "NDoom"
                                 << "Число судьбы: 336";
        QTest::newRow("birth") << "25051983" << false << "NBirth"
                               << "Число рождения: 2911";
        QTest::newRow("cell after New") << "25051983" << true << "Number1"
                                        << "Цифра 1, Лидерские качества";
        QTest::newRow("line after New") << "25051983" << true << "BtmCol3"
                                        << "Столбец 3, Талант";
        QTest::newRow("destiny after New") << "25051983" << true << "NDoom"
                                           << "Число судьбы";
    }
    void gridNames()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cleared);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        calculate(typed);
        if (cleared)
            find<QPushButton>("New")->click();
        QCOMPARE(name(find(qPrintable(control))), expected);
    }

    // A line button says which cells it reads, as the mouse over it shows.
    void lineButtonsSayTheirCells()
    {
        QCOMPARE(accessible(find("BtmSt1"))->text(QAccessible::Description), "Цифры 1, 4 и 7");
        QCOMPARE(accessible(find("BtmDiag2"))->text(QAccessible::Description), "Цифры 3, 5 и 7");
    }

    // The paper textures are not in the tree; the controls over them are.
    void texturesAreLeftOut()
    {
        const QStringList grid = childNames(accessible(find("centralwidget")));
        for (const char *texture : {"Back", "Image1", "Image2"})
            QVERIFY2(!grid.contains(texture), texture);
        for (const char *control : {"Date", "Make", "NDoom", "Number9", "BtmDiag2", "Label7"})
            QVERIFY2(grid.contains(control), control);
        w->mainWindow.prepareReadingWindow();
        const QStringList reading = childNames(accessible(&w->readingWindow));
        QVERIFY(!reading.contains("Image1"));
        QVERIFY(reading.contains("ShowInfo"));
    }

    // A text field's clear button and every progress bar have names.
    void clearButtonsAndProgressBarsAreNamed()
    {
        CardIndexWindow &cards = w->mainWindow.cards();
        auto *search = cards.findChild<QLineEdit *>("Search");
        search->setText(QStringLiteral("Иван"));
        auto *clear = search->findChild<QToolButton *>();
        QVERIFY(clear);
        QCOMPARE(name(clear), "Очистить поле");
        QCOMPARE(accessible(clear)->role(), QAccessible::Button);
        accessible(clear)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(search->text(), "");

        // As the card index shows its import and its reading of a file.
        QProgressDialog progress(QStringLiteral("Люди добавляются в картотеку…"), QStringLiteral("Отмена"), 0, 10,
                                 &cards);
        progress.setValue(4);
        auto *bar = progress.findChild<QProgressBar *>();
        QVERIFY(bar);
        QCOMPARE(name(bar), "Люди добавляются в картотеку…");
        QCOMPARE(accessible(bar)->valueInterface()->currentValue().toInt(), 4);

        QWidget window;
        window.setWindowTitle(QStringLiteral("Импорт"));
        QProgressBar own(&window);
        QCOMPARE(name(&own), "Импорт");
    }

    // A calculation is heard once: the keyboard goes to the destiny number,
    // which says the whole calculation; New gives the keyboard back to the
    // date field, not to the mail link after the buttons it disables.
    void calculationIsHeard()
    {
        calculate("25051983");
        auto *destiny = find<Panel>("NDoom");
        QCOMPARE(QApplication::focusWidget(), destiny);
        QAccessibleInterface *a = accessible(destiny);
        QVERIFY(a->state().focused);
        // A read-only field, whose description a screen reader reads with
        // its name, as it does not for a label.
        QCOMPARE(a->role(), QAccessible::EditableText);
        QVERIFY(a->state().readOnly);
        QCOMPARE(a->text(QAccessible::Name), "Число судьбы: 336");
        QCOMPARE(a->text(QAccessible::Description),
                 "25.05.1983. Число судьбы: 336. Число рождения: 2911. Цифры по строкам: 1 — три, 4 — нет, "
                 "7 — нет; 2 — две, 5 — две, 8 — одна; 3 — три, 6 — одна, 9 — две.");

        // To New by the keyboard, and Space on it.
        auto *newButton = find<QPushButton>("New");
        while (QApplication::focusWidget() != newButton)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // The keyboard goes straight there, by no other control a screen
        // reader would begin to name.
        QWidgetList focused;
        const QObject listening; // for as long as `focused` is there
        connect(qApp, &QApplication::focusChanged, &listening, [&focused](QWidget *, QWidget *now) { focused << now; });
        QTest::keyClick(newButton, Qt::Key_Space);
        QCOMPARE(focused, QWidgetList {date()});
        QCOMPARE(QApplication::focusWidget(), date());
        QCOMPARE(a->text(QAccessible::Description), "");
        // The number with nothing to say is no longer a stop of Tab.
        QCOMPARE(destiny->focusPolicy(), Qt::NoFocus);

        // Space on Рассчёт, which disables itself, calculates again, and is
        // heard again.
        auto *make = find<QPushButton>("Make");
        make->setFocus(Qt::TabFocusReason);
        focused.clear();
        QTest::keyClick(make, Qt::Key_Space);
        QCOMPARE(focused, QWidgetList {destiny});
    }

    // The grid's tables read as text in reading order: a row a line, its
    // cells separated by tabs, no marks of the document's own.
    void tablesReadInRows()
    {
        QTextBrowser *help = openHelp();
        const QString page = wholeText(accessible(help));
        QVERIFY(!hasDocumentMarks(page));
        QVERIFY2(page.contains("\n1\t4\t7\n2\t5\t8\n3\t6\t9\n"), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("\n111\t\u00a0\t\u00a0\n22\t55\t8\n333\t6\t99\n")));
        QCOMPARE(accessible(help)->text(QAccessible::Value), page);

        ReportWindow *report = openReport();
        const QString text = wholeText(accessible(report->findChild<QTextBrowser *>("ShowReport")));
        QVERIFY(!hasDocumentMarks(text));
        QVERIFY2(text.contains("\n111\t\t\n22\t55\t8\n333\t6\t99\n"), qPrintable(text));
    }

    // The links of help are objects that take the keyboard in turn, each
    // named by its text and described by where it leads.
    void helpLinksTakeTheKeyboard()
    {
        QTextBrowser *help = openHelp();
        QVERIFY(!linkWithKeyboard(help));
        QAccessibleInterface *page = accessible(help);
        QStringList names, targets;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(help, Qt::Key_Tab);
            QAccessibleInterface *link = linkWithKeyboard(help);
            QVERIFY(link);
            QVERIFY(link->state().focused);
            QCOMPARE(link->parent(), page);
            QCOMPARE(page->child(page->indexOfChild(link)), link);
            QCOMPARE(link->text(QAccessible::Name), help->textCursor().selectedText());
            names << link->text(QAccessible::Name);
            targets << link->text(QAccessible::Description);
        }
        QCOMPARE(names, QStringList({"О программе", "Как пользоваться программой", "Поле даты",
                                     "Кнопки «Рассчёт» и «Заново»"}));
        QCOMPARE(targets, QStringList({"About.Html", "Как пользоваться программой", "Поле даты",
                                       "Кнопки «Рассчёт» и «Заново»"}));
        // Every link of the page is a child.
        int links = 0;
        for (int i = 0; i < page->childCount(); ++i)
            links += page->child(i)->role() == QAccessible::Link;
        QFile source(QStringLiteral("Help/index.html"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(links, QString::fromUtf8(source.readAll()).count(QStringLiteral("<a href=")));
    }

    // Following a link moves the keyboard to the place it names: the next
    // Tab goes to the first link after that place, not back to the contents.
    void followingALinkMovesTheKeyboard()
    {
        QTextBrowser *help = openHelp();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(help, Qt::Key_Tab);
        QAccessibleInterface *link = linkWithKeyboard(help);
        QVERIFY(link);
        QCOMPARE(link->text(QAccessible::Name), "Поле даты");
        const int contents = help->textCursor().selectionEnd();
        QTest::keyClick(help, Qt::Key_Return);

        QCOMPARE(help->textCursor().selectedText(), "Поле даты");
        QVERIFY(help->textCursor().selectionStart() > contents);
        QVERIFY(!linkWithKeyboard(help));
        QCOMPARE(accessible(help)->focusChild(), accessible(help));
        const int place = help->textCursor().selectionStart();

        QTest::keyClick(help, Qt::Key_Tab);
        QAccessibleInterface *next = linkWithKeyboard(help);
        QVERIFY(next);
        QVERIFY(help->textCursor().selectionStart() > place);
        QCOMPARE(next->text(QAccessible::Name), "К содержанию");
    }

    // The report window answers Enter on a button as Space, and Escape.
    void reportWindowKeys()
    {
        ReportWindow *report = openReport();
        auto *save = report->findChild<QPushButton *>("BtmSavePdf");
        QSignalSpy pressed(save, &QPushButton::clicked);
        // The save dialog the press opens is put away at once.
        QTimer closer;
        closer.callOnTimeout([] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start(10);
        save->setFocus(Qt::TabFocusReason);
        QTest::keyClick(save, Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
        QTest::keyClick(save, Qt::Key_Enter);
        QCOMPARE(pressed.size(), 2);
        closer.stop();

        activate(report);
        QTest::keyClick(report, Qt::Key_Escape);
        QVERIFY(!report->isVisible());
    }

    // The preview is named by the report, and shows that it has the keyboard.
    void previewIsNamedAndShowsFocus()
    {
        ReportWindow *report = openReport();
        auto *preview = report->findChild<QTextBrowser *>("ShowReport");
        QCOMPARE(name(preview), "Отчёт: 25.05.1983");
        // The preview and its surroundings, without the buttons.
        const auto look = [&] { return report->grab(preview->geometry().adjusted(-4, -4, 4, 4)).toImage(); };
        report->findChild<QPushButton *>("BtmPrint")->setFocus();
        const QImage without = look();
        preview->setFocus(Qt::TabFocusReason);
        QVERIFY(preview->hasFocus());
        QVERIFY(look() != without);
        report->findChild<QPushButton *>("BtmPrint")->setFocus();
        QCOMPARE(look(), without);
    }

    // A save says so in the window, in a line that takes the keyboard and
    // is read; a report of another date takes the line away.
    void saveIsSaid()
    {
        ReportWindow *report = openReport();
        QTemporaryDir dir;
        auto *line = report->findChild<Panel *>("Label2");
        QVERIFY(!line->isVisible());
        QVERIFY(report->saveTo(dir.filePath("отчёт.pdf"), ReportDocument::Format::Pdf));
        QVERIFY(line->isVisible());
        QCOMPARE(line->caption(), "Отчёт сохранён: отчёт.pdf");
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(name(line), "Отчёт сохранён: отчёт.pdf");
        QCOMPARE(accessible(line)->text(QAccessible::Description), QDir::toNativeSeparators(dir.filePath("отчёт.pdf")));

        activate(&w->mainWindow);
        find<QPushButton>("New")->click();
        calculate("29021996");
        find<QAction>("BtmReport")->trigger();
        QVERIFY(!line->isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
